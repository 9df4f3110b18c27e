// The window finder over real windows: the board fixture, a program no rule knows, and a window
// that stands for another copy of this program on the test's own Xvfb. The cross is held over the
// fixture's top-left piece until the fixture has drawn its board; the finder calibrates and reads
// the start position there, and names the scheme where a rule knows the program; where none does,
// the user names it, and the link start's search takes the window as an unidentified one.
#include <gtest/gtest.h>

#include <unistd.h>

#include "board_fixture_run.h"
#include "core/fen.h"
#include "link/conn_dialog_members.h"
#include "link/target_search.h"
#include "link/window_finder.h"
#include "platform/process_parent.h"
#include "platform/x11_windows.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace window_finder_x11_cases {

constexpr const char* kStartPlacement = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR";

class RecordingDialog : public LinkFinderDialog {
public:
    ConnDlgMembers& Members() override { return members; }
    platform::WindowHandle DialogWindow() override { return 0; }
    void SetCaption(const std::string& text) override { caption = text; }
    void InvalidatePreview() override {}
    void MembersToControls() override {}
    void PostTargetFound() override {}

    ConnDlgMembers members;
    std::string caption;
};

std::string Placement(const LinkBoard& board) {
    const std::string fen = BoardToFen(board.data(), 32);
    return fen.substr(0, fen.find(' '));
}

class WindowFinderX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
        g_connScheme.Set({});
        dialog.members.m_bFinderCapture = 1;
    }
    void TearDown() override {
        g_connScheme.Set({});
        g_nDlgBottomSide = 2;
    }
    // Moves the cross to the point until the finder reads a whole board there (the window may not
    // have painted yet).
    bool HoldUntilRead(platform::ScreenPoint at) {
        const auto end = std::chrono::steady_clock::now() + kX11Hang;
        while (std::chrono::steady_clock::now() < end) {
            finder.OnFinderMove(dialog, at);
            if (Placement(dialog.members.m_previewBoard) == kStartPlacement) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    XvfbDisplay& display = TestDisplay();
    platform::X11Windows windows{display.Name()};
    RecognitionData data;
    WindowFinder finder{{windows, data, static_cast<int>(getpid()), [] { return platform::WindowHandle{0}; },
                         platform::ParentProcessId}};
    RecordingDialog dialog;
};

TEST_F(WindowFinderX11, AnUnknownProgramsBoardIsCalibratedAndReadAtTheCursor) {
    constexpr int kPitch = 57, kOrigin = 52;
    BoardFixtureRun run;
    ASSERT_TRUE(run.Start(display.Name(), {"--at", "140,90", "--pitch", std::to_string(kPitch), "--origin",
                                           std::to_string(kOrigin) + "," + std::to_string(kOrigin)}));
    const auto geometry = windows.Geometry(run.top);
    ASSERT_TRUE(geometry);
    const platform::ScreenPoint corner{geometry->left + kOrigin, geometry->top + kOrigin};
    EXPECT_EQ(windows.WindowAt(corner), run.top);
    EXPECT_EQ(windows.Parent(run.top), 0u);

    ASSERT_TRUE(HoldUntilRead(corner)) << dialog.caption;
    // No rule knows the program: the fields hold its title and the caption its texts.
    EXPECT_EQ(dialog.members.m_strName, "Board fixture");
    EXPECT_EQ(dialog.members.m_strTitle, "Board fixture");
    EXPECT_EQ(dialog.caption, "-Board fixture-BoardFixture-BoardFixture")
        << "no lobby: the fixture was started by this program, whose windows are passed over";
    EXPECT_EQ(finder.Lobby(), 0u);
    EXPECT_EQ(g_nDlgBottomSide, 1);
    ConnScheme scheme = g_connScheme.Get().scheme;
    EXPECT_EQ(scheme.vname, "") << "the scheme keeps its name";
    EXPECT_EQ(scheme.vw, kPitch);
    EXPECT_EQ(scheme.vx, kOrigin);
    EXPECT_EQ(scheme.vy, kOrigin);

    // The user keeps the fields as the scheme's name and title: the link start's search takes the
    // window as an unidentified one, whose moves go in as synthesised clicks.
    scheme.vname = dialog.members.m_strName;
    scheme.vtitle = dialog.members.m_strTitle;
    const auto candidates = FindCandidateWindows(windows, scheme, getpid(), 0);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].window, run.top);
    EXPECT_EQ(candidates[0].codes, (LinkCodes{kPlatformUnknown, kPlatformUnknown}));
}

TEST_F(WindowFinderX11, AnotherCopyOfTheProgramIsNamedForItsRules) {
    BoardFixtureRun copy;
    ASSERT_TRUE(copy.Start(display.Name(), {"--title", "game - QORVEL(user)", "--class", "Qorvel", "--at", "200,120"}));
    const auto geometry = windows.Geometry(copy.top);
    ASSERT_TRUE(geometry);
    ASSERT_TRUE(HoldUntilRead({geometry->left + 30, geometry->top + 30})) << dialog.caption;
    EXPECT_EQ(dialog.members.m_strName, "Qorvel");
    EXPECT_EQ(dialog.members.m_strTitle, "QORVEL(");
    const ConnScheme scheme = g_connScheme.Get().scheme;
    const auto candidates = FindCandidateWindows(windows, scheme, getpid(), 0);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].window, copy.top);
    EXPECT_EQ(candidates[0].codes, (LinkCodes{kPlatformQorvel, kPlatformQorvel}));
}

// Over a board drawn in a child window the finder names the child's top-level window.
TEST_F(WindowFinderX11, TheWindowUnderTheCursorMayBeAChildOfTheProgramsWindow) {
    BoardFixtureRun run;
    ASSERT_TRUE(run.Start(display.Name(), {"--at", "300,200", "--child", "20,20"}));
    const auto geometry = windows.Geometry(run.board);
    ASSERT_TRUE(geometry);
    const platform::ScreenPoint corner{geometry->left + 30, geometry->top + 30};
    EXPECT_EQ(windows.WindowAt(corner), run.board);
    EXPECT_EQ(windows.Parent(run.board), run.top);
    finder.OnFinderMove(dialog, corner);
    EXPECT_EQ(dialog.members.m_strName, "Board fixture");
    const std::string caption = dialog.caption;
    EXPECT_EQ(caption.substr(0, caption.find('-', 1)), "-Board fixture") << caption;
    EXPECT_EQ(caption.substr(caption.rfind('-')), "-BoardFixture") << "the top-level window's class: " << caption;
}

TEST(ProcessParent, AChildsParentIsThisProgram) {
    BoardFixtureRun run;
    XvfbDisplay& display = TestDisplay();
    ASSERT_FALSE(display.Name().empty());
    ASSERT_TRUE(run.Start(display.Name(), {}));
    EXPECT_EQ(platform::ParentProcessId(run.Pid()), getpid());
    EXPECT_EQ(platform::ParentProcessId(getpid()), getppid());
    EXPECT_EQ(platform::ParentProcessId(0), 0);
    EXPECT_EQ(platform::ParentProcessId(-5), 0);
}

}  // namespace window_finder_x11_cases
}  // namespace
