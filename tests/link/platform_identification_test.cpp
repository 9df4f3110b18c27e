// The identification rules as tables: class, title and scheme name of a top-level window to its
// verdict and codes, and class, texts and target of a child window to the board child's codes.
// Names are GBK bytes, as the window system hands them over.
#include "link/platform_identification.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

struct TopCase {
    const char* windowClass;
    std::string title;
    std::string name;
    TopLevelVerdict verdict;
    LinkCodes codes;
    const char* rule;
    bool largeEnough = true;
    int platformSoFar = 0;
};

void PrintTo(const TopCase& c, std::ostream* out) { *out << c.rule << " " << c.windowClass; }

class TopLevelRules : public ::testing::TestWithParam<TopCase> {};

TEST_P(TopLevelRules, DecideInOrder) {
    const TopCase& c = GetParam();
    TopLevelTexts texts;
    texts.windowClass = c.windowClass;
    texts.untrimmedClass = c.windowClass;
    texts.title = c.title;
    texts.schemeName = c.name;
    texts.largeEnough = c.largeEnough;
    texts.platformSoFar = c.platformSoFar;
    const TopLevelResult result = IdentifyTopLevel(texts);
    EXPECT_EQ(result.verdict, c.verdict);
    EXPECT_EQ(result.codes, c.codes);
    EXPECT_EQ(result.rule, c.rule);
}

using V = TopLevelVerdict;

