// Move input into the linked window on the fake window system: the sequence each input style and
// input code chooses, the events and synthesised input it gives, and the verification that marks
// the boards as synchronised only when the other board shows the move.
#include "link/move_input.h"

#include <gtest/gtest.h>

#include "base/shared_words.h"
#include "link_host_fakes.h"
#include "platform/fake_windows.h"
#include "platform/timings.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace move_input_cases {

using platform::MouseAction;
using platform::ScreenPoint;
using Record = platform::FakeWindows::MouseRecord;
using S = InputSequence;

constexpr const char* kStart = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
constexpr const char* kAfterH2E2 = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b";

struct ChoiceCase {
    bool customStyle;
    int style;
    int inputCode;
    bool boardChild;
    ChosenSequence expected;
};

class InputChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(InputChoice, FollowsTheStyleOrTheInputCode) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(ChooseInputSequence(c.customStyle, c.style, c.inputCode, c.boardChild), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    MoveInput, InputChoice,
    ::testing::Values(
        ChoiceCase{true, 1, 4, false, {S::SixSent, 0}}, ChoiceCase{true, 2, 4, false, {S::SixPosted, 20}},
        ChoiceCase{true, 3, 4, false, {S::InputClick, 20}}, ChoiceCase{true, 4, 4, true, {S::InputClickSlow, 20}},
        ChoiceCase{true, 5, 4, false, {S::InputDrag, 20}}, ChoiceCase{true, 6, 4, false, {S::InputDragSlow, 20}},
        // A style outside 1..6 puts nothing in; style 0 leaves it to the input code.
        ChoiceCase{true, 7, 4, false, {S::None, 0}}, ChoiceCase{true, 0, 4, false, {S::FourPosted, 20}},
        ChoiceCase{false, 3, 4, false, {S::FourPosted, 20}}, ChoiceCase{false, 0, 54, false, {S::RemoteClicks, 20}},
        ChoiceCase{false, 0, 11, false, {S::SlowSixSent, 0}},
        ChoiceCase{false, 0, 4181, false, {S::PressPauseSent, 20}},
        ChoiceCase{false, 0, 9011, false, {S::SixPosted, 20}}, ChoiceCase{false, 0, 10, false, {S::InputClick, 20}},
        ChoiceCase{false, 0, 13, false, {S::InputDrag, 20}}, ChoiceCase{false, 0, 8011, false, {S::InputClickSlow, 20}},
        ChoiceCase{false, 0, 0, false, {S::InputClickSlow, 20}}, ChoiceCase{false, 0, 1, true, {S::FourSentTimeout, 0}},
        ChoiceCase{false, 0, 8, true, {S::FourPosted, 20}}, ChoiceCase{false, 0, 14, true, {S::FourSent, 0}},
        ChoiceCase{false, 0, 16, true, {S::SixSent, 0}}, ChoiceCase{false, 0, 9, true, {S::InputClick, 20}},
        ChoiceCase{false, 0, 7011, true, {S::InputMoveSentPress, 20}},
        ChoiceCase{false, 0, 4191, true, {S::ShiftedInputClickSlow, 20}},
        ChoiceCase{false, 0, 4181, true, {S::PressPauseSent, 20}},
        ChoiceCase{false, 0, 4, true, {S::InputClickSlow, 20}}));

class MoveInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetLinkState();
        auto& timings = platform::programTimings().linkInput;
        timings.verifyFirstMs = timings.verifyNextMs = 0;
        timings.inputPausePercent = 0;
        platform::FakeWindows::Window top;
        top.title = "board";
        top.windowClass = {"board", "Board"};
        top.geometry = {100, 50, 600, 660};
        target = windows.Add(top);
        g_hwndLinkTarget = target;
        windows.MovePointer({5, 6});
        host.SetGame(START_FEN, {"h2e2"});
        g_nSyncPly = 1;
        reader.ShowFen(kStart);
    }
    void TearDown() override {
        platform::programTimings().linkInput = {};
        ResetSharedWords();
        ResetLinkState();
    }

    // The other board shows the move once the input has put `inputs` records in.
    void ShowMoveAfter(std::size_t inputs) {
        reader.beforeReading = [this, inputs] {
            if (windows.MouseLog().size() >= inputs) reader.ShowFen(kAfterH2E2);
        };
    }

    platform::FakeWindows windows;
    platform::WindowHandle target = 0;
    RecordingHost host;
    ScriptedReader reader;
    std::vector<ScreenPoint> remoteClicks;
    MoveInput input{windows, host, reader.Reader(), [this](ScreenPoint at) { remoteClicks.push_back(at); }};
    const ScreenPoint from{100 + 429, 50 + 429};
    const ScreenPoint to{100 + 258, 50 + 429};
};

TEST_F(MoveInputTest, SynthesisedClicksGoToScreenPointsAndThePointerIsPutBack) {
    g_bMove = 1;
    g_nMoveStyle = 3;
    ShowMoveAfter(6);
    input.Enter(from, to);
    const std::vector<Record> expected{{0, MouseAction::Move, from},    {0, MouseAction::Press, from},
                                       {0, MouseAction::Release, from}, {0, MouseAction::Move, to},
                                       {0, MouseAction::Press, to},     {0, MouseAction::Release, to}};
    EXPECT_EQ(windows.MouseLog(), expected);
    EXPECT_EQ(windows.PointerPosition(), (ScreenPoint{5, 6}));
    EXPECT_EQ(g_nSyncPly, 2);
    EXPECT_TRUE(SameLinkBoards(g_linkBoardNow.Get(), BoardOfFen(kAfterH2E2)));
    EXPECT_TRUE(SameLinkBoards(g_linkBoardExpected.Get(), BoardOfFen(kAfterH2E2)));
}

TEST_F(MoveInputTest, ADragHoldsTheButtonFromTheFromPointToTheToPoint) {
    g_bMove = 1;
    g_nMoveStyle = 5;
    input.Enter(from, to);
    const std::vector<Record> expected{{0, MouseAction::Move, from},
                                       {0, MouseAction::Press, from},
                                       {0, MouseAction::Move, to},
                                       {0, MouseAction::Release, to}};
    EXPECT_EQ(windows.MouseLog(), expected);
}

TEST_F(MoveInputTest, WindowEventsCarryPointsOfTheBoardChildWhenThereIsOne) {
    platform::FakeWindows::Window child;
    child.parent = target;
    child.windowClass = {"child", "Child"};
    child.geometry = {120, 80, 560, 600};
    g_hwndLinkBoard = windows.Add(child);
    g_nLinkInputCode = 16;  // six sent events to the child
    input.Enter(from, to);
    const ScreenPoint f{from.x - 120, from.y - 80}, t{to.x - 120, to.y - 80};
    const platform::WindowHandle c = g_hwndLinkBoard;
    const std::vector<Record> expected{{c, MouseAction::Move, f},    {c, MouseAction::Press, f},
                                       {c, MouseAction::Release, f}, {c, MouseAction::Move, t},
                                       {c, MouseAction::Press, t},   {c, MouseAction::Release, t}};
    EXPECT_EQ(windows.MouseLog(), expected);
}

TEST_F(MoveInputTest, AnotherCopyOfThisProgramGetsItsClickMessageAndAReleaseAtEachPoint) {
    g_nLinkInputCode = 54;
    input.Enter(from, to);
    EXPECT_EQ(remoteClicks, (std::vector<ScreenPoint>{{429, 429}, {258, 429}}));
    const std::vector<Record> expected{{target, MouseAction::Release, {429, 429}},
                                       {target, MouseAction::Release, {258, 429}}};
    EXPECT_EQ(windows.MouseLog(), expected);
}

