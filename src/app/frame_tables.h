#pragma once
// What the main frame is made of: its twelve panes, seven toolbars with their buttons, the
// toolbar combo boxes, the layout presets and the status bar's panes. The window code builds the
// frame from these tables; texts are GBK.
#include <span>
#include <string_view>

#include "platform/command_ids.h"

namespace frame {

// Where a pane goes on a first start (later starts restore what the user made of it).
enum class DockPlace { Right, Bottom, Below, Tab };

struct PaneSpec {
    const char* className;
    const char* caption;
    unsigned id;  // its command (show or hide) and its pane id
    DockPlace place;
    unsigned neighbourId;  // the pane it goes below or beside; 0 at a frame edge
    int width;
    int height;
    int icon;  // index in the pane icon strip
    bool visible;
};

// In creation order: curve, book moves, auxiliary book, history, cloud, game database, league,
// online information, online tables, engine output, LAN game, analysis.
std::span<const PaneSpec> Panes();

inline constexpr unsigned kSeparator = 0;

struct ToolBarSpec {
    const char* name;  // the state name
    unsigned barId;
    unsigned resourceId;
    bool visible;
    std::span<const unsigned> buttons;  // the resource's commands; kSeparator between groups
};

// In the frame's member order: "ToolBar", "EditBoardBar", "Connect", "PicConnect", "LanConnect",
// "EngineBar", "LeagueBar".
std::span<const ToolBarSpec> ToolBars();
const ToolBarSpec* FindToolBar(std::string_view name);
const ToolBarSpec* FindToolBarByResource(unsigned resourceId);

// A combo box that stands on a toolbar in place of its command's button.
struct ComboSpec {
    unsigned id;
    const char* tooltip;
    bool editable;  // a drop-down with an edit field; else a drop-down list
    int width;
    std::span<const char* const> items;  // the thread counts are filled by the frame ("1" to "128")
};

const ComboSpec* FindCombo(unsigned id);
// The combo boxes a toolbar reset puts back, by the toolbar's resource id (empty for others).
// The book moves pane's toolbar (179) brings back the auxiliary pane's combo box (370) too.
std::span<const unsigned> CombosOfToolBarReset(unsigned resourceId);

// The status bar: eight panes of these widths.
inline constexpr int kStatusPaneCount = 8;
std::span<const int> StatusPaneWidths();

// A layout preset shows some toolbars, hides the others and rebuilds the shown ones.
struct PresetBar {
    const char* name;
    std::span<const unsigned> commands;  // kSeparator between groups
};
struct PresetSpec {
    unsigned id;
    const char* text;
    std::span<const PresetBar> bars;  // the toolbars shown, each rebuilt with its commands
};
std::span<const PresetSpec> Presets();  // ID_LAYOUT_SCREEN_LINK, ID_LAYOUT_ONLINE, ID_LAYOUT_LAN, ID_LAYOUT_LEAGUE
const PresetSpec* FindPreset(unsigned id);
inline constexpr unsigned kDefaultPreset = platform::ID_LAYOUT_DEFAULT;
// Panes hidden at every start and by every layout preset: league, online information, online
// tables, LAN game, engine output.
inline constexpr unsigned kPanesHiddenAtStart[] = {platform::ID_PANE_LEAGUE, platform::ID_PANE_YT_INFO,
                                                   platform::ID_PANE_YT_TABLES, platform::ID_PANE_LAN,
                                                   platform::ID_PANE_ENGINE_OUTPUT};

// The tooltip text of a command (GBK); empty when it has none.
std::string_view CommandText(unsigned id);

}  // namespace frame