INSTANTIATE_TEST_SUITE_P(
    Identification, TopLevelRules,
    ::testing::Values(
        TopCase{"TApplication", Gbk("中国象棋"), Gbk("元游"), V::Skip, {}, "T1"},
        TopCase{"Chrome_WidgetWin_1", "xiangqiclub.net - Chrome", Gbk("象棋俱乐部"), V::Identified, {13, 13}, "T2"},
        TopCase{"IEFrame", "CXQ - board", "CXQ", V::Identified, {13, 13}, "T2"},
        TopCase{"360se6_Frame", Gbk("联众游戏中象比赛"), Gbk("联众游戏中象比赛"), V::Identified, {8011, 8011}, "T2"},
        // A browser page that none of the three pages matches is skipped, large as it is.
        TopCase{"MozillaWindowClass", "news", "CXQ", V::Skip, {}, "T2"},
        TopCase{"Afx:00400000:b:10011:6:0", "QORVEL(user)", "Qorvel", V::Identified, {54, 54}, "T3"},
        TopCase{"Afx:00400000:b:10011:6:0", "qorvel", "Qorvel", V::Skip, {}, "T3"},
        // Another copy of this program, as X11 shows it.
        TopCase{"Qorvel", Gbk("对局 - QORVEL(user)"), "Qorvel", V::Identified, {54, 54}, "T3q"},
        TopCase{"Qorvel", "Qorvel", "Qorvel", V::Skip, {}, "T3q"},
        // A program no rule knows is unidentified, even when the scheme carries its class name.
        TopCase{"BoardFixture", "Board fixture", "BoardFixture", V::Unidentified, {}, "T35"},
        TopCase{"BoardFixture", "Board fixture", "other", V::Unidentified, {}, "T35"},
        TopCase{"Afx:00400000:0:00000000:00000000:", Gbk("象棋"), Gbk("星空棋牌中国象棋"), V::Identified, {9, 9}, "T4"},
        TopCase{"DirectUIContainer", Gbk("中国象棋"), Gbk("边锋游戏中国象棋"), V::Identified, {9, 9}, "T5"},
        TopCase{"Afx:00400000:400b:0", Gbk("中国象棋"), Gbk("元游"), V::Identified, {5, 9}, "T6"},
        // "GameFrame" is part of "GameFrameDlg": T7 decides before T11.
        TopCase{"GameFrameDlg", Gbk("中国象棋"), Gbk("同城游中国象棋"), V::Identified, {8, 8}, "T7"},
        TopCase{"Afx:400000:b:0", Gbk("象棋"), Gbk("新同城游中国象棋"), V::Identified, {8, 8}, "T8"},
        TopCase{"Afx:400000:b:0", Gbk("象棋 2"), Gbk("新同城游中国象棋"), V::Unidentified, {}, "T35"},
        TopCase{"MainWindow", Gbk("中国象棋 v2"), Gbk("波克城市中国象棋"), V::Identified, {4, 4}, "T9"},
        TopCase{"XLUT Skin", Gbk("中国象棋"), Gbk("旧迅雷中国象棋"), V::Identified, {4, 4}, "T10"},
        TopCase{"GameFrameDlg", Gbk("中国象棋"), Gbk("迅雷游戏中国象棋"), V::Identified, {15, 15}, "T11"},
        TopCase{"ClientFrame_CMainFrame", Gbk("大风歌"), Gbk("新迅雷大风歌"), V::Identified, {15, 15}, "T12"},
        TopCase{"ClientFrame_CMainFrame", Gbk("别的"), Gbk("新迅雷大风歌"), V::Skip, {}, "T12"},
        TopCase{"SunAwtFrame", "a P.K b", Gbk("阿波罗中国象棋"), V::Identified, {10, 10}, "T13"},
        TopCase{"WSGAME", Gbk("中国象棋"), Gbk("泡泡中国象棋"), V::Identified, {11, 11}, "T14"},
        TopCase{"HGE__WNDCLASS", Gbk("象棋"), Gbk("移动中国象棋"), V::Identified, {12, 12}, "T15"},
        TopCase{"#32770", Gbk("中国象棋 ［1］"), Gbk("港澳中国象棋"), V::Identified, {16, 16}, "T16"},
        TopCase{
            "WindowsForms10.Window.8.app.0", Gbk("4399模拟器"), Gbk("4399模拟器"), V::Identified, {4181, 4181}, "T17"},
        TopCase{"WindowsForms10.Window.8.app.0",
                "Bluestacks App Player",
                Gbk("Bluestacks模拟器"),
                V::Identified,
                {4182, 4182},
                "T18"},
        TopCase{"Qt5QWindowIcon", Gbk("天天模拟器"), Gbk("天天模拟器"), V::Identified, {4191, 4191}, "T19"},
        TopCase{"Qt5QWindowIcon", Gbk("逍遥安卓"), Gbk("逍遥安卓模拟器"), V::Identified, {4191, 4191}, "T20"},
        TopCase{"Qt5QWindowIcon", Gbk("夜神安卓"), Gbk("夜神安卓模拟器"), V::Identified, {4191, 4191}, "T21"},
        TopCase{"WindowsForms10.Window.8.app.0",
                Gbk("猩猩助手游戏"),
                Gbk("猩猩助手游戏"),
                V::Identified,
                {4181, 4181},
                "T22"},
        TopCase{"XXEmulatorWnd", Gbk("猩猩安卓模拟器"), Gbk("猩猩安卓模拟器"), V::Identified, {4182, 4182}, "T23"},
        TopCase{"XXEmulatorWnd", Gbk("猩猩模拟器"), Gbk("猩猩模拟器"), V::Identified, {4181, 4181}, "T24"},
        TopCase{"GameMainWnd", Gbk("中国象棋"), Gbk("面对面同城游戏中心"), V::Identified, {9011, 9011}, "T25"},
        TopCase{"GameMainWnd", Gbk("中国象棋"), Gbk("元游"), V::Identified, {5, 9011}, "T26"},
        TopCase{"GameMainWnd", Gbk("中国象棋"), Gbk("元游(老版)"), V::Identified, {9011, 9011}, "T26"},
        TopCase{"GameMainWnd", Gbk("中国象棋"), Gbk("56同城游"), V::Identified, {9011, 9011}, "T27"},
        TopCase{"GameMainWnd", Gbk("中国象棋"), Gbk("新面对面"), V::Identified, {9011, 9011}, "T28"},
        TopCase{"Other", Gbk("QQ中国象棋"), "QQ", V::Identified, {2, 2}, "T29"},
        // A record-replay window of that client is not the game: T29 passes it to T30.
        TopCase{"Other", Gbk("QQ - 打谱"), "QQ", V::Unidentified, {}, "T35"},
        TopCase{"Other", Gbk("中国象棋 （1）"), Gbk("联众新版"), V::Identified, {3, 3}, "T30"},
        TopCase{"Other", Gbk("房间:1"), Gbk("中游"), V::Identified, {14, 14}, "T31"},
        TopCase{"Other", Gbk("[提示:1]"), Gbk("弈天大棋盘"), V::Identified, {1, 1}, "T32"},
        TopCase{"TfrmMain", Gbk("象棋Gorse"), Gbk("象棋Gorse(标准)"), V::Identified, {3, 3}, "T33"},
        TopCase{"Other", "Marlow", Gbk("象棋Gorse(标准)"), V::Skip, {}, "T33"},
        TopCase{"Other", Gbk("JJ中国象棋"), Gbk("JJ中国象棋"), V::Identified, {6, 6}, "T34"},
        // Unidentified windows are candidates only while nothing has been identified in the pass.
        TopCase{"Other", "board", "generic", V::Unidentified, {}, "T35"},
        TopCase{"Other", "board", "generic", V::Skip, {}, "T35", true, 3},
        TopCase{"Other", "board", "generic", V::Skip, {}, "T35", false}),
    [](const auto& info) { return std::string(info.param.rule) + "_" + std::to_string(info.index); });

