// The window finder's rules as tables: the texts of the window under the cursor, its top-level
// window and the lobby window give the rule, the scheme name, the title and how the board is read.
#include "link/window_finder_rules.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/codepage.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace window_finder_rules_cases {

using A = FinderAction;

struct Window {
    const char* pointed;
    const char* rootTitle;
    const char* rootClass;
    const char* lobby;
    int width = 800;
    int height = 600;
};

FinderTexts TextsOf(const Window& w) {
    return {Gbk(w.pointed), Gbk(w.rootTitle), Gbk(w.rootClass), Gbk(w.lobby), w.width, w.height};
}

struct Expected {
    const char* rule;
    const char* name;
    const char* title;
    A action;
    int code = 0;
};

void ExpectOutcome(const std::optional<FinderOutcome>& outcome, const Expected& e) {
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->rule, e.rule);
    EXPECT_EQ(outcome->name, Gbk(e.name));
    EXPECT_EQ(outcome->title, Gbk(e.title));
    EXPECT_EQ(outcome->action, e.action);
    EXPECT_EQ(outcome->code, e.code);
    EXPECT_TRUE(outcome->copy);
}

constexpr const char* kForms = "WindowsForms10.Window.8.app.0.141b42a_r9_ad1";
constexpr const char* kQt = "Qt5QWindowIcon";

TEST(WindowFinderRules, TheFirstGroupNamesTheEmulatorsLobbyGamesAndClients) {
    const struct {
        Window window;
        Expected expected;
    } cases[] = {
        {{"Afx:1", " 无标题 - 画图 ", "MSPaintApp", ""}, {"F1", "画图D", "画图", A::Generic}},
        {{kForms, "4399模拟器 v2", kForms, ""}, {"F2", "4399模拟器", "4399模拟器", A::None}},
        {{kForms, "Bluestacks App Player", "BS2CHINAUI", ""}, {"F3", "Bluestacks模拟器", "Bluestacks", A::None}},
        {{kForms, "Bluestacks App Player", kForms, ""}, {"F3", "Bluestacks模拟器", "Bluestacks", A::None}},
        {{kForms, "x_emuctrl_y", "c_emuctrl_d", ""}, {"F4", "新浪手游助手", "emuctrl", A::None}},
        {{kQt, "天天模拟器", kQt, ""}, {"F5", "天天模拟器", "天天模拟器", A::Post}},
        {{kQt, "逍遥安卓 3.0", kQt, ""}, {"F6", "逍遥安卓模拟器", "逍遥安卓", A::None}},
        {{kQt, "夜神安卓模拟器", kQt, ""}, {"F7", "夜神安卓模拟器", "夜神安卓", A::Post}},
        {{kForms, "猩猩助手游戏版", kForms, ""}, {"F8", "猩猩助手游戏", "猩猩助手游戏", A::None}},
        {{"XXEmulatorCore", "猩猩安卓模拟器", "XXEmulatorWnd", ""},
         {"F9", "猩猩安卓模拟器", "猩猩安卓模拟器", A::None}},
        {{"XXEmulatorCore", "猩猩模拟器", "XXEmulatorWnd", ""}, {"F10", "猩猩模拟器", "猩猩模拟器", A::None}},
        {{"DirectUIContainer", "中国象棋", "DirectUIContainer", "边锋游戏大厅"},
         {"F11", "边锋游戏中国象棋", "中国象棋", A::Code, 701}},
        {{"DirectUIContainer", "中国象棋", "DirectUIContainer", "GDI+ Window"},
         {"F11", "游戏茶苑中国象棋", "中国象棋", A::Code, 701}},
        {{"DirectUIContainer", "中国象棋", "DirectUIContainer", "游戏茶苑"},
         {"F11", "游戏茶苑中国象棋", "中国象棋", A::Code, 701}},
        {{"DirectUIContainer", "中国象棋", "DirectUIContainer", ""},
         {"F11", "DirectUI中国象棋", "中国象棋", A::Code, 701}},
        {{"Internet Explorer_Server", "联众游戏中象比赛", "IEFrame", ""},
         {"F12", "联众游戏中象比赛", "联众游戏中象比赛", A::Classifier}},
        {{"UnityWndClass", " 快棋室 ", "DUIWindow", ""}, {"F13", "360开心象棋", " 快棋室 ", A::Classifier}},
        {{"Afx:00400000:b:00010011:00000006:1", "象棋", "Afx:00400000:0:00000000:00000000:1", "星空棋牌-大厅"},
         {"F14", "星空棋牌中国象棋", "象棋", A::Code, 201}},
        {{"Static", "JJ中国象棋 房间", "Afx:00400000:0:123", ""}, {"F15", "JJ中国象棋", "JJ中国象棋", A::Code, 4}},
        {{"Static", "中国象棋", "#32770", "面对面视频游戏世界"}, {"F16", "面对面中国象棋", "中国象棋", A::Code, 0}},
        {{"Static", "中国象棋", "GameMainWnd", "同城游戏中心"}, {"F17", "面对面同城游戏中心", "中国象棋", A::Generic}},
        {{"Static", "中国象棋", "GameMainWnd", "新面对面"}, {"F18", "新面对面", "中国象棋", A::Generic}},
        {{"Static", "中国象棋", "GameMainWnd", "元游大厅", 1401, 1001}, {"F19", "元游", "中国象棋", A::Code, 0}},
        // The size test is strict.
        {{"Static", "中国象棋", "GameMainWnd", "元游大厅", 1401, 1000}, {"F19", "元游(老版)", "中国象棋", A::Generic}},
        {{"Static", "中国象棋", "GameMainWnd", "元游大厅", 1400, 1200}, {"F19", "元游(老版)", "中国象棋", A::Generic}},
        {{"Static", "中国象棋", "GameMainWnd", "56同城游"}, {"F20", "56同城游", "中国象棋", A::Generic}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected.rule << " " << c.window.rootTitle << " / " << c.window.lobby);
        ExpectOutcome(FirstGroupRule(TextsOf(c.window)), c.expected);
    }
}

