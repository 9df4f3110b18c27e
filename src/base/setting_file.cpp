#include "base/setting_file.h"

#include <optional>

#include "base/program_folder.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/profile_file.h"

namespace {

std::string CutToLimit(std::string_view text) {
    return std::string(text.substr(0, platform::GbkPrefixLength(text, kSettingStringLimit)));
}

}  // namespace

SettingFile::SettingFile() { BuildSettingPath(); }

// The path is not cut to a fixed length: a deep program folder must not send the settings to
// some other file.
void SettingFile::BuildSettingPath() { m_szPath = ProgramFolder() + "setting.ini"; }

int SettingFile::ReadSettingInt(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::filesystem::path> file = platform::ToOsPath(m_szPath);
    return file ? platform::ReadProfileInt(*file, section, key, defaultValue) : defaultValue;
}

std::string SettingFile::ReadSettingString(std::string_view section, std::string_view key,
                                           std::string_view defaultValue) const {
    const std::optional<std::filesystem::path> file = platform::ToOsPath(m_szPath);
    std::optional<std::string> value;
    if (file) value = platform::ReadProfileString(*file, section, key);
    return CutToLimit(value ? *value : defaultValue);
}

bool SettingFile::WriteSettingInt(std::string_view section, std::string_view key, int value) const {
    return WriteSettingString(section, key, std::to_string(value));
}

bool SettingFile::WriteSettingString(std::string_view section, std::string_view key, std::string_view value) const {
    const std::optional<std::filesystem::path> file = platform::ToOsPath(m_szPath);
    return file && platform::WriteProfileString(*file, section, key, value);
}