struct ChildCase {
    const char* windowClass;
    std::string text;
    std::string topTitle;
    const char* topClass;
    std::string name;
    ChildVerdict verdict;
    int code;
    const char* group;
    bool largeEnough = true;
};

void PrintTo(const ChildCase& c, std::ostream* out) { *out << c.group << " " << c.windowClass; }

class BoardChildRules : public ::testing::TestWithParam<ChildCase> {};

TEST_P(BoardChildRules, TakeOrClearTheBoardChild) {
    const ChildCase& c = GetParam();
    const ChildResult result =
        IdentifyBoardChild(ChildTexts{c.windowClass, c.text, c.topTitle, c.topClass, c.name, c.largeEnough});
    EXPECT_EQ(result.verdict, c.verdict);
    if (c.verdict != ChildVerdict::Ignore) {
        EXPECT_EQ(result.codes, (LinkCodes{c.code, c.code}));
    }
    EXPECT_EQ(result.group, c.group);
}

using C = ChildVerdict;

INSTANTIATE_TEST_SUITE_P(
    Identification, BoardChildRules,
    ::testing::Values(
        ChildCase{"Afx:00400000:b:00010011:00000006:00000000", "", "QORVEL(u)", "", "Qorvel", C::TakeChild, 54, "C1"},
        ChildCase{"Afx:00400000:b:00010011:00000006:00000000", "", Gbk("象棋"), "", Gbk("星空棋牌"), C::TakeChild, 9,
                  "C1"},
        ChildCase{"ThunderRT6PictureBoxDC", "", Gbk("3号桌"), "", Gbk("象棋大师网"), C::ClearChild, 9, "C2"},
        // "AfxWnd70u" is taken by C3 and never reaches C4.
        ChildCase{"AfxWnd70u", "", Gbk("中国象棋"), "", Gbk("迅雷"), C::Ignore, 0, "C3"},
        ChildCase{"AfxWnd70u", "", Gbk("中国象棋"), "", Gbk("金游中国象棋"), C::TakeChild, 3, "C3"},
        ChildCase{"AfxWnd70", "", Gbk("中国象棋 ［1］"), "", Gbk("港澳中国象棋"), C::TakeChild, 16, "C4"},
        ChildCase{"AfxWnd70", "", Gbk("中国象棋"), "", Gbk("迅雷"), C::TakeChild, 15, "C4"},
        ChildCase{"Afx:00400000:0:1", "", Gbk("JJ中国象棋"), "", Gbk("JJ中国象棋"), C::TakeChild, 6, "C5"},
        ChildCase{"Afx:400000:0:1", "", Gbk("QQ象棋"), "", "QQ", C::TakeChild, 2, "C6"},
        ChildCase{"AfxFrameOrView42s", "", Gbk("[提示:"), "", Gbk("弈天"), C::TakeChild, 3, "C7"},
        ChildCase{"AfxFrameOrView42", "", Gbk("[提示:"), "", Gbk("弈天"), C::TakeChild, 1, "C7"},
        ChildCase{"Edit", "", Gbk("房间:1"), "", Gbk("中游"), C::TakeChild, 14, "C8"},
        ChildCase{"Edit", "", Gbk("兵不厌诈"), "", Gbk("新迅雷兵不厌诈"), C::TakeChild, 15, "C8"},
        ChildCase{"#32770", "", Gbk("中国象棋 （2）"), "", Gbk("联众旧版"), C::TakeChild, 3, "C9"},
        ChildCase{"#32770", "", Gbk("中国象棋"), "#32770", Gbk("面对面中国象棋"), C::TakeChild, 5, "C9"},
        ChildCase{"#32770", "", Gbk("中国象棋"), "ATL:004411D8", Gbk("边锋中国象棋"), C::ClearChild, 7, "C9"},
        ChildCase{"#32770", "", Gbk("中国象棋"), "Afx:00400000:400b:1", Gbk("元游"), C::TakeChild, 5, "C9"},
        ChildCase{"#32770", "", Gbk("中国象棋"), "GameFrame", Gbk("同城游"), C::TakeChild, 8, "C9"},
        ChildCase{"#32770", "", Gbk("中国象棋"), "", Gbk("同城游"), C::Ignore, 0, "C9"},
        ChildCase{"#32770", "", Gbk("象棋"), "Afx:400000:b", Gbk("新同城游"), C::TakeChild, 8, "C9"},
        ChildCase{"Static", "", Gbk("中国象棋 （1）"), "", Gbk("联众新版"), C::TakeChild, 3, "C10"},
        ChildCase{"Static", "", Gbk("中国象棋"), "", Gbk("边锋"), C::TakeChild, 7, "C10"},
        ChildCase{"TccBoard", "", Gbk("象棋Gorse"), "", Gbk("象棋Gorse"), C::TakeChild, 3, "C11"},
        ChildCase{"WindowsForms10.Window.8.app.0", "BlueStacks Android", "Bluestacks App", "", "Bluestacks",
                  C::TakeChild, 4181, "C12"},
        ChildCase{"WindowsForms10.Window.8.app.0", "other", "Bluestacks App", "", "Bluestacks", C::Ignore, 0, "C12"},
        ChildCase{"Qt5QWindowIcon", "RenderWindowWindow", Gbk("逍遥安卓"), "", Gbk("逍遥安卓"), C::TakeChild, 4191,
                  "C13"},
        ChildCase{"XXEmulatorCore", "_xxzs", Gbk("猩猩安卓模拟器"), "", Gbk("猩猩安卓模拟器"), C::TakeChild, 4181,
                  "C14"},
        ChildCase{"DirectUIContainer", Gbk("游戏外框"), Gbk("中国象棋"), "", Gbk("游戏茶苑中国象棋"), C::TakeChild,
                  7011, "C15"},
        // Every match needs the size test; a short top title ignores the child at once.
        ChildCase{"TccBoard", "", Gbk("象棋Gorse"), "", Gbk("象棋Gorse"), C::Ignore, 0, "C11", false},
        ChildCase{"TccBoard", "", "x", "", Gbk("象棋Gorse"), C::Ignore, 0, ""}),
    [](const auto& info) {
        return std::string(info.param.group[0] ? info.param.group : "none") + "_" + std::to_string(info.index);
    });

TEST(Identification, TheSizeTestNeedsTenPitchesHighAndNineWide) {
    EXPECT_TRUE(LargeEnoughForPitch(9 * 50, 10 * 50, 50));
    EXPECT_FALSE(LargeEnoughForPitch(9 * 50 - 1, 10 * 50, 50));
    EXPECT_FALSE(LargeEnoughForPitch(9 * 50, 10 * 50 - 1, 50));
}

}  // namespace
