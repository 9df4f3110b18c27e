#pragma once
// What the engine controller needs from parts built elsewhere (search limits and clocks, the
// book options, the output pane, the settings file). The owner of the controller wires them;
// a service left empty does nothing, or gives the default it is asked with.

#include <functional>
#include <string>

struct EngineServices {
    // Search limits and clocks.
    std::function<void()> stopSearchTimer;
    std::function<void()> stopClocks;
    std::function<void()> loadSearchMode;
    std::function<void()> resetGameWords;     // the clocks' and the control thread's per-game words
    std::function<int()> ruleSet;              // 0 Chinese rules, 1 Asian rules
    std::function<int()> naturalMoveLimit;     // in plies
    // Books: the book option lines for the engine of a side index.
    std::function<void(int sideIndex)> sendBookOptions;
    // The engine output pane: a copy of one line read from the engine of a side index.
    std::function<void(const std::string& line, int sideIndex)> showEngineText;
    // Keeps the calling thread's windows alive while it waits (PumpMessagesWait(0)).
    std::function<void()> pumpMessages;
    // The settings file.
    std::function<int(const char* section, const char* key, int fallback)> readSettingInt;
    std::function<std::string(const char* section, const char* key, const std::string& fallback)> readSettingString;

    void call(const std::function<void()>& f) const {
        if (f) f();
    }
    int settingInt(const char* section, const char* key, int fallback) const {
        return readSettingInt ? readSettingInt(section, key, fallback) : fallback;
    }
    std::string settingString(const char* section, const char* key, const std::string& fallback) const {
        return readSettingString ? readSettingString(section, key, fallback) : fallback;
    }
};
