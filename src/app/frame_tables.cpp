#include "app/frame_tables.h"

#include <algorithm>
#include <array>
#include <utility>

namespace frame {
namespace {

using enum DockPlace;

constexpr std::array kPanes{
    PaneSpec{"CChessCurveBar", "\xBE\xD6\xCA\xC6", 32803, Right, 0, 120, 50, 9, true},
    PaneSpec{"CCurMoveBar", "\xBF\xAA\xBE\xD6\xBF\xE2", 32800, Below, 32803, 120, 150, 0, true},
    PaneSpec{"CNVynBar", "\xB8\xA8\xBF\xE2", 33118, Tab, 32800, 120, 150, 0, true},
    PaneSpec{"CHisMoveBar", "\xC6\xE5\xC6\xD7", 32801, Tab, 33118, 120, 150, 1, true},
    PaneSpec{"CNetVynBar", "\xD4\xC6\xBF\xE2", 33083, Tab, 32801, 120, 150, 2, true},
    PaneSpec{"CDjkBar", "\xB6\xD4\xBE\xD6\xBF\xE2", 33004, Tab, 32801, 120, 150, 2, true},
    PaneSpec{"CChessMatchBar", "\xC1\xAA\xC8\xFC", 32804, Tab, 32801, 120, 150, 3, false},
    PaneSpec{"CYTInfoBar", "\xDE\xC4\xCC\xEC\xD0\xC5\xCF\xA2", 32962, Tab, 32801, 120, 150, 4, false},
    PaneSpec{"CYTTableBar", "\xDE\xC4\xCC\xEC\xB6\xD4\xD5\xF3\xB1\xED", 32998, Tab, 32962, 120, 150, 5, false},
    PaneSpec{"CEngineBar", "\xD2\xFD\xC7\xE6\xD0\xC5\xCF\xA2", 32979, Tab, 32998, 120, 150, 6, false},
    PaneSpec{"CLanInfoBar", "\xC1\xAA\xCD\xF8\xB6\xD4\xDE\xC4\xD0\xC5\xCF\xA2", 32990, Tab, 32979, 120, 150, 7, false},
    PaneSpec{"CEngineInfoBar", "\xCB\xBC\xBF\xBC\xCF\xB8\xBD\xDA", 32802, Bottom, 0, 480, 140, 8, true},
};

constexpr unsigned S = kSeparator;

constexpr std::array<unsigned, 13> kMainButtons{57600, 57601, 57603, S,     32772, 32773, 32774,
                                                32775, S,     32810, 32818, S,     57664};
constexpr std::array<unsigned, 8> kEditBoardButtons{32810, 32811, 32813, 32895, S, 32814, 32815, 33111};
constexpr std::array<unsigned, 13> kConnectButtons{57600, 32772, 32773, 32774, 32775, S,    32958,
                                                   32994, 32957, 32961, S,     32972, 32977};
constexpr std::array<unsigned, 16> kPicConnectButtons{57600, 32772, 32773, 32774, 32775, S,     33035, 33036,
                                                      33031, 33032, 33037, 33033, 33065, 33040, 33075, 33076};
constexpr std::array<unsigned, 2> kLanConnectButtons{32982, 32988};
constexpr std::array<unsigned, 17> kEngineButtons{32797, 32798, 32799, 32808, 32807, 32809, S, 33072, 33044,
                                                  33069, 32891, S,     32818, 32906, 32907, S, 32967};
constexpr std::array<unsigned, 18> kLeagueButtons{57600, 32818, 32906, 32907, S,     32798, 32799, 32808, 32807,
                                                  32809, 33069, S,     32891, 32890, 32894, 32900, 33038, 32823};

constexpr std::array kToolBars{
    ToolBarSpec{"ToolBar", 59391, 128, true, kMainButtons},
    ToolBarSpec{"EditBoardBar", 59390, 190, false, kEditBoardButtons},
    ToolBarSpec{"Connect", 59388, 218, true, kConnectButtons},
    ToolBarSpec{"PicConnect", 59386, 311, true, kPicConnectButtons},
    ToolBarSpec{"LanConnect", 59385, 312, false, kLanConnectButtons},
    ToolBarSpec{"EngineBar", 59389, 185, true, kEngineButtons},
    ToolBarSpec{"LeagueBar", 59387, 310, true, kLeagueButtons},
};

constexpr std::array<const char*, 0> kNoItems{};
constexpr std::array<const char*, 1> kEngineCmdItems{"stop"};
constexpr std::array<const char*, 11> kOnlineCmdItems{"\xBC\xD3\xC8\xEB",
                                                      "\xC0\xEB\xBF\xAA",
                                                      "\xCD\xAC\xD2\xE2\xB6\xD4\xBE\xD6",
                                                      "\xC7\xF3\xBA\xCD",
                                                      "\xD6\xD9\xB2\xC3",
                                                      "\xBB\xBB\xB1\xDF",
                                                      "\xC9\xEA\xC7\xEB\xBC\xD3\xCA\xB1",
                                                      "\xBA\xEC\xCE\xC0\xC3\xE1\xB7\xD6",
                                                      "\xBA\xDA\xCE\xC0\xC3\xE1\xB7\xD6",
                                                      "\xCD\xB6\xBD\xB5",
                                                      "\xCD\xCB\xB3\xF6\xDE\xC4\xCC\xEC"};
constexpr std::array<const char*, 12> kOnlinePlaceItems{
    "\xC8\xA5\xD0\xDD\xCF\xD0\xCC\xFC", "\xC8\xA5\xBE\xDB\xD2\xE5\xCC\xC3", "\xC8\xA5\xD4\xC0\xD1\xF4\xC2\xA5",
    "\xC8\xA5\xB4\xF3\xC0\xED\xB9\xFA", "\xC8\xA5\xD0\xC7\xBA\xA3\xBA\xFE", "\xC8\xA5\xB0\xD7\xCD\xD5\xC9\xBD",
    "\xC8\xA5\xCC\xD2\xBB\xA8\xB5\xBA", "\xC8\xA5\xB4\xF3\xBE\xA9\xB6\xBC", "\xC8\xA5IXPA",
    "\xC8\xA5\xBA\xDA\xC1\xFA\xCC\xB6", "\xC8\xA5\xB1\xCC\xB9\xF0\xD4\xB0", "\xC8\xA5\xBB\xAA\xC9\xBD"};
constexpr std::array<const char*, 1> kOnlineInputItems{"j"};
constexpr std::array<const char*, 4> kLanCmdItems{"\xCD\xAC\xD2\xE2\xB6\xD4\xBE\xD6", "\xC8\xCF\xCA\xE4",
                                                  "\xD2\xE9\xBA\xCD", "\xCD\xCB\xB3\xF6"};
constexpr std::array<const char*, 4> kLinkCmdItems{
    "\xC2\xD6\xB5\xBD\xBA\xEC\xD7\xDF", "\xC2\xD6\xB5\xBD\xBA\xDA\xD7\xDF", "\xB9\xDB\xD5\xBD(\xBA\xEC\xD7\xDF)",
    "\xB9\xDB\xD5\xBD(\xBA\xDA\xD7\xDF)"};
constexpr std::array<const char*, 7> kResultFilterItems{
    "\xC8\xAB\xB2\xBF", "\xCA\xA4", "\xBA\xCD", "\xB8\xBA", "\xB7\xC7\xCA\xA4", "\xB7\xC7\xBA\xCD", "\xB7\xC7\xB8\xBA"};
constexpr std::array<const char*, 1> kFilterTextItems{""};

constexpr std::array kCombos{
    ComboSpec{33085, "\xD2\xD1\xD1\xA1\xBF\xAA\xBE\xD6\xBF\xE2\xC1\xD0\xB1\xED", false, 200, kNoItems},
    ComboSpec{33131, "\xD2\xD1\xD1\xA1\xB8\xA8\xBF\xE2\xC1\xD0\xB1\xED", false, 200, kNoItems},
    ComboSpec{32967, "ENGINE CMD", true, 50, kEngineCmdItems},
    ComboSpec{33044, "ENGINE SHIFT", false, 97, kNoItems},
    ComboSpec{33072, "ENGINE THREADS", false, 50, kNoItems},
    ComboSpec{32957, "YT CMD", false, 80, kOnlineCmdItems},
    ComboSpec{32994, "YT PLACE", false, 80, kOnlinePlaceItems},
    ComboSpec{32961, "YT CMD INPUT", true, 50, kOnlineInputItems},
    ComboSpec{32988, "LAN CMD", false, 80, kLanCmdItems},
    ComboSpec{33035, "CONNECT PROJECT", false, 100, kNoItems},
    ComboSpec{33036, "CONNECT CMD", false, 80, kLinkCmdItems},
    ComboSpec{33005, "\xB6\xD4\xBE\xD6\xBD\xE1\xB9\xFB\xB9\xFD\xC2\xCB", false, 100, kResultFilterItems},
    ComboSpec{33006, "\xCA\xE4\xC8\xEB\xB9\xFD\xC2\xCB\xD7\xD6\xB4\xAE", true, 100, kFilterTextItems},
    ComboSpec{33079, "\xCF\xC2\xD2\xBB\xB2\xBD\xC6\xE5\xCD\xB3\xBC\xC6", false, 250, kNoItems},
};

constexpr std::array<unsigned, 2> kBookPaneCombos{33085, 33131};
constexpr std::array<unsigned, 3> kEngineBarCombos{32967, 33044, 33072};
constexpr std::array<unsigned, 3> kConnectCombos{32957, 32994, 32961};
constexpr std::array<unsigned, 1> kLanCombos{32988};
constexpr std::array<unsigned, 2> kPicConnectCombos{33035, 33036};
constexpr std::array<unsigned, 3> kGameDbCombos{33005, 33006, 33079};

constexpr std::array<int, kStatusPaneCount> kStatusWidths{90, 55, 70, 65, 65, 65, 130, 5000};

constexpr std::array<unsigned, 15> kPresetEngineBar{32797, 32798, 32799, 32808, 32807, 32809, S,    33072,
                                                    33044, 33069, 32891, S,     32818, 32906, 32907};
constexpr std::array<unsigned, 16> kPresetPicConnect{57600, 32772, 32773, 32774, 32775, S,     33035, 33036,
                                                     33031, 33032, 33037, 33033, 33065, 33040, 33075, 33076};
constexpr std::array<unsigned, 13> kPresetConnect{57600, 32772, 32773, 32774, 32775, S,    32958,
                                                  32994, 33037, 33033, 32957, 32972, 32977};
constexpr std::array<unsigned, 18> kPresetLanEngineBar{32797, 32798, 32799, 32808, 32807, 32809, S, 33072, 33044,
                                                       33069, 32891, S,     32818, 32906, 32907, S, 32982, 32988};
constexpr std::array<unsigned, 18> kPresetLeagueBar{57600, 32818, 32906, 32907, S,     32798, 32799, 32808, 32807,
                                                    32809, 33069, S,     32891, 32890, 32894, 32900, 33038, 32823};

constexpr std::array kLinkBars{PresetBar{"EngineBar", kPresetEngineBar}, PresetBar{"PicConnect", kPresetPicConnect}};
constexpr std::array kOnlineBars{PresetBar{"EngineBar", kPresetEngineBar}, PresetBar{"Connect", kPresetConnect}};
constexpr std::array kLanBars{PresetBar{"EngineBar", kPresetLanEngineBar}};
constexpr std::array kLeagueBars{PresetBar{"LeagueBar", kPresetLeagueBar}};

constexpr std::array kPresets{
    PresetSpec{33051, "\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF", kLinkBars},
    PresetSpec{33052, "\xD0\xAD\xD2\xE9\xC1\xAC\xCF\xDF", kOnlineBars},
    PresetSpec{33068, "\xCB\xAB\xBB\xFA\xBB\xA5\xC1\xAA", kLanBars},
    PresetSpec{33053, "\xD2\xFD\xC7\xE6\xC1\xAA\xC8\xFC", kLeagueBars},
};

constexpr std::array<std::pair<unsigned, const char*>, 58> kCommandTexts{{
    {32772, "\xBB\xD8\xB5\xBD\xBF\xAA\xBE\xD6"},
    {32773, "\xBA\xF3\xCD\xCB\xD2\xBB\xB2\xBD"},
    {32774, "\xC7\xB0\xBD\xF8\xD2\xBB\xB2\xBD"},
    {32775, "\xBB\xD8\xB5\xBD\xBD\xE1\xBE\xD6"},
    {32797, "\xD2\xFD\xC7\xE6\xC9\xE8\xD6\xC3"},
    {32798, "\xD2\xFD\xC7\xE6\xD6\xB4\xBA\xDA"},
    {32799, "\xD2\xFD\xC7\xE6\xD6\xB4\xBA\xEC"},
    {32807, "\xB7\xD6\xCE\xF6\xC4\xA3\xCA\xBD"},
    {32808, "\xBA\xF3\xCC\xA8\xCB\xBC\xBF\xBC"},
    {32809, "\xC1\xA2\xBC\xB4\xB3\xF6\xD5\xD0"},
    {32810, "\xB1\xE0\xBC\xAD\xBE\xD6\xC3\xE6"},
    {32811, "\xB7\xC5\xC6\xFA\xB1\xE0\xBC\xAD"},
    {32813, "\xC7\xE5\xBF\xD5\xC6\xE5\xC5\xCC"},
    {32814, "\xBA\xEC\xCF\xC8\xCA\xD6"},
    {32815, "\xBA\xDA\xCF\xC8\xCA\xD6"},
    {32818,
     "\xC6\xE5\xC5\xCC\xD0\xFD\xD7\xAA"
     "180\xA1\xE3"},
    {32823, "\xD2\xFD\xC7\xE6\xCD\xA8\xD1\xB6\xC8\xD5\xD6\xBE"},
    {32890, "\xB6\xE0\xD2\xFD\xC7\xE6\xC1\xAA\xC8\xFC"},
    {32891, "\xD2\xFD\xC7\xE6\xB9\xDC\xC0\xED\xC6\xF7"},
    {32894, "\xBB\xD6\xB8\xB4\xC1\xAA\xC8\xFC"},
    {32895, "\xB3\xF5\xCA\xBC\xBE\xD6\xC3\xE6"},
    {32900, "\xD4\xDD\xCD\xA3\xC1\xAA\xC8\xFC"},
    {32906, "\xB8\xFC\xBB\xBB\xB1\xB3\xBE\xB0"},
    {32907, "\xB8\xFC\xBB\xBB\xC6\xE5\xC5\xCC"},
    {32957, "YT CMD"},
    {32958, "\xB5\xC7\xC2\xBD\xDE\xC4\xCC\xEC"},
    {32961, "YT CMD INPUT"},
    {32967, "ENGINE CMD"},
    {32972, "\xD7\xD4\xB6\xAF\xB4\xF2\xC0\xDE\xC9\xE8\xD6\xC3"},
    {32977, "\xDE\xC4\xCC\xEC\xC6\xE5\xC6\xD7\xCF\xC2\xD4\xD8"},
    {32982, "\xCB\xAB\xBB\xFA\xBB\xA5\xC1\xAA\xB6\xD4\xDE\xC4"},
    {32988, "LAN CMD"},
    {32994, "YT PLACE"},
    {33005, "\xB6\xD4\xBE\xD6\xBD\xE1\xB9\xFB\xB9\xFD\xC2\xCB"},
    {33006, "\xCA\xE4\xC8\xEB\xB9\xFD\xC2\xCB\xD7\xD6\xB4\xAE"},
    {33031, "\xCD\xA8\xD3\xC3\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF"},
    {33032, "\xB6\xCF\xBF\xAA\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF"},
    {33033, "\xCA\xB5\xCA\xB1\xB7\xA2\xCB\xCD\xC6\xE5\xB2\xBD/\xC6\xE5\xC5\xCC\xCD\xAC\xB2\xBD"},
    {33035, "CONNECT PROJECT"},
    {33036, "CONNECT CMD"},
    {33037, "\xC8\xCB\xBB\xFA\xC4\xA3\xCA\xBD"},
    {33038, "\xC7\xBF\xD6\xC6\xD2\xE9\xBA\xCD"},
    {33040, "\xC6\xC1\xB1\xCE\xC7\xF3\xBA\xCD/\xBB\xDA\xC6\xE5"},
    {33044, "ENGINE SHIFT"},
    {33065, "\xCA\xB5\xCA\xB1\xB5\xF7\xD5\xFB"},
    {33069, "\xC7\xBF\xD6\xC6\xB1\xE4\xD5\xD0"},
    {33072, "ENGINE THREADS"},
    {33075, "\xC2\xD6\xB5\xBD\xBA\xEC\xD7\xDF"},
    {33076, "\xC2\xD6\xB5\xBD\xBA\xDA\xD7\xDF"},
    {33079, "\xCF\xC2\xD2\xBB\xB2\xBD\xC6\xE5\xCD\xB3\xBC\xC6"},
    {33085, "\xD2\xD1\xD1\xA1\xBF\xAA\xBE\xD6\xBF\xE2\xC1\xD0\xB1\xED"},
    {33111, "\xBA\xEC\xBA\xDA\xBB\xA5\xBB\xBB"},
    {33131, "\xD2\xD1\xD1\xA1\xB8\xA8\xBF\xE2\xC1\xD0\xB1\xED"},
    {57600, "\xD0\xC2\xBD\xA8"},
    {57601, "\xB4\xF2\xBF\xAA"},
    {57603, "\xB1\xA3\xB4\xE6"},
    {57664, "\xB9\xD8\xD3\xDA"},
    {33092, "\xBC\xEC\xB2\xE9\xB8\xFC\xD0\xC2"},
}};

}  // namespace

std::span<const PaneSpec> Panes() { return kPanes; }

std::span<const ToolBarSpec> ToolBars() { return kToolBars; }

const ToolBarSpec* FindToolBar(std::string_view name) {
    auto it = std::ranges::find_if(kToolBars, [name](const ToolBarSpec& bar) { return bar.name == name; });
    return it == kToolBars.end() ? nullptr : &*it;
}

const ToolBarSpec* FindToolBarByResource(unsigned resourceId) {
    auto it = std::ranges::find(kToolBars, resourceId, &ToolBarSpec::resourceId);
    return it == kToolBars.end() ? nullptr : &*it;
}

const ComboSpec* FindCombo(unsigned id) {
    auto it = std::ranges::find(kCombos, id, &ComboSpec::id);
    return it == kCombos.end() ? nullptr : &*it;
}

std::span<const unsigned> CombosOfToolBarReset(unsigned resourceId) {
    switch (resourceId) {
        case 179:
            return kBookPaneCombos;
        case 370:
            return std::span(kBookPaneCombos).subspan(1);
        case 185:
            return kEngineBarCombos;
        case 218:
            return kConnectCombos;
        case 312:
            return kLanCombos;
        case 311:
            return kPicConnectCombos;
        case 309:
            return kGameDbCombos;
        default:
            return {};
    }
}

std::span<const int> StatusPaneWidths() { return kStatusWidths; }

std::span<const PresetSpec> Presets() { return kPresets; }

const PresetSpec* FindPreset(unsigned id) {
    auto it = std::ranges::find(kPresets, id, &PresetSpec::id);
    return it == kPresets.end() ? nullptr : &*it;
}

std::string_view CommandText(unsigned id) {
    auto it = std::ranges::find(kCommandTexts, id, &std::pair<unsigned, const char*>::first);
    return it == kCommandTexts.end() ? std::string_view{} : std::string_view(it->second);
}

}  // namespace frame