TEST_F(MoveInputTest, TheShiftedInputAddsTheBoardChildsOffsetInsideTheTarget) {
    platform::FakeWindows::Window child;
    child.parent = target;
    child.windowClass = {"child", "Child"};
    child.geometry = {130, 90, 400, 400};
    g_hwndLinkBoard = windows.Add(child);
    g_nLinkInputCode = 4191;
    input.Enter(from, to);
    const auto log = windows.MouseLog();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].at, (ScreenPoint{from.x + 30, from.y + 40}));
    EXPECT_EQ(log[3].at, (ScreenPoint{to.x + 30, to.y + 40}));
}

TEST_F(MoveInputTest, ClientCoordinatesThatDoNotFitKeepTheirLow16Bits) {
    g_nLinkInputCode = 4;
    input.Enter({100 + 70000, 50 + 5}, to);
    EXPECT_EQ(windows.MouseLog().front().at, (ScreenPoint{70000 - 65536, 5}));
}

TEST_F(MoveInputTest, NothingIsPutInOrReadWhileTheButtonIsHeldOrANewDocumentComes) {
    windows.SetLeftButtonHeld(true);
    input.Enter(from, to);
    windows.SetLeftButtonHeld(false);
    g_bNewDocument = 1;
    input.Enter(from, to);
    EXPECT_TRUE(windows.MouseLog().empty());
    EXPECT_EQ(reader.Readings(), 0);
}

TEST_F(MoveInputTest, AStyleOutsideTheTablePutsNothingInButStillReads) {
    g_bMove = 1;
    g_nMoveStyle = 9;
    input.Enter(from, to);
    EXPECT_TRUE(windows.MouseLog().empty());
    EXPECT_EQ(reader.Readings(), 11);
}

TEST_F(MoveInputTest, ABoardThatNeverShowsTheMoveIsReadElevenTimesAndNotSynchronised) {
    g_nLinkInputCode = 4;
    input.Enter(from, to);
    EXPECT_EQ(reader.Readings(), 11);
    EXPECT_EQ(g_nSyncPly, 1);
    EXPECT_TRUE(SameLinkBoards(g_linkBoardExpected.Get(), BoardOfFen(kStart))) << "the last reading is kept";
    EXPECT_FALSE(SameLinkBoards(g_linkBoardSynced.Get(), BoardOfFen(kAfterH2E2)));
}

// The from-square still shows the cannon, and a square that is empty in the main game differs
// first: the move did not happen, and it is not taken as entered.
TEST_F(MoveInputTest, AFromSquareThatStillShowsThePieceIsNeverTakenAsEntered) {
    g_nLinkInputCode = 4;
    LinkBoard shown = BoardOfFen(kStart);
    shown[IccsToMove("e5e5") >> 8] = 43;  // a pawn misread on an empty square above the move
    reader.Show(shown);
    input.Enter(from, to);
    EXPECT_EQ(g_nSyncPly, 1);
}

TEST_F(MoveInputTest, TheMoveIsTakenWhenItsSquaresShowItThoughAnotherSquareIsMisread) {
    g_nLinkInputCode = 4;
    LinkBoard shown = BoardOfFen(kAfterH2E2);
    shown[IccsToMove("a0a0") >> 8] = 0;
    reader.Show(shown);
    input.Enter(from, to);
    EXPECT_EQ(g_nSyncPly, 2);
    EXPECT_EQ(reader.Readings(), 1);
}

TEST_F(MoveInputTest, TheFixedLayoutClientIsNotReadAndOnlyTheSynchronisedBoardFollows) {
    g_nLinkInputCode = 6;
    input.Enter(from, to);
    EXPECT_EQ(reader.Readings(), 0);
    EXPECT_EQ(g_nSyncPly, 1);
    EXPECT_TRUE(SameLinkBoards(g_linkBoardSynced.Get(), BoardOfFen(kAfterH2E2)));
}

}  // namespace move_input_cases
}  // namespace
