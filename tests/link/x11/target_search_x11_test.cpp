// The target search over real windows: board fixtures, programs no rule knows, and a window that
// stands for another copy of this program, on the test's own Xvfb.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "board_fixture_run.h"
#include "link/target_search.h"
#include "platform/x11_windows.h"

namespace {

std::vector<platform::WindowHandle> Windows(const std::vector<LinkCandidate>& candidates) {
    std::vector<platform::WindowHandle> list;
    for (const LinkCandidate& c : candidates) list.push_back(c.window);
    return list;
}

TEST(TargetSearchX11, TheFixturesAreUnidentifiedCandidatesAndTheOtherCopyIsIdentified) {
    XvfbDisplay& display = TestDisplay();
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    platform::X11Windows windows(display.Name());
    BoardFixtureRun first, second, third, small, copy;
    ASSERT_TRUE(first.Start(display.Name(), {"--title", "Board fixture 1"}));
    ASSERT_TRUE(second.Start(display.Name(), {"--title", "Board fixture 2", "--at", "300,100"}));
    ASSERT_TRUE(third.Start(display.Name(), {"--title", "Board fixture 3", "--at", "600,200", "--child", "20,20"}));
    // Too small for the scheme's pitch: no board of the scheme fits in it.
    ASSERT_TRUE(small.Start(display.Name(),
                            {"--title", "Board fixture 4", "--at", "900,600", "--pitch", "20", "--origin", "10,10"}));
    ASSERT_TRUE(copy.Start(display.Name(), {"--title", "game - QORVEL(user)", "--class", "Qorvel", "--at", "50,300"}));

    ConnScheme scheme;
    scheme.vname = "Board fixture";
    scheme.vtitle = "Board fixture";
    scheme.vw = 50;
    // Seen from the first fixture's process, its own window is no candidate.
    const auto candidates = FindCandidateWindows(windows, scheme, first.Pid(), 0);
    std::vector<platform::WindowHandle> found;
    for (const LinkCandidate& c : candidates) {
        found.push_back(c.window);
        EXPECT_EQ(c.codes, (LinkCodes{kPlatformUnknown, kPlatformUnknown}));
    }
    std::vector<platform::WindowHandle> sorted = found;
    std::sort(sorted.begin(), sorted.end());
    std::vector<platform::WindowHandle> expected{second.top, third.top};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);

    // Front first; the frontmost shows no board child, so the next one is taken.
    const auto choice = SearchLinkTarget(windows, scheme, getpid(), 0, true, nullptr);
    ASSERT_TRUE(choice);
    std::vector<platform::WindowHandle> fixtures;
    for (platform::WindowHandle w : windows.TopLevelWindows()) {
        if (w == first.top || w == second.top || w == third.top) fixtures.push_back(w);
    }
    ASSERT_EQ(fixtures.size(), 3u);
    EXPECT_EQ(Windows(choice->candidates), fixtures);
    EXPECT_EQ(choice->target, fixtures[1]);
    EXPECT_EQ(choice->board, 0u) << "the fixture's child window has no class a rule knows";
    EXPECT_EQ(choice->codes, (LinkCodes{kPlatformUnknown, kPlatformUnknown}));

    scheme.vname = "Qorvel";
    scheme.vtitle = "QORVEL(";
    const auto other = SearchLinkTarget(windows, scheme, getpid(), 0, true, nullptr);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->target, copy.top);
    EXPECT_EQ(other->codes, (LinkCodes{kPlatformQorvel, kPlatformQorvel}));
    EXPECT_EQ(other->candidates.size(), 1u);
}

}  // namespace
