// The link's conventions: piece kinds, board comparison, the start placement, the intersection
// points, and the options every link start reads.
#include "link/link_state.h"
#include "link/link_options.h"

#include <gtest/gtest.h>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/temp_folder.h"
#include "core/fen.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace link_state_cases {

LinkBoard BoardOf(const char* fen) {
    LinkBoard board{};
    int pieceSquare[48] = {};
    int side = 0;
    EXPECT_EQ(FenToBoard(fen, board.data(), pieceSquare, &side), 1) << fen;
    return board;
}

const char kStart[] = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

TEST(LinkPieceKinds, TwinsAndPawnsOfASideAreOneKindAndKingsAndEmptyKeepTheirValue) {
    const std::pair<int, int> table[] = {
        {0, 0},   {16, 16}, {32, 32}, {17, 17}, {18, 17}, {19, 19}, {20, 19}, {21, 21}, {22, 21}, {23, 23}, {24, 23},
        {25, 25}, {26, 25}, {27, 27}, {28, 27}, {29, 27}, {30, 27}, {31, 27}, {33, 33}, {34, 33}, {35, 35}, {36, 35},
        {37, 37}, {38, 37}, {39, 39}, {40, 39}, {41, 41}, {42, 41}, {43, 43}, {44, 43}, {45, 43}, {46, 43}, {47, 43},
    };
    for (auto [id, kind] : table) EXPECT_EQ(LinkPieceKind(id), kind) << id;
}

TEST(LinkBoards, ComparedByKindOnTheNinetySquaresOnly) {
    const LinkBoard start = BoardOf(kStart);
    LinkBoard twinsSwapped = start;
    const int a0 = SquareOfIndex(81), i0 = SquareOfIndex(89);  // red's two rooks
    std::swap(twinsSwapped[a0], twinsSwapped[i0]);
    EXPECT_NE(twinsSwapped, start);
    EXPECT_TRUE(SameLinkBoards(start, twinsSwapped));

    LinkBoard offBoard = start;
    offBoard[0] = 33;
    offBoard[2 * 16 + 5] = 16;
    EXPECT_TRUE(SameLinkBoards(start, offBoard));

    LinkBoard moved = start;
    std::swap(moved[SquareOfIndex(82)], moved[SquareOfIndex(64)]);  // a knight onto the cannon
    EXPECT_FALSE(SameLinkBoards(start, moved));
}

TEST(LinkBoards, TheStartPlacementIsSeenWithEitherSideToMove) {
    EXPECT_TRUE(ShowsStartPlacement(BoardOf(kStart)));
    EXPECT_TRUE(ShowsStartPlacement(BoardOf("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b")));
    EXPECT_FALSE(ShowsStartPlacement(BoardOf("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b")));
    EXPECT_FALSE(ShowsStartPlacement(LinkBoard{}));
}

TEST(LinkPoints, IndexesRunRowByRowFromTheTopAndTurnWithBlackAtTheBottom) {
    for (int i = 0; i < 90; ++i) EXPECT_EQ(IndexOfSquare(SquareOfIndex(i)), i);
    EXPECT_EQ(SquareOfIndex(0), 3 * 16 + 3);
    EXPECT_EQ(SquareOfIndex(89), 12 * 16 + 11);

    const auto red = IntersectionPoints(40, 30, 57, 1);
    EXPECT_EQ(red[0], (platform::ScreenPoint{40, 30}));
    EXPECT_EQ(red[10], (platform::ScreenPoint{40 + 57, 30 + 57}));
    EXPECT_EQ(red[89], (platform::ScreenPoint{40 + 8 * 57, 30 + 9 * 57}));
    const auto none = IntersectionPoints(40, 30, 57, 2);
    EXPECT_EQ(none, red) << "only black at the bottom turns the points";
    const auto black = IntersectionPoints(40, 30, 57, 0);
    for (int i = 0; i < 90; ++i) EXPECT_EQ(black[i], red[89 - i]);
}

TEST(LinkOptions, EveryLinkStartReadsItsOptionsWithTheirDefaults) {
    TempFolder folder;
    SetProgramFolder(folder.path().string());
    SettingFile settings;
    LinkStartOptions defaults = ReadLinkStartOptions(settings);
    EXPECT_EQ(defaults.pollRate, 3);
    EXPECT_EQ(defaults.topWin, 1);
    EXPECT_EQ(defaults.manualPlay + defaults.keepAutoSend + defaults.newChessAsk + defaults.disableTop, 0);

    const std::pair<int, int> rates[] = {{0, 3}, {1, 5}, {2, 10}, {3, 20}, {7, 3}, {-1, 3}};
    for (auto [index, rate] : rates) {
        settings.WriteSettingInt(kLinkSection, "FrequencyIndex", index);
        EXPECT_EQ(ReadLinkStartOptions(settings).pollRate, rate) << index;
    }
    settings.WriteSettingInt(kLinkSection, "TopWin", 0);
    settings.WriteSettingInt(kLinkSection, "ManualPlay", 1);
    settings.WriteSettingInt(kLinkSection, "KeepAutoSend", 1);
    settings.WriteSettingInt(kLinkSection, "NewChessAsk", 1);
    settings.WriteSettingInt(kLinkSection, "DisableTop", 1);
    const LinkStartOptions set = ReadLinkStartOptions(settings);
    EXPECT_EQ(set.topWin, 0);
    EXPECT_EQ(set.manualPlay + set.keepAutoSend + set.newChessAsk + set.disableTop, 4);

    const std::pair<int, int> styles[] = {{-1, 0}, {0, 0}, {3, 3}, {6, 6}, {7, 0}, {9, 0}};
    for (auto [stored, style] : styles) {
        settings.WriteSettingInt(kLinkSection, "nMoveStyle", stored);
        EXPECT_EQ(ReadMoveStyle(settings), style) << stored;
    }
    SetProgramFolder("");
}

TEST(LinkState, TheResetGivesAFreshlyStartedProgramsValues) {
    g_hwndLinkTarget = 7;
    g_nSchemeCount = 4;
    g_bLinkPollBusy = 1;
    g_linkCandidates.Set(std::vector<platform::WindowHandle>(60, 9));
    EXPECT_EQ(g_linkCandidates.Get().size(), LinkCandidates::kLimit);
    g_linkBoardNow.Set(BoardOf(kStart));
    g_linkCapture.Set(cv::Mat(4, 4, CV_8UC3, cv::Scalar(1, 2, 3)));
    ResetLinkState();
    EXPECT_EQ(g_hwndLinkTarget, 0u);
    EXPECT_EQ(g_nSchemeCount, 0);
    EXPECT_EQ(g_bLinkPollBusy, 0);
    EXPECT_TRUE(g_linkCandidates.Get().empty());
    EXPECT_EQ(g_linkBoardNow.Get(), LinkBoard{});
    EXPECT_TRUE(g_linkCapture.Get().empty());
}

}  // namespace link_state_cases
}  // namespace