TEST(WindowFinderRules, FirstGroupConditionsMustAllHold) {
    const Window windows[] = {
        {"Afx:1", "画图", "Notepad", ""},                   // F1 without its class
        {"Static", "4399模拟器", kForms, ""},               // F2 with another pointed class
        {kQt, "天天", kQt, ""},                             // no emulator name
        {"Static", "中国象棋", "GameMainWnd", "某个大厅"},  // a lobby no rule knows
        {"Static", "中国象棋", "GameWnd", "元游大厅"},      // not the game's window class
        {"Afx:00400000:b:00010011:00000006:", "象棋", "Afx:00400000:0:00000000:00000000:", ""},  // F14 lobby
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.rootTitle);
        EXPECT_EQ(FirstGroupRule(TextsOf(w)), std::nullopt);
    }
}

TEST(WindowFinderRules, TheSecondGroupNamesTheClientsByTitleAndClass) {
    const struct {
        Window window;
        int pitch;
        bool start;
        Expected expected;
    } cases[] = {
        {{"Static", "[提示: 对局中]", "Afx", ""}, 51, true, {"S1", "弈天大棋盘", "[提示:", A::None}},
        {{"Static", "[提示: 对局中]", "Afx", ""}, 50, true, {"S1", "弈天小棋盘", "[提示:", A::None}},
        {{"Static", "中游 房间:12", "Afx", ""}, 0, false, {"S2", "中游", "房间:", A::None}},
        {{"Static", "3号桌", "ThunderRT6FormDC", ""}, 0, false, {"S3", "象棋大师网", "号桌", A::Code, 2}},
        {{"Static", "五分钟擂台", "ThunderRT6FormDC", ""}, 0, false, {"S4", "象棋大师网擂台", "分钟擂台", A::Code, 2}},
        {{"#32770", "中国象棋 （2）", "X", ""}, 0, false, {"S5", "联众旧版", "中国象棋 （", A::None}},
        {{"Static", "中国象棋 （2）", "X", ""}, 0, false, {"S5", "联众新版", "中国象棋 （", A::None}},
        {{"Button", " 中国象棋 （2） ", "X", ""}, 0, false, {"S5", "中国象棋 （2）", "中国象棋 （", A::None}},
        {{"Static", " 棋谱 ", "TfrmMain", ""}, 0, true, {"S6", "棋谱(标准)", "棋谱", A::None}},
        {{"Static", " 棋谱 ", "TfrmMain", ""}, 0, false, {"S6", "棋谱(非标准)", "棋谱", A::Code, 1}},
        {{"Static", "象棋Gorse 1.0", "X", ""}, 0, true, {"S7", "象棋Gorse(标准)", "象棋Gorse", A::None}},
        {{"Static", "象棋Gorse 1.0", "X", ""}, 0, false, {"S7", "象棋Gorse(非标准)", "象棋Gorse", A::Code, 1}},
        {{"Static", "中国象棋 ［香港］", "X", ""}, 0, false, {"S8", "港澳中国象棋", "中国象棋 ［", A::Code, 12}},
        {{"Qorvel", "新棋局 - QORVEL(test)", "Qorvel", ""}, 0, false, {"S9", "Qorvel", "QORVEL(", A::None}},
        {{"Static", "中国象棋", "ATL:00491860", ""}, 0, false, {"S10", "边锋中国象棋", "中国象棋", A::None}},
        {{"Static", "中国象棋", "Afx:00400000:400b:0", ""}, 0, false, {"S11", "元游", "中国象棋", A::Code, 3}},
        {{"Static", "迅雷中国象棋", "GameFrameDlg", ""},
         0,
         false,
         {"S12", "迅雷游戏中国象棋", "中国象棋", A::Code, 13}},
        {{"Static", "中国象棋", "GameFrame", ""}, 0, false, {"S13", "同城游中国象棋", "中国象棋", A::Code, 5}},
        {{"Static", "象棋", "Afx:400000:b:1", ""}, 0, false, {"S14", "新同城游中国象棋", "象棋", A::Code, 51}},
        {{"Static", "中国象棋", "Afx:00400000:0:1:01900012:00000000", ""},
         0,
         false,
         {"S15", "金游中国象棋", "中国象棋", A::None}},
        {{"Static", "JJ中国象棋-比赛", "Afx:00400000:0:1:00000000:00000000", ""},
         0,
         false,
         {"S16", "JJ中国象棋", "JJ中国象棋", A::Code, 4}},
        {{"Static", "中国象棋 v1.2", "MainWindow", ""},
         0,
         false,
         {"S17", "波克城市中国象棋", "中国象棋 v", A::Code, 9}},
        {{"Static", "迅雷中国象棋", "XLUT Skin", ""}, 0, false, {"S18", "旧迅雷中国象棋", "中国象棋", A::None}},
        {{"Static", "兵不厌诈 大风歌", "ClientFrame_CMainFrame", ""},
         0,
         false,
         {"S19", "新迅雷兵不厌诈", "兵不厌诈", A::None}},
        {{"Static", " 别的游戏 ", "ClientFrame_CMainFrame", ""}, 0, false, {"S19", "别的游戏", "别的游戏", A::None}},
        {{"Static", "张三 with 李四", "SunAwtFrame", ""},
         0,
         false,
         {"S20", "阿波罗中国象棋", " with ", A::ApolloCalibrations}},
        {{"Static", "张三 P.K 李四 & 王五", "SunAwtFrame", ""},
         0,
         false,
         {"S20", "阿波罗中国象棋", " P.K ", A::ApolloCalibrations}},
        {{"Static", "中国象棋", "WSGAME", ""}, 0, false, {"S21", "泡泡中国象棋", "中国象棋", A::Code, 11}},
        {{"Static", "象棋", "HGE__WNDCLASS", ""}, 0, false, {"S22", "移动中国象棋", "象棋", A::None}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected.rule << " " << c.window.rootTitle);
        ExpectOutcome(SecondGroupRule(TextsOf(c.window), c.pitch, c.start), c.expected);
    }
}

