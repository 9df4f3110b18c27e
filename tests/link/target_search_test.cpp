// The target search on the fake window system: which windows are candidates, the cap of the
// candidate table, the target chosen and the codes it brings, the board child found inside it.
#include "link/target_search.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "link/link_state.h"
#include "platform/fake_windows.h"

namespace {

using platform::FakeWindows;
using platform::WindowHandle;

constexpr int kOwnProcess = 7;
const char* const kDialogClass = "#32770";
const std::string kChess = Gbk("中国象棋");
const std::string kTongcheng = Gbk("同城游中国象棋");
const std::string kTongchengYuanyou = Gbk("同城元游");

class TargetSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLinkState();
        scheme.vw = 50;
    }
    void TearDown() override { ResetLinkState(); }

    // A window in front of the others (children in front of their siblings).
    WindowHandle Add(const std::string& title, const std::string& windowClass, WindowHandle parent = 0, int width = 600,
                     int height = 700, int process = 100) {
        FakeWindows::Window w;
        w.parent = parent;
        w.title = title;
        w.windowClass = {"instance", windowClass};
        w.processId = process;
        w.geometry = {0, 0, width, height};
        return windows.Add(w);
    }

    std::vector<WindowHandle> Windows(const std::vector<LinkCandidate>& candidates) {
        std::vector<WindowHandle> list;
        for (const auto& c : candidates) list.push_back(c.window);
        return list;
    }

    FakeWindows windows;
    ConnScheme scheme;
};

TEST_F(TargetSearchTest, OwnWindowsShortTitlesAndOtherTitlesAreNoCandidates) {
    scheme.vtitle = "board";
    const WindowHandle good = Add("board one", "Other");
    Add("board own", "Other", 0, 600, 700, kOwnProcess);
    const WindowHandle frame = Add("board frame", "Other");
    Add("b", "Other");
    Add("elsewhere", "Other");
    Add(Gbk("board 边锋"), "Other");  // 边锋 in the title
    const auto candidates = FindCandidateWindows(windows, scheme, kOwnProcess, frame);
    EXPECT_EQ(Windows(candidates), std::vector<WindowHandle>{good});
}

TEST_F(TargetSearchTest, TheTableStopsAtFiftyWindows) {
    for (int i = 0; i < 60; ++i) Add("board", "Other");
    EXPECT_EQ(FindCandidateWindows(windows, scheme, kOwnProcess, 0).size(), LinkCandidates::kLimit);
}

// Two identified windows: both are candidates, front first, and the target chosen brings its own
// codes, not those of the window identified last.
TEST_F(TargetSearchTest, TheChosenTargetBringsItsOwnCodes) {
    scheme.vname = kTongchengYuanyou;
    const WindowHandle back = Add(kChess, "GameFrame");                // 同城: 8 / 8
    const WindowHandle front = Add(kChess, "Afx:00400000:400b:0001");  // 元游: 5 / 9
    const auto candidates = FindCandidateWindows(windows, scheme, kOwnProcess, 0);
    ASSERT_EQ(Windows(candidates), (std::vector<WindowHandle>{front, back}));
    EXPECT_EQ(candidates.back().codes, (LinkCodes{8, 8}));
    const auto choice = SearchLinkTarget(windows, scheme, kOwnProcess, 0, false,
                                         [&](const std::vector<WindowHandle>&) { return front; });
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->target, front);
    EXPECT_EQ(choice->codes, (LinkCodes{5, 9}));
    StoreLinkTarget(*choice);
    EXPECT_EQ(g_hwndLinkTarget, front);
    EXPECT_EQ(g_nLinkPlatform, 5);
    EXPECT_EQ(g_nLinkInputCode, 9);
    EXPECT_EQ(g_linkCandidates.Get(), (std::vector<WindowHandle>{front, back}));
}

TEST_F(TargetSearchTest, OnceAWindowIsIdentifiedLaterUnidentifiedOnesAreSkipped) {
    scheme.vname = kTongcheng;
    const WindowHandle generic = Add("other", "Other");
    const WindowHandle identified = Add(kChess, "GameFrame");
    const WindowHandle front = Add("front", "Other");
    // Front first: the generic front window comes before anything was identified.
    EXPECT_EQ(Windows(FindCandidateWindows(windows, scheme, kOwnProcess, 0)),
              (std::vector<WindowHandle>{front, identified}));
    (void)generic;
}

TEST_F(TargetSearchTest, TheLastMatchingDescendantIsTheBoardChildAndSmallOnesAreIgnored) {
    scheme.vname = kTongcheng;
    const WindowHandle top = Add(kChess, "GameFrame");
    const WindowHandle first = Add("", kDialogClass, top);
    const WindowHandle nested = Add("", kDialogClass, first);
    Add("", kDialogClass, top, 100, 100);  // too small for the pitch: ignored
    const auto child = FindBoardChild(windows, top, scheme, kOwnProcess);
    ASSERT_TRUE(child);
    // Visited: the small one (front), then `first`, then its child `nested`: the last match wins.
    EXPECT_EQ(child->window, nested);
    EXPECT_EQ(child->codes, (LinkCodes{8, 8}));
    EXPECT_NE(first, 0u);
}

TEST_F(TargetSearchTest, WithoutABoardChildTheSecondCandidateIsTried) {
    scheme.vname = kTongcheng;
    const WindowHandle second = Add(kChess, "GameFrame");
    const WindowHandle board = Add("", kDialogClass, second);
    const WindowHandle first = Add(kChess, "GameFrame");
    const auto choice = SearchLinkTarget(windows, scheme, kOwnProcess, 0, true, nullptr);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->target, second);
    EXPECT_EQ(choice->board, board);
    EXPECT_NE(first, second);
}

TEST_F(TargetSearchTest, TheChooserPicksAndACancelEndsTheSearch) {
    const WindowHandle a = Add("board a", "Other");
    const WindowHandle b = Add("board b", "Other");
    std::vector<std::vector<WindowHandle>> offered;
    auto pickA = [&](const std::vector<WindowHandle>& list) {
        offered.push_back(list);
        return a;
    };
    const auto choice = SearchLinkTarget(windows, scheme, kOwnProcess, 0, false, pickA);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->target, a);
    EXPECT_EQ(choice->board, 0u);
    // No board child: the chooser is asked again.
    EXPECT_EQ(offered, (std::vector<std::vector<WindowHandle>>{{b, a}, {b, a}}));
    EXPECT_FALSE(SearchLinkTarget(windows, scheme, kOwnProcess, 0, false,
                                  [](const std::vector<WindowHandle>&) { return WindowHandle{0}; }));
    windows.Remove(a);
    offered.clear();
    auto pickB = [&](const std::vector<WindowHandle>& list) {
        offered.push_back(list);
        return b;
    };
    const auto only = SearchLinkTarget(windows, scheme, kOwnProcess, 0, false, pickB);
    ASSERT_TRUE(only);
    EXPECT_EQ(only->target, b);
    EXPECT_EQ(offered, (std::vector<std::vector<WindowHandle>>{{b}})) << "one window: the user is asked once";
    windows.Remove(b);
    EXPECT_FALSE(SearchLinkTarget(windows, scheme, kOwnProcess, 0, true, nullptr)) << "no candidate";
}

}  // namespace
