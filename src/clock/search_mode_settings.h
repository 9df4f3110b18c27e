#pragma once
// Section "SearchMode" of the settings file: which limit an engine searches with and the clock
// rules of play, read with the defaults and floors the settings page applies.
#include <functional>

using SettingIntReader = std::function<int(const char* section, const char* key, int fallback)>;
using SettingIntWriter = std::function<bool(const char* section, const char* key, int value)>;

struct SearchModeSettings {
    int searchMode = 6;  // 0 depth, 1 time per move, 2 depth and time, 3 mate, 4 nodes, 5 periods, 6 base time
    int radioIndex = 4;  // searchMode - 2 when above 2, else 0
    int depth = 20;
    int mateDepth = 32;
    int nodes = 123456789;
    int moveTimeSeconds = 20;
    int periodMoves1 = 40;
    int periodMinutes1 = 10;
    int periodMoves2 = 30;
    int periodMinutes2 = 5;
    int baseMinutes = 28;
    int stepSeconds = 260;
    int byoSeconds = 15;
    int incrementSeconds = 0;
    int delayMs = 3000;
    int checkDepth = 0;
    int checkTime = 0;
    int overSeconds = 0;
    int pauseMs = 200;
    int minTimeMs = 200;
    int autoYTMode = 0;
    int preByoLimit = 1;
    int autoTime = 1;
    int autoTimeSeconds = 120;
};

// Reads the section. A stored mode of 0, 1 or 2 is replaced by the one the two checks give (both
// 2, depth only 0, time only 1); with neither check the depth check is set and the mode is 0.
SearchModeSettings ReadSearchModeSettings(const SettingIntReader& read);

// Writes every key of the section, "SearchMode" first and "PreByoLimit" last; false when the
// writer refused one (the others are still written).
bool WriteSearchModeSettings(const SearchModeSettings& settings, const SettingIntWriter& write);