TEST(WindowFinderRules, ASecondRuleWhoseNameTestFailsLetsTheNextOneTry) {
    // S10 wants the title to equal 中国象棋; the next rules do not know the window.
    EXPECT_EQ(SecondGroupRule(TextsOf({"Static", "中国象棋 大厅", "ATL:00491860", ""}), 0, false), std::nullopt);
    EXPECT_EQ(SecondGroupRule(TextsOf({"Static", "对局", "ThunderRT6FormDC", ""}), 0, false), std::nullopt);
    // GameFrameDlg is not GameFrame's rule, and an unequal title is not GameFrameDlg's.
    EXPECT_EQ(SecondGroupRule(TextsOf({"Static", "中国象棋", "GameFrameDlg", ""}), 0, false)->rule, "S12");
    EXPECT_EQ(SecondGroupRule(TextsOf({"Static", "大厅", "GameFrameDlg", ""}), 0, false), std::nullopt);
    // The Java client without a marker applies but copies nothing.
    const auto java = SecondGroupRule(TextsOf({"Static", "阿波罗大厅", "SunAwtFrame", ""}), 0, false);
    ASSERT_TRUE(java.has_value());
    EXPECT_EQ(java->rule, "S20");
    EXPECT_FALSE(java->copy);
    EXPECT_EQ(java->action, A::None);
}

TEST(WindowFinderRules, AnUnknownWindowsCaptionJoinsItsTextsWithHyphens) {
    // A program no rule knows, showing the start position: neither group names it.
    const FinderTexts unknown = TextsOf({"BoardFixture", " Board fixture ", "BoardFixture", ""});
    EXPECT_EQ(FirstGroupRule(unknown), std::nullopt);
    EXPECT_EQ(SecondGroupRule(unknown, 57, true), std::nullopt);
    EXPECT_EQ(UnknownWindowCaption(unknown), "- Board fixture -BoardFixture-BoardFixture");
    EXPECT_EQ(UnknownWindowCaption(TextsOf({"Edit", "记事本", "Notepad", "大厅"})), Gbk("大厅-记事本-Edit-Notepad"));
    EXPECT_EQ(UnknownWindowCaption(TextsOf({"Edit", "记事本", "Notepad", ""})), Gbk("-记事本-Edit-Notepad"));
    EXPECT_EQ(TrimmedTitle(Gbk(" \t中国象棋\r\n ")), Gbk("中国象棋"));
    EXPECT_EQ(TrimmedTitle("  "), "");
}

}  // namespace window_finder_rules_cases
}  // namespace
