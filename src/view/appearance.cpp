#include "view/appearance.h"

#include <algorithm>
#include <system_error>

#include "base/setting_file.h"
#include "platform/file_names.h"

namespace {

// The values the view starts with when the settings file has none.
constexpr int kToggleDefaults[std::size(kAppearanceToggles)] = {0, 1, 1, 0, 1, 1};

bool IsGridOverlay(std::string_view path) {
    return path.find("xy1.png") != std::string_view::npos || path.find("xy2.png") != std::string_view::npos;
}

int IndexOf(unsigned command) {
    for (std::size_t i = 0; i < std::size(kAppearanceToggles); ++i)
        if (kAppearanceToggles[i].command == command) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::vector<std::string> PictureFolderFiles(const std::string& folder) {
    std::vector<std::string> files;
    const auto osFolder = platform::ToOsPath(folder);
    std::error_code error;
    if (!osFolder || !std::filesystem::is_directory(*osFolder, error)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(*osFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || !entry.is_regular_file(error)) continue;
        if (const auto gbk = platform::FromOsPath(entry.path().filename())) files.push_back(folder + *gbk);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::string> NextPictureFile(const std::string& folder, std::string_view current, bool skipGridOverlays) {
    const std::vector<std::string> files = PictureFolderFiles(folder);
    if (files.empty()) return std::nullopt;
    const auto at = std::find(files.begin(), files.end(), current);
    if (at != files.end())
        for (auto next = at + 1; next != files.end(); ++next)
            if (!skipGridOverlays || !IsGridOverlay(*next)) return *next;
    return files.front();
}

AppearanceSettings AppearanceSettings::Read(const SettingFile& settings) {
    AppearanceSettings read;
    for (std::size_t i = 0; i < std::size(kAppearanceToggles); ++i)
        read.m_values[i] = settings.ReadSettingInt("Image", kAppearanceToggles[i].key, kToggleDefaults[i]) != 0;
    read.SetBackgroundMode(settings.ReadSettingInt("Image", "BackgroundStretchMode", kBackgroundStretch));
    read.SetTransparency(settings.ReadSettingInt("Image", "BoardTransparent", 128));
    return read;
}

void AppearanceSettings::Write(const SettingFile& settings) const {
    for (std::size_t i = 0; i < std::size(kAppearanceToggles); ++i)
        settings.WriteSettingInt("Image", kAppearanceToggles[i].key, m_values[i] ? 1 : 0);
    settings.WriteSettingInt("Image", "BackgroundStretchMode", m_backgroundMode);
    settings.WriteSettingInt("Image", "BoardTransparent", m_transparency);
}

const AppearanceToggle* AppearanceSettings::ToggleOf(unsigned command) {
    const int index = IndexOf(command);
    return index < 0 ? nullptr : &kAppearanceToggles[index];
}

bool AppearanceSettings::IsOn(unsigned command) const {
    const int index = IndexOf(command);
    return index >= 0 && m_values[index];
}

ToggleEffect AppearanceSettings::Toggle(unsigned command, const SettingFile& settings) {
    const int index = IndexOf(command);
    if (index < 0) return ToggleEffect::Nothing;
    const AppearanceToggle& toggle = kAppearanceToggles[index];
    m_values[index] = !m_values[index];
    if (toggle.writtenAtOnce) settings.WriteSettingInt("Image", toggle.key, m_values[index] ? 1 : 0);
    if (toggle.effect == ToggleEffect::ClearArrows && m_values[index]) return ToggleEffect::Nothing;
    return toggle.effect;
}

void AppearanceSettings::SetTransparency(int alpha) { m_transparency = std::clamp(alpha, 0, 255); }
