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
    PaneSpec{"CChessCurveBar", "局势", ID_PANE_CURVE, Right, 0, 120, 50, 9, true},
    PaneSpec{"CCurMoveBar", "开局库", ID_PANE_BOOK, Below, ID_PANE_CURVE, 120, 150, 0, true},
    PaneSpec{"CNVynBar", "辅库", ID_PANE_AUX_BOOK, Tab, ID_PANE_BOOK, 120, 150, 0, true},
    PaneSpec{"CHisMoveBar", "棋谱", ID_PANE_HISTORY, Tab, ID_PANE_AUX_BOOK, 120, 150, 1, true},
    PaneSpec{"CNetVynBar", "云库", ID_PANE_CLOUD, Tab, ID_PANE_HISTORY, 120, 150, 2, true},
    PaneSpec{"CDjkBar", "对局库", ID_PANE_GAMEDB, Tab, ID_PANE_HISTORY, 120, 150, 2, true},
    PaneSpec{"CChessMatchBar", "联赛", ID_PANE_LEAGUE, Tab, ID_PANE_HISTORY, 120, 150, 3, false},
    PaneSpec{"CYTInfoBar", "弈天信息", ID_PANE_YT_INFO, Tab, ID_PANE_HISTORY, 120, 150, 4, false},
    PaneSpec{"CYTTableBar", "弈天对阵表", ID_PANE_YT_TABLES, Tab, ID_PANE_YT_INFO, 120, 150, 5, false},
    PaneSpec{"CEngineBar", "引擎信息", ID_PANE_ENGINE_OUTPUT, Tab, ID_PANE_YT_TABLES, 120, 150, 6, false},
    PaneSpec{"CLanInfoBar", "联网对弈信息", ID_PANE_LAN, Tab, ID_PANE_ENGINE_OUTPUT, 120, 150, 7, false},
    PaneSpec{"CEngineInfoBar", "思考细节", ID_PANE_ANALYSIS, Bottom, 0, 480, 140, 8, true},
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
constexpr std::array<const char*, 11> kOnlineCmdItems{"加入",     "离开",     "同意对局", "求和", "仲裁",    "换边",
                                                      "申请加时", "红卫冕分", "黑卫冕分", "投降", "退出弈天"};
constexpr std::array<const char*, 12> kOnlinePlaceItems{"去休闲厅", "去聚义堂", "去岳阳楼", "去大理国",
                                                        "去星海湖", "去白驼山", "去桃花岛", "去大京都",
                                                        "去IXPA",   "去黑龙潭", "去碧桂园", "去华山"};
constexpr std::array<const char*, 1> kOnlineInputItems{"j"};
constexpr std::array<const char*, 4> kLanCmdItems{"同意对局", "认输", "议和", "退出"};
constexpr std::array<const char*, 4> kLinkCmdItems{"轮到红走", "轮到黑走", "观战(红走)", "观战(黑走)"};
constexpr std::array<const char*, 7> kResultFilterItems{"全部", "胜", "和", "负", "非胜", "非和", "非负"};
constexpr std::array<const char*, 1> kFilterTextItems{""};

constexpr std::array kCombos{
    ComboSpec{ID_BOOK_LIST_COMBO, "已选开局库列表", false, 200, kNoItems},
    ComboSpec{ID_AUX_BOOK_LIST_COMBO, "已选辅库列表", false, 200, kNoItems},
    ComboSpec{ID_ENGINE_COMMAND_COMBO, "ENGINE CMD", true, 50, kEngineCmdItems},
    ComboSpec{ID_ENGINE_SWITCH_COMBO, "ENGINE SHIFT", false, 97, kNoItems},
    ComboSpec{ID_ENGINE_THREADS_COMBO, "ENGINE THREADS", false, 50, kNoItems},
    ComboSpec{ID_YT_COMMAND_COMBO, "YT CMD", false, 80, kOnlineCmdItems},
    ComboSpec{ID_YT_ROOM_COMBO, "YT PLACE", false, 80, kOnlinePlaceItems},
    ComboSpec{ID_YT_INPUT_COMBO, "YT CMD INPUT", true, 50, kOnlineInputItems},
    ComboSpec{ID_LAN_COMMAND, "LAN CMD", false, 80, kLanCmdItems},
    ComboSpec{ID_LINK_SCHEME_COMBO, "CONNECT PROJECT", false, 100, kNoItems},
    ComboSpec{ID_LINK_SIDE_COMBO, "CONNECT CMD", false, 80, kLinkCmdItems},
    ComboSpec{ID_DJK_RESULT_COMBO, "对局结果过滤", false, 100, kResultFilterItems},
    ComboSpec{ID_DJK_FILTER_COMBO, "输入过滤字串", true, 100, kFilterTextItems},
    ComboSpec{ID_DJK_NEXT_MOVE_COMBO, "下一步棋统计", false, 250, kNoItems},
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
    PresetSpec{ID_LAYOUT_SCREEN_LINK, "图形连线", kLinkBars},
    PresetSpec{ID_LAYOUT_ONLINE, "协议连线", kOnlineBars},
    PresetSpec{ID_LAYOUT_LAN, "双机互联", kLanBars},
    PresetSpec{ID_LAYOUT_LEAGUE, "引擎联赛", kLeagueBars},
};

