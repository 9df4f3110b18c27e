#include "app/unusable_files.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/workspace_store.h"
#include "base/program_folder.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/file_replacement.h"
#include "platform/own_file_reader.h"
#include "platform/profile_file.h"

namespace {

constexpr const char* kSettingsKind = "设置文件 ";
constexpr const char* kLayoutKind = "窗口布局文件 ";
constexpr const char* kNotRegular = "不是普通文件";
constexpr const char* kDamaged = "内容已损坏";
constexpr const char* kSettingsDefaults = "，程序按默认设置启动。";
constexpr const char* kLayoutDefaults = "，窗口按初始布局打开。";
constexpr const char* kLayoutPartly = "，能读出的部分已用上。";

std::string TooLarge(std::size_t limit) { return "大于 " + std::to_string(limit / (1024 * 1024)) + " MB"; }

std::string OsText(const std::filesystem::path& path) {
    return platform::Utf8ToGbk(path.string()).value_or(path.string());
}

// Renames the file aside (replacing an older one of that name) and says so.
std::string SetAside(const char* kind, const std::string& name, const std::string& asideName, const std::string& why,
                     const char* consequence) {
    const std::optional<std::filesystem::path> file = platform::ToOsPath(ProgramFolder() + name);
    const std::optional<std::filesystem::path> aside = platform::ToOsPath(ProgramFolder() + asideName);
    if (!file || !aside) return {};
    std::string error;
    const bool setAside = platform::SetAsideByRename(*file, *aside, &error);
    std::string notice = kind + ProgramFolder() + name + " 无法使用（" + why;
    if (!setAside)  // ），也无法改名（…）
        notice += "），也无法改名（" + OsText(error) + "）";
    else  // ），已改名为
        notice += "），已改名为 " + ProgramFolder() + asideName;
    return notice + consequence;
}

// Why the file cannot be used at all; empty when it can (or is missing).
std::string Unusable(const std::string& name, std::size_t limit) {
    const std::optional<std::filesystem::path> file = platform::ToOsPath(ProgramFolder() + name);
    if (!file) return {};
    switch (platform::ReadOwnFile(*file, limit).state) {
        case platform::OwnFileState::NotRegular:
            return kNotRegular;
        case platform::OwnFileState::TooLarge:
            return TooLarge(limit);
        default:
            return {};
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
