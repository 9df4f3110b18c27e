// The identification rules as tables: class, title and scheme name of a top-level window to its
// verdict and codes, and class, texts and target of a child window to the board child's codes.
// Names are GBK bytes, as the window system hands them over.
#include "link/platform_identification.h"

#include <gtest/gtest.h>

namespace {

struct TopCase {
    const char* windowClass;
    const char* title;
    const char* name;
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
        TopCase{"TApplication",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "\xd4\xaa\xd3\xce" /*元游*/,
                V::Skip,
                {},
                "T1"},
        TopCase{"Chrome_WidgetWin_1",
                "xiangqiclub.net - Chrome",
                "\xcf\xf3\xc6\xe5\xbe\xe3\xc0\xd6\xb2\xbf" /*象棋俱乐部*/,
                V::Identified,
                {13, 13},
                "T2"},
        TopCase{"IEFrame", "CXQ - board", "CXQ", V::Identified, {13, 13}, "T2"},
        TopCase{"360se6_Frame",
                "\xc1\xaa\xd6\xda\xd3\xce\xcf\xb7\xd6\xd0\xcf\xf3\xb1\xc8\xc8\xfc" /*联众游戏中象比赛*/,
                "\xc1\xaa\xd6\xda\xd3\xce\xcf\xb7\xd6\xd0\xcf\xf3\xb1\xc8\xc8\xfc" /*联众游戏中象比赛*/,
                V::Identified,
                {8011, 8011},
                "T2"},
        // A browser page that none of the three pages matches is skipped, large as it is.
        TopCase{"MozillaWindowClass", "news", "CXQ", V::Skip, {}, "T2"},
        TopCase{"Afx:00400000:b:10011:6:0", "QORVEL(user)", "Qorvel", V::Identified, {54, 54}, "T3"},
        TopCase{"Afx:00400000:b:10011:6:0", "qorvel", "Qorvel", V::Skip, {}, "T3"},
        // Another copy of this program, as X11 shows it.
        TopCase{"Qorvel",
                "\xb6\xd4\xbe\xd6 - QORVEL(user)" /*对局 - QORVEL(user)*/,
                "Qorvel",
                V::Identified,
                {54, 54},
                "T3q"},
        TopCase{"Qorvel", "Qorvel", "Qorvel", V::Skip, {}, "T3q"},
        // A program no rule knows is unidentified, even when the scheme carries its class name.
        TopCase{"BoardFixture", "Board fixture", "BoardFixture", V::Unidentified, {}, "T35"},
        TopCase{"BoardFixture", "Board fixture", "other", V::Unidentified, {}, "T35"},
        TopCase{"Afx:00400000:0:00000000:00000000:",
                "\xcf\xf3\xc6\xe5" /*象棋*/,
                "\xd0\xc7\xbf\xd5\xc6\xe5\xc5\xc6\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*星空棋牌中国象棋*/,
                V::Identified,
                {9, 9},
                "T4"},
        TopCase{"DirectUIContainer",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "\xb1\xdf\xb7\xe6\xd3\xce\xcf\xb7\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*边锋游戏中国象棋*/,
                V::Identified,
                {9, 9},
                "T5"},
        TopCase{"Afx:00400000:400b:0",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "\xd4\xaa\xd3\xce" /*元游*/,
                V::Identified,
                {5, 9},
                "T6"},
        // "GameFrame" is part of "GameFrameDlg": T7 decides before T11.
        TopCase{"GameFrameDlg",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "\xcd\xac\xb3\xc7\xd3\xce\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*同城游中国象棋*/,
                V::Identified,
                {8, 8},
                "T7"},
        TopCase{"Afx:400000:b:0",
                "\xcf\xf3\xc6\xe5" /*象棋*/,
                "\xd0\xc2\xcd\xac\xb3\xc7\xd3\xce\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*新同城游中国象棋*/,
                V::Identified,
                {8, 8},
                "T8"},
        TopCase{"Afx:400000:b:0",
                "\xcf\xf3\xc6\xe5 2" /*象棋 2*/,
                "\xd0\xc2\xcd\xac\xb3\xc7\xd3\xce\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*新同城游中国象棋*/,
                V::Unidentified,
                {},
                "T35"},
        TopCase{"MainWindow",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 v2" /*中国象棋 v2*/,
                "\xb2\xa8\xbf\xcb\xb3\xc7\xca\xd0\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*波克城市中国象棋*/,
                V::Identified,
                {4, 4},
                "T9"},
        TopCase{"XLUT Skin",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "\xbe\xc9\xd1\xb8\xc0\xd7\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*旧迅雷中国象棋*/,
                V::Identified,
                {4, 4},
                "T10"},
        TopCase{"GameFrameDlg",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "\xd1\xb8\xc0\xd7\xd3\xce\xcf\xb7\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*迅雷游戏中国象棋*/,
                V::Identified,
                {15, 15},
                "T11"},
        TopCase{"ClientFrame_CMainFrame",
                "\xb4\xf3\xb7\xe7\xb8\xe8" /*大风歌*/,
                "\xd0\xc2\xd1\xb8\xc0\xd7\xb4\xf3\xb7\xe7\xb8\xe8" /*新迅雷大风歌*/,
                V::Identified,
                {15, 15},
                "T12"},
        TopCase{"ClientFrame_CMainFrame",
                "\xb1\xf0\xb5\xc4" /*别的*/,
                "\xd0\xc2\xd1\xb8\xc0\xd7\xb4\xf3\xb7\xe7\xb8\xe8" /*新迅雷大风歌*/,
                V::Skip,
                {},
                "T12"},
        TopCase{"SunAwtFrame",
                "a P.K b",
                "\xb0\xa2\xb2\xa8\xc2\xde\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*阿波罗中国象棋*/,
                V::Identified,
                {10, 10},
                "T13"},
        TopCase{"WSGAME",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "\xc5\xdd\xc5\xdd\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*泡泡中国象棋*/,
                V::Identified,
                {11, 11},
                "T14"},
        TopCase{"HGE__WNDCLASS",
                "\xcf\xf3\xc6\xe5" /*象棋*/,
                "\xd2\xc6\xb6\xaf\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*移动中国象棋*/,
                V::Identified,
                {12, 12},
                "T15"},
        TopCase{"#32770",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xdb"
                "1\xa3\xdd" /*中国象棋 ［1］*/,
                "\xb8\xdb\xb0\xc4\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*港澳中国象棋*/,
                V::Identified,
                {16, 16},
                "T16"},
        TopCase{"WindowsForms10.Window.8.app.0",
                "4399\xc4\xa3\xc4\xe2\xc6\xf7" /*4399模拟器*/,
                "4399\xc4\xa3\xc4\xe2\xc6\xf7" /*4399模拟器*/,
                V::Identified,
                {4181, 4181},
                "T17"},
        TopCase{"WindowsForms10.Window.8.app.0",
                "Bluestacks App Player",
                "Bluestacks\xc4\xa3\xc4\xe2\xc6\xf7" /*Bluestacks模拟器*/,
                V::Identified,
                {4182, 4182},
                "T18"},
        TopCase{"Qt5QWindowIcon",
                "\xcc\xec\xcc\xec\xc4\xa3\xc4\xe2\xc6\xf7" /*天天模拟器*/,
                "\xcc\xec\xcc\xec\xc4\xa3\xc4\xe2\xc6\xf7" /*天天模拟器*/,
                V::Identified,
                {4191, 4191},
                "T19"},
        TopCase{"Qt5QWindowIcon",
                "\xe5\xd0\xd2\xa3\xb0\xb2\xd7\xbf" /*逍遥安卓*/,
                "\xe5\xd0\xd2\xa3\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*逍遥安卓模拟器*/,
                V::Identified,
                {4191, 4191},
                "T20"},
        TopCase{"Qt5QWindowIcon",
                "\xd2\xb9\xc9\xf1\xb0\xb2\xd7\xbf" /*夜神安卓*/,
                "\xd2\xb9\xc9\xf1\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*夜神安卓模拟器*/,
                V::Identified,
                {4191, 4191},
                "T21"},
        TopCase{"WindowsForms10.Window.8.app.0",
                "\xd0\xc9\xd0\xc9\xd6\xfa\xca\xd6\xd3\xce\xcf\xb7" /*猩猩助手游戏*/,
                "\xd0\xc9\xd0\xc9\xd6\xfa\xca\xd6\xd3\xce\xcf\xb7" /*猩猩助手游戏*/,
                V::Identified,
                {4181, 4181},
                "T22"},
        TopCase{"XXEmulatorWnd",
                "\xd0\xc9\xd0\xc9\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩安卓模拟器*/,
                "\xd0\xc9\xd0\xc9\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩安卓模拟器*/,
                V::Identified,
                {4182, 4182},
                "T23"},
        TopCase{"XXEmulatorWnd",
                "\xd0\xc9\xd0\xc9\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩模拟器*/,
                "\xd0\xc9\xd0\xc9\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩模拟器*/,
                V::Identified,
                {4181, 4181},
                "T24"},
        TopCase{"GameMainWnd",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "\xc3\xe6\xb6\xd4\xc3\xe6\xcd\xac\xb3\xc7\xd3\xce\xcf\xb7\xd6\xd0\xd0\xc4" /*面对面同城游戏中心*/,
                V::Identified,
                {9011, 9011},
                "T25"},
        TopCase{"GameMainWnd",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "\xd4\xaa\xd3\xce" /*元游*/,
                V::Identified,
                {5, 9011},
                "T26"},
        TopCase{"GameMainWnd",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "\xd4\xaa\xd3\xce(\xc0\xcf\xb0\xe6)" /*元游(老版)*/,
                V::Identified,
                {9011, 9011},
                "T26"},
        TopCase{"GameMainWnd",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "56\xcd\xac\xb3\xc7\xd3\xce" /*56同城游*/,
                V::Identified,
                {9011, 9011},
                "T27"},
        TopCase{"GameMainWnd",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/,
                "\xd0\xc2\xc3\xe6\xb6\xd4\xc3\xe6" /*新面对面*/,
                V::Identified,
                {9011, 9011},
                "T28"},
        TopCase{"Other", "QQ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*QQ中国象棋*/, "QQ", V::Identified, {2, 2}, "T29"},
        // A record-replay window of that client is not the game: T29 passes it to T30.
        TopCase{"Other", "QQ - \xb4\xf2\xc6\xd7" /*QQ - 打谱*/, "QQ", V::Unidentified, {}, "T35"},
        TopCase{"Other",
                "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xa8"
                "1\xa3\xa9" /*中国象棋 （1）*/,
                "\xc1\xaa\xd6\xda\xd0\xc2\xb0\xe6" /*联众新版*/,
                V::Identified,
                {3, 3},
                "T30"},
        TopCase{"Other", "\xb7\xbf\xbc\xe4:1" /*房间:1*/, "\xd6\xd0\xd3\xce" /*中游*/, V::Identified, {14, 14}, "T31"},
        TopCase{"Other",
                "[\xcc\xe1\xca\xbe:1]" /*[提示:1]*/,
                "\xde\xc4\xcc\xec\xb4\xf3\xc6\xe5\xc5\xcc" /*弈天大棋盘*/,
                V::Identified,
                {1, 1},
                "T32"},
        TopCase{"TfrmMain",
                "\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/,
                "\xcf\xf3\xc6\xe5Gorse(\xb1\xea\xd7\xbc)" /*象棋Gorse(标准)*/,
                V::Identified,
                {3, 3},
                "T33"},
        TopCase{"Other", "Marlow", "\xcf\xf3\xc6\xe5Gorse(\xb1\xea\xd7\xbc)" /*象棋Gorse(标准)*/, V::Skip, {}, "T33"},
        TopCase{"Other",
                "JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/,
                "JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/,
                V::Identified,
                {6, 6},
                "T34"},
        // Unidentified windows are candidates only while nothing has been identified in the pass.
        TopCase{"Other", "board", "generic", V::Unidentified, {}, "T35"},
        TopCase{"Other", "board", "generic", V::Skip, {}, "T35", true, 3},
        TopCase{"Other", "board", "generic", V::Skip, {}, "T35", false}),
    [](const auto& info) { return std::string(info.param.rule) + "_" + std::to_string(info.index); });

struct ChildCase {
    const char* windowClass;
    const char* text;
    const char* topTitle;
    const char* topClass;
    const char* name;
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
        ChildCase{"Afx:00400000:b:00010011:00000006:00000000", "", "\xcf\xf3\xc6\xe5" /*象棋*/, "",
                  "\xd0\xc7\xbf\xd5\xc6\xe5\xc5\xc6" /*星空棋牌*/, C::TakeChild, 9, "C1"},
        ChildCase{"ThunderRT6PictureBoxDC", "", "3\xba\xc5\xd7\xc0" /*3号桌*/, "",
                  "\xcf\xf3\xc6\xe5\xb4\xf3\xca\xa6\xcd\xf8" /*象棋大师网*/, C::ClearChild, 9, "C2"},
        // "AfxWnd70u" is taken by C3 and never reaches C4.
        ChildCase{"AfxWnd70u", "", "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/, "", "\xd1\xb8\xc0\xd7" /*迅雷*/,
                  C::Ignore, 0, "C3"},
        ChildCase{"AfxWnd70u", "", "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/, "",
                  "\xbd\xf0\xd3\xce\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*金游中国象棋*/, C::TakeChild, 3, "C3"},
        ChildCase{"AfxWnd70", "",
                  "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xdb"
                  "1\xa3\xdd" /*中国象棋 ［1］*/,
                  "", "\xb8\xdb\xb0\xc4\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*港澳中国象棋*/, C::TakeChild, 16, "C4"},
        ChildCase{"AfxWnd70", "", "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/, "", "\xd1\xb8\xc0\xd7" /*迅雷*/,
                  C::TakeChild, 15, "C4"},
        ChildCase{"Afx:00400000:0:1", "", "JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/, "",
                  "JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/, C::TakeChild, 6, "C5"},
        ChildCase{"Afx:400000:0:1", "", "QQ\xcf\xf3\xc6\xe5" /*QQ象棋*/, "", "QQ", C::TakeChild, 2, "C6"},
        ChildCase{"AfxFrameOrView42s", "", "[\xcc\xe1\xca\xbe:" /*[提示:*/, "", "\xde\xc4\xcc\xec" /*弈天*/,
                  C::TakeChild, 3, "C7"},
        ChildCase{"AfxFrameOrView42", "", "[\xcc\xe1\xca\xbe:" /*[提示:*/, "", "\xde\xc4\xcc\xec" /*弈天*/,
                  C::TakeChild, 1, "C7"},
        ChildCase{"Edit", "", "\xb7\xbf\xbc\xe4:1" /*房间:1*/, "", "\xd6\xd0\xd3\xce" /*中游*/, C::TakeChild, 14, "C8"},
        ChildCase{"Edit", "", "\xb1\xf8\xb2\xbb\xd1\xe1\xd5\xa9" /*兵不厌诈*/, "",
                  "\xd0\xc2\xd1\xb8\xc0\xd7\xb1\xf8\xb2\xbb\xd1\xe1\xd5\xa9" /*新迅雷兵不厌诈*/, C::TakeChild, 15,
                  "C8"},
        ChildCase{"#32770", "",
                  "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xa8"
                  "2\xa3\xa9" /*中国象棋 （2）*/,
                  "", "\xc1\xaa\xd6\xda\xbe\xc9\xb0\xe6" /*联众旧版*/, C::TakeChild, 3, "C9"},
        ChildCase{"#32770", "", "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/, "#32770",
                  "\xc3\xe6\xb6\xd4\xc3\xe6\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*面对面中国象棋*/, C::TakeChild, 5, "C9"},
        ChildCase{"#32770", "", "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/, "ATL:004411D8",
                  "\xb1\xdf\xb7\xe6\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*边锋中国象棋*/, C::ClearChild, 7, "C9"},
        ChildCase{"#32770", "", "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/, "Afx:00400000:400b:1",
                  "\xd4\xaa\xd3\xce" /*元游*/, C::TakeChild, 5, "C9"},
        ChildCase{"#32770", "", "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/, "GameFrame",
                  "\xcd\xac\xb3\xc7\xd3\xce" /*同城游*/, C::TakeChild, 8, "C9"},
        ChildCase{"#32770", "", "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/, "",
                  "\xcd\xac\xb3\xc7\xd3\xce" /*同城游*/, C::Ignore, 0, "C9"},
        ChildCase{"#32770", "", "\xcf\xf3\xc6\xe5" /*象棋*/, "Afx:400000:b",
                  "\xd0\xc2\xcd\xac\xb3\xc7\xd3\xce" /*新同城游*/, C::TakeChild, 8, "C9"},
        ChildCase{"Static", "",
                  "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xa8"
                  "1\xa3\xa9" /*中国象棋 （1）*/,
                  "", "\xc1\xaa\xd6\xda\xd0\xc2\xb0\xe6" /*联众新版*/, C::TakeChild, 3, "C10"},
        ChildCase{"Static", "", "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/, "", "\xb1\xdf\xb7\xe6" /*边锋*/,
                  C::TakeChild, 7, "C10"},
        ChildCase{"TccBoard", "", "\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/, "", "\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/,
                  C::TakeChild, 3, "C11"},
        ChildCase{"WindowsForms10.Window.8.app.0", "BlueStacks Android", "Bluestacks App", "", "Bluestacks",
                  C::TakeChild, 4181, "C12"},
        ChildCase{"WindowsForms10.Window.8.app.0", "other", "Bluestacks App", "", "Bluestacks", C::Ignore, 0, "C12"},
        ChildCase{"Qt5QWindowIcon", "RenderWindowWindow", "\xe5\xd0\xd2\xa3\xb0\xb2\xd7\xbf" /*逍遥安卓*/, "",
                  "\xe5\xd0\xd2\xa3\xb0\xb2\xd7\xbf" /*逍遥安卓*/, C::TakeChild, 4191, "C13"},
        ChildCase{"XXEmulatorCore", "_xxzs",
                  "\xd0\xc9\xd0\xc9\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩安卓模拟器*/, "",
                  "\xd0\xc9\xd0\xc9\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩安卓模拟器*/, C::TakeChild, 4181,
                  "C14"},
        ChildCase{"DirectUIContainer", "\xd3\xce\xcf\xb7\xcd\xe2\xbf\xf2" /*游戏外框*/,
                  "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/, "",
                  "\xd3\xce\xcf\xb7\xb2\xe8\xd4\xb7\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*游戏茶苑中国象棋*/, C::TakeChild,
                  7011, "C15"},
        // Every match needs the size test; a short top title ignores the child at once.
        ChildCase{"TccBoard", "", "\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/, "", "\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/,
                  C::Ignore, 0, "C11", false},
        ChildCase{"TccBoard", "", "x", "", "\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/, C::Ignore, 0, ""}),
    [](const auto& info) {
        return std::string(info.param.group[0] ? info.param.group : "none") + "_" + std::to_string(info.index);
    });

TEST(Identification, TheSizeTestNeedsTenPitchesHighAndNineWide) {
    EXPECT_TRUE(LargeEnoughForPitch(9 * 50, 10 * 50, 50));
    EXPECT_FALSE(LargeEnoughForPitch(9 * 50 - 1, 10 * 50, 50));
    EXPECT_FALSE(LargeEnoughForPitch(9 * 50, 10 * 50 - 1, 50));
}

}  // namespace
