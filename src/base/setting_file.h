#pragma once
// "setting.ini" in the program folder, where every option of the program lives. Each read and
// each write is one complete operation on the file; nothing is cached, so a value written by
// one window is seen by the next read anywhere. Section and key names are ASCII; values are
// GBK text, integers as "%d" text. A read of a missing file, section or key gives the default.

#include <cstddef>
#include <string>
#include <string_view>

// The settings version this program writes ("OTHER" "Ver") and expects to find at start-up.
constexpr int kSettingsVersion = 20160710;

// The longest string value a read returns, in bytes; longer values are cut to it (never inside
// a character).
constexpr std::size_t kSettingStringLimit = 254;

class SettingFile {
public:
    // Builds the path of "setting.ini" in the program folder (BuildSettingPath).
    SettingFile();

    void BuildSettingPath();
    const std::string& Path() const { return m_szPath; }  // GBK

    int ReadSettingInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string ReadSettingString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // True when the value was stored; a refused write leaves the file as it was.
    bool WriteSettingInt(std::string_view section, std::string_view key, int value) const;
    bool WriteSettingString(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::string m_szPath;
};
