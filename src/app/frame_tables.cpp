#include "app/frame_tables.h"

#include <algorithm>
#include <array>
#include <utility>

namespace frame {
namespace {

using enum DockPlace;

constexpr std::array kPanes{
    PaneSpec{"CChessCurveBar", "局势", 32803, Right, 0, 120, 50, 9, true},
    PaneSpec{"CCurMoveBar", "开局库", 32800, Below, 32803, 120, 150, 0, true},
    PaneSpec{"CNVynBar", "辅库", 33118, Tab, 32800, 120, 150, 0, true},
    PaneSpec{"CHisMoveBar", "棋谱", 32801, Tab, 33118, 120, 150, 1, true},
    PaneSpec{"CNetVynBar", "云库", 33083, Tab, 32801, 120, 150, 2, true},
    PaneSpec{"CDjkBar", "对局库", 33004, Tab, 32801, 120, 150, 2, true},
    PaneSpec{"CChessMatchBar", "联赛", 32804, Tab, 32801, 120, 150, 3, false},
    PaneSpec{"CYTInfoBar", "弈天信息", 32962, Tab, 32801, 120, 150, 4, false},
    PaneSpec{"CYTTableBar", "弈天对阵表", 32998, Tab, 32962, 120, 150, 5, false},
    PaneSpec{"CEngineBar", "引擎信息", 32979, Tab, 32998, 120, 150, 6, false},
    PaneSpec{"CLanInfoBar", "联网对弈信息", 32990, Tab, 32979, 120, 150, 7, false},
    PaneSpec{"CEngineInfoBar", "思考细节", 32802, Bottom, 0, 480, 140, 8, true},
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
constexpr std::array<const char*, 11> kOnlineCmdItems{"加入",
                                                      "离开",
                                                      "同意对局",
                                                      "求和",
                                                      "仲裁",
                                                      "换边",
                                                      "申请加时",
                                                      "红卫冕分",
                                                      "黑卫冕分",
                                                      "投降",
                                                      "退出弈天"};
constexpr std::array<const char*, 12> kOnlinePlaceItems{
    "去休闲厅", "去聚义堂", "去岳阳楼",
    "去大理国", "去星海湖", "去白驼山",
    "去桃花岛", "去大京都", "去IXPA",
    "去黑龙潭", "去碧桂园", "去华山"};
constexpr std::array<const char*, 1> kOnlineInputItems{"j"};
constexpr std::array<const char*, 4> kLanCmdItems{"同意对局", "认输",
                                                  "议和", "退出"};
constexpr std::array<const char*, 4> kLinkCmdItems{
    "轮到红走", "轮到黑走", "观战(红走)",
    "观战(黑走)"};
constexpr std::array<const char*, 7> kResultFilterItems{
    "全部", "胜", "和", "负", "非胜", "非和", "非负"};
constexpr std::array<const char*, 1> kFilterTextItems{""};

constexpr std::array kCombos{
    ComboSpec{33085, "已选开局库列表", false, 200, kNoItems},
    ComboSpec{33131, "已选辅库列表", false, 200, kNoItems},
    ComboSpec{32967, "ENGINE CMD", true, 50, kEngineCmdItems},
    ComboSpec{33044, "ENGINE SHIFT", false, 97, kNoItems},
    ComboSpec{33072, "ENGINE THREADS", false, 50, kNoItems},
    ComboSpec{32957, "YT CMD", false, 80, kOnlineCmdItems},
    ComboSpec{32994, "YT PLACE", false, 80, kOnlinePlaceItems},
    ComboSpec{32961, "YT CMD INPUT", true, 50, kOnlineInputItems},
    ComboSpec{32988, "LAN CMD", false, 80, kLanCmdItems},
    ComboSpec{33035, "CONNECT PROJECT", false, 100, kNoItems},
    ComboSpec{33036, "CONNECT CMD", false, 80, kLinkCmdItems},
    ComboSpec{33005, "对局结果过滤", false, 100, kResultFilterItems},
    ComboSpec{33006, "输入过滤字串", true, 100, kFilterTextItems},
    ComboSpec{33079, "下一步棋统计", false, 250, kNoItems},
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
    PresetSpec{33051, "图形连线", kLinkBars},
    PresetSpec{33052, "协议连线", kOnlineBars},
    PresetSpec{33068, "双机互联", kLanBars},
    PresetSpec{33053, "引擎联赛", kLeagueBars},
};

constexpr std::array<std::pair<unsigned, const char*>, 58> kCommandTexts{{
    {32772, "回到开局"},
    {32773, "后退一步"},
    {32774, "前进一步"},
    {32775, "回到结局"},
    {32797, "引擎设置"},
    {32798, "引擎执黑"},
    {32799, "引擎执红"},
    {32807, "分析模式"},
    {32808, "后台思考"},
    {32809, "立即出招"},
    {32810, "编辑局面"},
    {32811, "放弃编辑"},
    {32813, "清空棋盘"},
    {32814, "红先手"},
    {32815, "黑先手"},
    {32818,
     "棋盘旋转180°"},
    {32823, "引擎通讯日志"},
    {32890, "多引擎联赛"},
    {32891, "引擎管理器"},
    {32894, "恢复联赛"},
    {32895, "初始局面"},
    {32900, "暂停联赛"},
    {32906, "更换背景"},
    {32907, "更换棋盘"},
    {32957, "YT CMD"},
    {32958, "登陆弈天"},
    {32961, "YT CMD INPUT"},
    {32967, "ENGINE CMD"},
    {32972, "自动打擂设置"},
    {32977, "弈天棋谱下载"},
    {32982, "双机互联对弈"},
    {32988, "LAN CMD"},
    {32994, "YT PLACE"},
    {33005, "对局结果过滤"},
    {33006, "输入过滤字串"},
    {33031, "通用图形连线"},
    {33032, "断开图形连线"},
    {33033, "实时发送棋步/棋盘同步"},
    {33035, "CONNECT PROJECT"},
    {33036, "CONNECT CMD"},
    {33037, "人机模式"},
    {33038, "强制议和"},
    {33040, "屏蔽求和/悔棋"},
    {33044, "ENGINE SHIFT"},
    {33065, "实时调整"},
    {33069, "强制变招"},
    {33072, "ENGINE THREADS"},
    {33075, "轮到红走"},
    {33076, "轮到黑走"},
    {33079, "下一步棋统计"},
    {33085, "已选开局库列表"},
    {33111, "红黑互换"},
    {33131, "已选辅库列表"},
    {57600, "新建"},
    {57601, "打开"},
    {57603, "保存"},
    {57664, "关于"},
    {33092, "检查更新"},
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