constexpr std::array<std::pair<unsigned, const char*>, 59> kCommandTexts{{
    {ID_GAME_FIRST, "回到开局"},
    {ID_GAME_PREVIOUS, "后退一步"},
    {ID_GAME_NEXT, "前进一步"},
    {ID_GAME_LAST, "回到结局"},
    {ID_ENGINE_SETTINGS, "引擎设置"},
    {ID_ENGINE_PLAYS_BLACK, "引擎执黑"},
    {ID_ENGINE_PLAYS_RED, "引擎执红"},
    {ID_ENGINE_ANALYSIS, "分析模式"},
    {ID_ENGINE_PONDER, "后台思考"},
    {ID_ENGINE_MOVE_NOW, "立即出招"},
    {ID_EDIT_BOARD, "编辑局面"},
    {ID_VIEW_CANCEL_EDIT, "放弃编辑"},
    {ID_EDIT_CLEAR_BOARD, "清空棋盘"},
    {ID_EDIT_RED_FIRST, "红先手"},
    {ID_EDIT_BLACK_FIRST, "黑先手"},
    {ID_VIEW_ROTATE, "棋盘旋转180°"},
    {ID_ENGINE_LOG, "引擎通讯日志"},
    {ID_LEAGUE_NEW_REQUEST, "多引擎联赛"},
    {ID_ENGINE_MANAGER, "引擎管理器"},
    {ID_LEAGUE_RESUME_REQUEST, "恢复联赛"},
    {ID_EDIT_INITIAL_BOARD, "初始局面"},
    {ID_LEAGUE_PAUSE_REQUEST, "暂停联赛"},
    {ID_BOARD_NEXT_BACKGROUND, "更换背景"},
    {ID_BOARD_NEXT_PICTURE, "更换棋盘"},
    {ID_YT_COMMAND_COMBO, "YT CMD"},
    {ID_YT_LOGIN_REQUEST, "登陆弈天"},
    {ID_YT_INPUT_COMBO, "YT CMD INPUT"},
    {ID_ENGINE_COMMAND_COMBO, "ENGINE CMD"},
    {ID_YT_CHALLENGE_SETTINGS, "自动打擂设置"},
    {ID_YT_DOWNLOAD_RECORDS, "弈天棋谱下载"},
    {ID_LAN_PLAY, "双机互联对弈"},
    {ID_LAN_COMMAND, "LAN CMD"},
    {ID_YT_ROOM_COMBO, "YT PLACE"},
    {ID_DJK_RESULT_COMBO, "对局结果过滤"},
    {ID_DJK_FILTER_COMBO, "输入过滤字串"},
    {ID_PANE_GAMEDB, "对局库窗口"},
    {ID_LINK_GENERIC_REQUEST, "通用图形连线"},
    {ID_LINK_STOP_REQUEST, "断开图形连线"},
    {ID_LINK_RELAY_MOVES, "实时发送棋步/棋盘同步"},
    {ID_LINK_SCHEME_COMBO, "CONNECT PROJECT"},
    {ID_LINK_SIDE_COMBO, "CONNECT CMD"},
    {ID_LINK_MANUAL_PLAY, "人机模式"},
    {ID_LEAGUE_FORCE_DRAW, "强制议和"},
    {ID_LINK_BLOCK_OFFERS, "屏蔽求和/悔棋"},
    {ID_ENGINE_SWITCH_COMBO, "ENGINE SHIFT"},
    {ID_LINK_ADJUST, "实时调整"},
    {ID_ENGINE_FORCE_VARIATION, "强制变招"},
    {ID_ENGINE_THREADS_COMBO, "ENGINE THREADS"},
    {ID_LINK_RED_REQUEST, "轮到红走"},
    {ID_LINK_BLACK_REQUEST, "轮到黑走"},
    {ID_DJK_NEXT_MOVE_COMBO, "下一步棋统计"},
    {ID_BOOK_LIST_COMBO, "已选开局库列表"},
    {ID_EDIT_SWAP_COLOURS, "红黑互换"},
    {ID_AUX_BOOK_LIST_COMBO, "已选辅库列表"},
    {ID_FILE_NEW, "新建"},
    {ID_FILE_OPEN, "打开"},
    {ID_FILE_SAVE, "保存"},
    {ID_APP_ABOUT, "关于"},
    {ID_HELP_CHECK_UPDATE, "检查更新"},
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
