#include "app/unusable_files.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/workspace_store.h"
#include "base/program_folder.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/own_file_reader.h"
#include "platform/profile_file.h"

namespace {

constexpr const char* kSettingsKind = "\xC9\xE8\xD6\xC3\xCE\xC4\xBC\xFE ";                    // 设置文件
constexpr const char* kLayoutKind = "\xB4\xB0\xBF\xDA\xB2\xBC\xBE\xD6\xCE\xC4\xBC\xFE ";       // 窗口布局文件
constexpr const char* kNotRegular = "\xB2\xBB\xCA\xC7\xC6\xD5\xCD\xA8\xCE\xC4\xBC\xFE";         // 不是普通文件
constexpr const char* kDamaged = "\xC4\xDA\xC8\xDD\xD2\xD1\xCB\xF0\xBB\xB5";                    // 内容已损坏
constexpr const char* kSettingsDefaults =                                                      // ，程序按默认设置启动。
    "\xA3\xAC\xB3\xCC\xD0\xF2\xB0\xB4\xC4\xAC\xC8\xCF\xC9\xE8\xD6\xC3\xC6\xF4\xB6\xAF\xA1\xA3";
constexpr const char* kLayoutDefaults = "\xA3\xAC\xB4\xB0\xBF\xDA\xB0\xB4\xB3\xF5\xCA\xBC\xB2\xBC\xBE\xD6"
                                        "\xB4\xF2\xBF\xAA\xA1\xA3";  // ，窗口按初始布局打开。
constexpr const char* kLayoutPartly = "\xA3\xAC\xC4\xDC\xB6\xC1\xB3\xF6\xB5\xC4\xB2\xBF\xB7\xD6\xD2\xD1"
                                      "\xD3\xC3\xC9\xCF\xA1\xA3";  // ，能读出的部分已用上。

std::string TooLarge(std::size_t limit) {
    return "\xB4\xF3\xD3\xDA " + std::to_string(limit / (1024 * 1024)) + " MB";  // 大于 N MB
}

std::string OsText(const std::filesystem::path& path) {
    return platform::Utf8ToGbk(path.string()).value_or(path.string());
}

// Renames the file aside (replacing an older one of that name) and says so.
std::string SetAside(const char* kind, const std::string& name, const std::string& asideName, const std::string& why,
                     const char* consequence) {
    const std::optional<std::filesystem::path> file = platform::ToOsPath(ProgramFolder() + name);
    const std::optional<std::filesystem::path> aside = platform::ToOsPath(ProgramFolder() + asideName);
    if (!file || !aside) return {};
    std::error_code error;
    std::filesystem::remove(*aside, error);
    std::filesystem::rename(*file, *aside, error);
    std::string notice = kind + ProgramFolder() + name + " \xCE\xDE\xB7\xA8\xCA\xB9\xD3\xC3\xA3\xA8" + why;  // 无法使用（
    if (error)  // ），也无法改名（…）
        notice += "\xA3\xA9\xA3\xAC\xD2\xB2\xCE\xDE\xB7\xA8\xB8\xC4\xC3\xFB\xA3\xA8" + OsText(error.message()) + "\xA3\xA9";
    else  // ），已改名为
        notice += "\xA3\xA9\xA3\xAC\xD2\xD1\xB8\xC4\xC3\xFB\xCE\xAA " + ProgramFolder() + asideName;
    return notice + consequence;
}

// Why the file cannot be used at all; empty when it can (or is missing).
std::string Unusable(const std::string& name, std::size_t limit) {
    const std::optional<std::filesystem::path> file = platform::ToOsPath(ProgramFolder() + name);
    if (!file) return {};
    switch (platform::ReadOwnFile(*file, limit).state) {
    case platform::OwnFileState::NotRegular: return kNotRegular;
    case platform::OwnFileState::TooLarge: return TooLarge(limit);
    default: return {};
    }
}

}  // namespace

std::vector<std::string> SetAsideUnusableProgramFiles() {
    std::vector<std::string> notices;
    if (const std::string why = Unusable("setting.ini", platform::kProfileFileLimit); !why.empty())
        notices.push_back(SetAside(kSettingsKind, "setting.ini", "setting_old.ini", why, kSettingsDefaults));
    if (const std::string why = Unusable("bcg.xml", kLayoutFileLimit); !why.empty())
        notices.push_back(SetAside(kLayoutKind, "bcg.xml", "bcg_old.xml", why, kLayoutDefaults));
    return notices;
}

std::string SetAsideDamagedLayout() { return SetAside(kLayoutKind, "bcg.xml", "bcg_old.xml", kDamaged, kLayoutPartly); }
