#include "app/frame_tables.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/command_ids.h"

using namespace platform::command_ids;

namespace frame {
namespace {

using enum DockPlace;

constexpr std::array kPanes{
    PaneSpec{"CChessCurveBar", "\xBE\xD6\xCA\xC6", ID_PANE_CURVE, Right, 0, 120, 50, 9, true},
    PaneSpec{"CCurMoveBar", "\xBF\xAA\xBE\xD6\xBF\xE2", ID_PANE_BOOK, Below, ID_PANE_CURVE, 120, 150, 0, true},
    PaneSpec{"CNVynBar", "\xB8\xA8\xBF\xE2", ID_PANE_AUX_BOOK, Tab, ID_PANE_BOOK, 120, 150, 0, true},
    PaneSpec{"CHisMoveBar", "\xC6\xE5\xC6\xD7", ID_PANE_HISTORY, Tab, ID_PANE_AUX_BOOK, 120, 150, 1, true},
    PaneSpec{"CNetVynBar", "\xD4\xC6\xBF\xE2", ID_PANE_CLOUD, Tab, ID_PANE_HISTORY, 120, 150, 2, true},
    PaneSpec{"CDjkBar", "\xB6\xD4\xBE\xD6\xBF\xE2", ID_PANE_GAMEDB, Tab, ID_PANE_HISTORY, 120, 150, 2, true},
    PaneSpec{"CChessMatchBar", "\xC1\xAA\xC8\xFC", ID_PANE_LEAGUE, Tab, ID_PANE_HISTORY, 120, 150, 3, false},
    PaneSpec{"CYTInfoBar", "\xDE\xC4\xCC\xEC\xD0\xC5\xCF\xA2", ID_PANE_YT_INFO, Tab, ID_PANE_HISTORY, 120, 150, 4,
             false},
    PaneSpec{"CYTTableBar", "\xDE\xC4\xCC\xEC\xB6\xD4\xD5\xF3\xB1\xED", ID_PANE_YT_TABLES, Tab, ID_PANE_YT_INFO, 120,
             150, 5, false},
    PaneSpec{"CEngineBar", "\xD2\xFD\xC7\xE6\xD0\xC5\xCF\xA2", ID_PANE_ENGINE_OUTPUT, Tab, ID_PANE_YT_TABLES, 120, 150,
             6, false},
    PaneSpec{"CLanInfoBar", "\xC1\xAA\xCD\xF8\xB6\xD4\xDE\xC4\xD0\xC5\xCF\xA2", ID_PANE_LAN, Tab, ID_PANE_ENGINE_OUTPUT,
             120, 150, 7, false},
    PaneSpec{"CEngineInfoBar", "\xCB\xBC\xBF\xBC\xCF\xB8\xBD\xDA", ID_PANE_ANALYSIS, Bottom, 0, 480, 140, 8, true},
};

constexpr unsigned S = kSeparator;

constexpr std::array<unsigned, 13> kMainButtons{
    ID_FILE_NEW, ID_FILE_OPEN,  ID_FILE_SAVE,   S, ID_GAME_FIRST, ID_GAME_PREVIOUS, ID_GAME_NEXT, ID_GAME_LAST,
    S,           ID_EDIT_BOARD, ID_VIEW_ROTATE, S, ID_APP_ABOUT};
constexpr std::array<unsigned, 8> kEditBoardButtons{
    ID_EDIT_BOARD,     ID_VIEW_CANCEL_EDIT, ID_EDIT_CLEAR_BOARD, ID_EDIT_INITIAL_BOARD, S,
    ID_EDIT_RED_FIRST, ID_EDIT_BLACK_FIRST, ID_EDIT_SWAP_COLOURS};
constexpr std::array<unsigned, 13> kConnectButtons{ID_FILE_NEW,
                                                   ID_GAME_FIRST,
                                                   ID_GAME_PREVIOUS,
                                                   ID_GAME_NEXT,
                                                   ID_GAME_LAST,
                                                   S,
                                                   ID_YT_LOGIN_REQUEST,
                                                   ID_YT_ROOM_COMBO,
                                                   ID_YT_COMMAND_COMBO,
                                                   ID_YT_INPUT_COMBO,
                                                   S,
                                                   ID_YT_CHALLENGE_SETTINGS,
                                                   ID_YT_DOWNLOAD_RECORDS};
constexpr std::array<unsigned, 16> kPicConnectButtons{
    ID_FILE_NEW,          ID_GAME_FIRST,        ID_GAME_PREVIOUS,
    ID_GAME_NEXT,         ID_GAME_LAST,         S,
    ID_LINK_SCHEME_COMBO, ID_LINK_SIDE_COMBO,   ID_LINK_GENERIC_REQUEST,
    ID_LINK_STOP_REQUEST, ID_LINK_MANUAL_PLAY,  ID_LINK_RELAY_MOVES,
    ID_LINK_ADJUST,       ID_LINK_BLOCK_OFFERS, ID_LINK_RED_REQUEST,
    ID_LINK_BLACK_REQUEST};
constexpr std::array<unsigned, 2> kLanConnectButtons{ID_LAN_PLAY, ID_LAN_COMMAND};
constexpr std::array<unsigned, 17> kEngineButtons{ID_ENGINE_SETTINGS,
                                                  ID_ENGINE_PLAYS_BLACK,
                                                  ID_ENGINE_PLAYS_RED,
                                                  ID_ENGINE_PONDER,
                                                  ID_ENGINE_ANALYSIS,
                                                  ID_ENGINE_MOVE_NOW,
                                                  S,
                                                  ID_ENGINE_THREADS_COMBO,
                                                  ID_ENGINE_SWITCH_COMBO,
                                                  ID_ENGINE_FORCE_VARIATION,
                                                  ID_ENGINE_MANAGER,
                                                  S,
                                                  ID_VIEW_ROTATE,
                                                  ID_BOARD_NEXT_BACKGROUND,
                                                  ID_BOARD_NEXT_PICTURE,
                                                  S,
                                                  ID_ENGINE_COMMAND_COMBO};
constexpr std::array<unsigned, 18> kLeagueButtons{ID_FILE_NEW,
                                                  ID_VIEW_ROTATE,
                                                  ID_BOARD_NEXT_BACKGROUND,
                                                  ID_BOARD_NEXT_PICTURE,
                                                  S,
                                                  ID_ENGINE_PLAYS_BLACK,
                                                  ID_ENGINE_PLAYS_RED,
                                                  ID_ENGINE_PONDER,
                                                  ID_ENGINE_ANALYSIS,
                                                  ID_ENGINE_MOVE_NOW,
                                                  ID_ENGINE_FORCE_VARIATION,
                                                  S,
                                                  ID_ENGINE_MANAGER,
                                                  ID_LEAGUE_NEW_REQUEST,
                                                  ID_LEAGUE_RESUME_REQUEST,
                                                  ID_LEAGUE_PAUSE_REQUEST,
                                                  ID_LEAGUE_FORCE_DRAW,
                                                  ID_ENGINE_LOG};

constexpr std::array kToolBars{
    ToolBarSpec{"ToolBar", ID_BAR_MAIN, 128, true, kMainButtons},
    ToolBarSpec{"EditBoardBar", ID_BAR_EDIT_BOARD, 190, false, kEditBoardButtons},
    ToolBarSpec{"Connect", ID_BAR_CONNECT, 218, true, kConnectButtons},
    ToolBarSpec{"PicConnect", ID_BAR_PIC_CONNECT, 311, true, kPicConnectButtons},
    ToolBarSpec{"LanConnect", ID_BAR_LAN_CONNECT, 312, false, kLanConnectButtons},
    ToolBarSpec{"EngineBar", ID_BAR_ENGINE, 185, true, kEngineButtons},
    ToolBarSpec{"LeagueBar", ID_BAR_LEAGUE, 310, true, kLeagueButtons},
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
    ComboSpec{ID_BOOK_LIST_COMBO, "\xD2\xD1\xD1\xA1\xBF\xAA\xBE\xD6\xBF\xE2\xC1\xD0\xB1\xED", false, 200, kNoItems},
    ComboSpec{ID_AUX_BOOK_LIST_COMBO, "\xD2\xD1\xD1\xA1\xB8\xA8\xBF\xE2\xC1\xD0\xB1\xED", false, 200, kNoItems},
    ComboSpec{ID_ENGINE_COMMAND_COMBO, "ENGINE CMD", true, 50, kEngineCmdItems},
    ComboSpec{ID_ENGINE_SWITCH_COMBO, "ENGINE SHIFT", false, 97, kNoItems},
    ComboSpec{ID_ENGINE_THREADS_COMBO, "ENGINE THREADS", false, 50, kNoItems},
    ComboSpec{ID_YT_COMMAND_COMBO, "YT CMD", false, 80, kOnlineCmdItems},
    ComboSpec{ID_YT_ROOM_COMBO, "YT PLACE", false, 80, kOnlinePlaceItems},
    ComboSpec{ID_YT_INPUT_COMBO, "YT CMD INPUT", true, 50, kOnlineInputItems},
    ComboSpec{ID_LAN_COMMAND, "LAN CMD", false, 80, kLanCmdItems},
    ComboSpec{ID_LINK_SCHEME_COMBO, "CONNECT PROJECT", false, 100, kNoItems},
    ComboSpec{ID_LINK_SIDE_COMBO, "CONNECT CMD", false, 80, kLinkCmdItems},
    ComboSpec{ID_DJK_RESULT_COMBO, "\xB6\xD4\xBE\xD6\xBD\xE1\xB9\xFB\xB9\xFD\xC2\xCB", false, 100, kResultFilterItems},
    ComboSpec{ID_DJK_FILTER_COMBO, "\xCA\xE4\xC8\xEB\xB9\xFD\xC2\xCB\xD7\xD6\xB4\xAE", true, 100, kFilterTextItems},
    ComboSpec{ID_DJK_NEXT_MOVE_COMBO, "\xCF\xC2\xD2\xBB\xB2\xBD\xC6\xE5\xCD\xB3\xBC\xC6", false, 250, kNoItems},
};

constexpr std::array<unsigned, 2> kBookPaneCombos{ID_BOOK_LIST_COMBO, ID_AUX_BOOK_LIST_COMBO};
constexpr std::array<unsigned, 3> kEngineBarCombos{ID_ENGINE_COMMAND_COMBO, ID_ENGINE_SWITCH_COMBO,
                                                   ID_ENGINE_THREADS_COMBO};
constexpr std::array<unsigned, 3> kConnectCombos{ID_YT_COMMAND_COMBO, ID_YT_ROOM_COMBO, ID_YT_INPUT_COMBO};
constexpr std::array<unsigned, 1> kLanCombos{ID_LAN_COMMAND};
constexpr std::array<unsigned, 2> kPicConnectCombos{ID_LINK_SCHEME_COMBO, ID_LINK_SIDE_COMBO};
constexpr std::array<unsigned, 3> kGameDbCombos{ID_DJK_RESULT_COMBO, ID_DJK_FILTER_COMBO, ID_DJK_NEXT_MOVE_COMBO};

constexpr std::array<int, kStatusPaneCount> kStatusWidths{90, 55, 70, 65, 65, 65, 130, 5000};

constexpr std::array<unsigned, 15> kPresetEngineBar{ID_ENGINE_SETTINGS,
                                                    ID_ENGINE_PLAYS_BLACK,
                                                    ID_ENGINE_PLAYS_RED,
                                                    ID_ENGINE_PONDER,
                                                    ID_ENGINE_ANALYSIS,
                                                    ID_ENGINE_MOVE_NOW,
                                                    S,
                                                    ID_ENGINE_THREADS_COMBO,
                                                    ID_ENGINE_SWITCH_COMBO,
                                                    ID_ENGINE_FORCE_VARIATION,
                                                    ID_ENGINE_MANAGER,
                                                    S,
                                                    ID_VIEW_ROTATE,
                                                    ID_BOARD_NEXT_BACKGROUND,
                                                    ID_BOARD_NEXT_PICTURE};
constexpr std::array<unsigned, 16> kPresetPicConnect{
    ID_FILE_NEW,          ID_GAME_FIRST,        ID_GAME_PREVIOUS,
    ID_GAME_NEXT,         ID_GAME_LAST,         S,
    ID_LINK_SCHEME_COMBO, ID_LINK_SIDE_COMBO,   ID_LINK_GENERIC_REQUEST,
    ID_LINK_STOP_REQUEST, ID_LINK_MANUAL_PLAY,  ID_LINK_RELAY_MOVES,
    ID_LINK_ADJUST,       ID_LINK_BLOCK_OFFERS, ID_LINK_RED_REQUEST,
    ID_LINK_BLACK_REQUEST};
constexpr std::array<unsigned, 13> kPresetConnect{ID_FILE_NEW,           ID_GAME_FIRST,       ID_GAME_PREVIOUS,
                                                  ID_GAME_NEXT,          ID_GAME_LAST,        S,
                                                  ID_YT_LOGIN_REQUEST,   ID_YT_ROOM_COMBO,    ID_LINK_MANUAL_PLAY,
                                                  ID_LINK_RELAY_MOVES,   ID_YT_COMMAND_COMBO, ID_YT_CHALLENGE_SETTINGS,
                                                  ID_YT_DOWNLOAD_RECORDS};
constexpr std::array<unsigned, 18> kPresetLanEngineBar{ID_ENGINE_SETTINGS,
                                                       ID_ENGINE_PLAYS_BLACK,
                                                       ID_ENGINE_PLAYS_RED,
                                                       ID_ENGINE_PONDER,
                                                       ID_ENGINE_ANALYSIS,
                                                       ID_ENGINE_MOVE_NOW,
                                                       S,
                                                       ID_ENGINE_THREADS_COMBO,
                                                       ID_ENGINE_SWITCH_COMBO,
                                                       ID_ENGINE_FORCE_VARIATION,
                                                       ID_ENGINE_MANAGER,
                                                       S,
                                                       ID_VIEW_ROTATE,
                                                       ID_BOARD_NEXT_BACKGROUND,
                                                       ID_BOARD_NEXT_PICTURE,
                                                       S,
                                                       ID_LAN_PLAY,
                                                       ID_LAN_COMMAND};
constexpr std::array<unsigned, 18> kPresetLeagueBar{ID_FILE_NEW,
                                                    ID_VIEW_ROTATE,
                                                    ID_BOARD_NEXT_BACKGROUND,
                                                    ID_BOARD_NEXT_PICTURE,
                                                    S,
                                                    ID_ENGINE_PLAYS_BLACK,
                                                    ID_ENGINE_PLAYS_RED,
                                                    ID_ENGINE_PONDER,
                                                    ID_ENGINE_ANALYSIS,
                                                    ID_ENGINE_MOVE_NOW,
                                                    ID_ENGINE_FORCE_VARIATION,
                                                    S,
                                                    ID_ENGINE_MANAGER,
                                                    ID_LEAGUE_NEW_REQUEST,
                                                    ID_LEAGUE_RESUME_REQUEST,
                                                    ID_LEAGUE_PAUSE_REQUEST,
                                                    ID_LEAGUE_FORCE_DRAW,
                                                    ID_ENGINE_LOG};

constexpr std::array kLinkBars{PresetBar{"EngineBar", kPresetEngineBar}, PresetBar{"PicConnect", kPresetPicConnect}};
constexpr std::array kOnlineBars{PresetBar{"EngineBar", kPresetEngineBar}, PresetBar{"Connect", kPresetConnect}};
constexpr std::array kLanBars{PresetBar{"EngineBar", kPresetLanEngineBar}};
constexpr std::array kLeagueBars{PresetBar{"LeagueBar", kPresetLeagueBar}};

constexpr std::array kPresets{
    PresetSpec{ID_LAYOUT_SCREEN_LINK, "\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF", kLinkBars},
    PresetSpec{ID_LAYOUT_ONLINE, "\xD0\xAD\xD2\xE9\xC1\xAC\xCF\xDF", kOnlineBars},
    PresetSpec{ID_LAYOUT_LAN, "\xCB\xAB\xBB\xFA\xBB\xA5\xC1\xAA", kLanBars},
    PresetSpec{ID_LAYOUT_LEAGUE, "\xD2\xFD\xC7\xE6\xC1\xAA\xC8\xFC", kLeagueBars},
};

constexpr std::array<std::pair<unsigned, const char*>, 58> kCommandTexts{{
    {ID_GAME_FIRST, "\xBB\xD8\xB5\xBD\xBF\xAA\xBE\xD6"},
    {ID_GAME_PREVIOUS, "\xBA\xF3\xCD\xCB\xD2\xBB\xB2\xBD"},
    {ID_GAME_NEXT, "\xC7\xB0\xBD\xF8\xD2\xBB\xB2\xBD"},
    {ID_GAME_LAST, "\xBB\xD8\xB5\xBD\xBD\xE1\xBE\xD6"},
    {ID_ENGINE_SETTINGS, "\xD2\xFD\xC7\xE6\xC9\xE8\xD6\xC3"},
    {ID_ENGINE_PLAYS_BLACK, "\xD2\xFD\xC7\xE6\xD6\xB4\xBA\xDA"},
    {ID_ENGINE_PLAYS_RED, "\xD2\xFD\xC7\xE6\xD6\xB4\xBA\xEC"},
    {ID_ENGINE_ANALYSIS, "\xB7\xD6\xCE\xF6\xC4\xA3\xCA\xBD"},
    {ID_ENGINE_PONDER, "\xBA\xF3\xCC\xA8\xCB\xBC\xBF\xBC"},
    {ID_ENGINE_MOVE_NOW, "\xC1\xA2\xBC\xB4\xB3\xF6\xD5\xD0"},
    {ID_EDIT_BOARD, "\xB1\xE0\xBC\xAD\xBE\xD6\xC3\xE6"},
    {ID_VIEW_CANCEL_EDIT, "\xB7\xC5\xC6\xFA\xB1\xE0\xBC\xAD"},
    {ID_EDIT_CLEAR_BOARD, "\xC7\xE5\xBF\xD5\xC6\xE5\xC5\xCC"},
    {ID_EDIT_RED_FIRST, "\xBA\xEC\xCF\xC8\xCA\xD6"},
    {ID_EDIT_BLACK_FIRST, "\xBA\xDA\xCF\xC8\xCA\xD6"},
    {ID_VIEW_ROTATE,
     "\xC6\xE5\xC5\xCC\xD0\xFD\xD7\xAA"
     "180\xA1\xE3"},
    {ID_ENGINE_LOG, "\xD2\xFD\xC7\xE6\xCD\xA8\xD1\xB6\xC8\xD5\xD6\xBE"},
    {ID_LEAGUE_NEW_REQUEST, "\xB6\xE0\xD2\xFD\xC7\xE6\xC1\xAA\xC8\xFC"},
    {ID_ENGINE_MANAGER, "\xD2\xFD\xC7\xE6\xB9\xDC\xC0\xED\xC6\xF7"},
    {ID_LEAGUE_RESUME_REQUEST, "\xBB\xD6\xB8\xB4\xC1\xAA\xC8\xFC"},
    {ID_EDIT_INITIAL_BOARD, "\xB3\xF5\xCA\xBC\xBE\xD6\xC3\xE6"},
    {ID_LEAGUE_PAUSE_REQUEST, "\xD4\xDD\xCD\xA3\xC1\xAA\xC8\xFC"},
    {ID_BOARD_NEXT_BACKGROUND, "\xB8\xFC\xBB\xBB\xB1\xB3\xBE\xB0"},
    {ID_BOARD_NEXT_PICTURE, "\xB8\xFC\xBB\xBB\xC6\xE5\xC5\xCC"},
    {ID_YT_COMMAND_COMBO, "YT CMD"},
    {ID_YT_LOGIN_REQUEST, "\xB5\xC7\xC2\xBD\xDE\xC4\xCC\xEC"},
    {ID_YT_INPUT_COMBO, "YT CMD INPUT"},
    {ID_ENGINE_COMMAND_COMBO, "ENGINE CMD"},
    {ID_YT_CHALLENGE_SETTINGS, "\xD7\xD4\xB6\xAF\xB4\xF2\xC0\xDE\xC9\xE8\xD6\xC3"},
    {ID_YT_DOWNLOAD_RECORDS, "\xDE\xC4\xCC\xEC\xC6\xE5\xC6\xD7\xCF\xC2\xD4\xD8"},
    {ID_LAN_PLAY, "\xCB\xAB\xBB\xFA\xBB\xA5\xC1\xAA\xB6\xD4\xDE\xC4"},
    {ID_LAN_COMMAND, "LAN CMD"},
    {ID_YT_ROOM_COMBO, "YT PLACE"},
    {ID_DJK_RESULT_COMBO, "\xB6\xD4\xBE\xD6\xBD\xE1\xB9\xFB\xB9\xFD\xC2\xCB"},
    {ID_DJK_FILTER_COMBO, "\xCA\xE4\xC8\xEB\xB9\xFD\xC2\xCB\xD7\xD6\xB4\xAE"},
    {ID_LINK_GENERIC_REQUEST, "\xCD\xA8\xD3\xC3\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF"},
    {ID_LINK_STOP_REQUEST, "\xB6\xCF\xBF\xAA\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF"},
    {ID_LINK_RELAY_MOVES, "\xCA\xB5\xCA\xB1\xB7\xA2\xCB\xCD\xC6\xE5\xB2\xBD/\xC6\xE5\xC5\xCC\xCD\xAC\xB2\xBD"},
    {ID_LINK_SCHEME_COMBO, "CONNECT PROJECT"},
    {ID_LINK_SIDE_COMBO, "CONNECT CMD"},
    {ID_LINK_MANUAL_PLAY, "\xC8\xCB\xBB\xFA\xC4\xA3\xCA\xBD"},
    {ID_LEAGUE_FORCE_DRAW, "\xC7\xBF\xD6\xC6\xD2\xE9\xBA\xCD"},
    {ID_LINK_BLOCK_OFFERS, "\xC6\xC1\xB1\xCE\xC7\xF3\xBA\xCD/\xBB\xDA\xC6\xE5"},
    {ID_ENGINE_SWITCH_COMBO, "ENGINE SHIFT"},
    {ID_LINK_ADJUST, "\xCA\xB5\xCA\xB1\xB5\xF7\xD5\xFB"},
    {ID_ENGINE_FORCE_VARIATION, "\xC7\xBF\xD6\xC6\xB1\xE4\xD5\xD0"},
    {ID_ENGINE_THREADS_COMBO, "ENGINE THREADS"},
    {ID_LINK_RED_REQUEST, "\xC2\xD6\xB5\xBD\xBA\xEC\xD7\xDF"},
    {ID_LINK_BLACK_REQUEST, "\xC2\xD6\xB5\xBD\xBA\xDA\xD7\xDF"},
    {ID_DJK_NEXT_MOVE_COMBO, "\xCF\xC2\xD2\xBB\xB2\xBD\xC6\xE5\xCD\xB3\xBC\xC6"},
    {ID_BOOK_LIST_COMBO, "\xD2\xD1\xD1\xA1\xBF\xAA\xBE\xD6\xBF\xE2\xC1\xD0\xB1\xED"},
    {ID_EDIT_SWAP_COLOURS, "\xBA\xEC\xBA\xDA\xBB\xA5\xBB\xBB"},
    {ID_AUX_BOOK_LIST_COMBO, "\xD2\xD1\xD1\xA1\xB8\xA8\xBF\xE2\xC1\xD0\xB1\xED"},
    {ID_FILE_NEW, "\xD0\xC2\xBD\xA8"},
    {ID_FILE_OPEN, "\xB4\xF2\xBF\xAA"},
    {ID_FILE_SAVE, "\xB1\xA3\xB4\xE6"},
    {ID_APP_ABOUT, "\xB9\xD8\xD3\xDA"},
    {ID_HELP_CHECK_UPDATE, "\xBC\xEC\xB2\xE9\xB8\xFC\xD0\xC2"},
}};

}  // namespace

std::span<const PaneSpec> Panes() { return kPanes; }

const PaneSpec* FindPane(unsigned id) {
    auto it = std::ranges::find(kPanes, id, &PaneSpec::id);
    return it == kPanes.end() ? nullptr : &*it;
}

std::span<const ToolBarSpec> ToolBars() { return kToolBars; }

const ToolBarSpec* FindToolBar(std::string_view name) {
    auto it = std::ranges::find_if(kToolBars, [name](const ToolBarSpec& bar) { return bar.name == name; });
    return it == kToolBars.end() ? nullptr : &*it;
}

const ToolBarSpec* FindToolBarByResource(unsigned resourceId) {
    auto it = std::ranges::find(kToolBars, resourceId, &ToolBarSpec::resourceId);
    return it == kToolBars.end() ? nullptr : &*it;
}

std::span<const ComboSpec> Combos() { return kCombos; }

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
