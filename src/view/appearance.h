#pragma once
// The board view's appearance commands without the widget: the next window background or board
// picture of their folders, the background's tile or stretch mode, the board's transparency and
// the six display toggles with their settings keys.
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_ids.h"

class SettingFile;

// The files a picture folder offers, in name order: regular files that are not hidden. The
// folder is a GBK path ending with "/"; the answers are full GBK paths.
std::vector<std::string> PictureFolderFiles(const std::string& folder);
// The file after current among the folder's files (the first when current is the last or not
// there); none for an empty folder. For board pictures the two grid overlays beside them
// ("xy1.png", "xy2.png") are never the next one, though the first file stays the fallback.
std::optional<std::string> NextPictureFile(const std::string& folder, std::string_view current, bool skipGridOverlays);

// Background modes.
inline constexpr int kBackgroundTile = 0;
inline constexpr int kBackgroundStretch = 1;

// What the view does after a toggle.
enum class ToggleEffect { Nothing, ClearArrows, Relayout, RedrawBoard };

struct AppearanceToggle {
    unsigned command;
    const char* key;      // in section "Image"
    bool writtenAtOnce;   // the command itself writes the setting (all are written at shut-down)
    ToggleEffect effect;  // ClearArrows only when the toggle turned off
};

inline constexpr AppearanceToggle kAppearanceToggles[] = {
    {platform::ID_BOARD_DRAW_ARROWS, "DrawArrow", true, ToggleEffect::ClearArrows},
    {platform::ID_BOARD_BOTTOM_CLOCK, "BottomTimeCtrl", false, ToggleEffect::Relayout},
    {platform::ID_BOARD_FIXED, "FixedBoard", true, ToggleEffect::Relayout},
    {platform::ID_ENGINE_AUTO_PRIORITY, "AutoLevel", true, ToggleEffect::Nothing},
    {platform::ID_BOARD_DRAW_GRID, "DrawCoord", true, ToggleEffect::RedrawBoard},
    {platform::ID_BOARD_DRAW_DIGITS, "DrawDigit", true, ToggleEffect::RedrawBoard},
};

// The toggles' values and the background mode and transparency, read from and written to the
// settings file's "Image" section.
class AppearanceSettings {
public:
    static AppearanceSettings Read(const SettingFile& settings);
    // Writes every value (the view's shut-down).
    void Write(const SettingFile& settings) const;

    // The toggle of a command, none for other commands.
    static const AppearanceToggle* ToggleOf(unsigned command);
    bool IsOn(unsigned command) const;
    // Flips the command's value, writes it when the command does, and says what the view must do.
    ToggleEffect Toggle(unsigned command, const SettingFile& settings);

    int BackgroundMode() const { return m_backgroundMode; }
    void SetBackgroundMode(int mode) {
        m_backgroundMode = mode == kBackgroundTile ? kBackgroundTile : kBackgroundStretch;
    }
    int Transparency() const { return m_transparency; }
    void SetTransparency(int alpha);

private:
    bool m_values[std::size(kAppearanceToggles)] = {};
    int m_backgroundMode = kBackgroundStretch;
    int m_transparency = 128;
};
