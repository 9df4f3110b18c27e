// The fixed-layout client's tick: turn lights, the changed intersections between the reference
// capture and this tick's, the last move's highlights taken out, and the opponent's move handed
// over. The client is drawn from our piece strip on the fake window system.
#include "link/fixed_layout_tick.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include "base/shared_words.h"
#include "core/fen.h"
#include "drawn_boards.h"
#include "link/link_poll.h"
#include "link/platform_identification.h"
#include "link_host_fakes.h"
#include "recognition_fakes.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace fixed_layout_tick_cases {

constexpr int kVx = drawn::kFixedVx, kVy = drawn::kFixedVy, kPitch = drawn::kFixedPitch;
// The board area's corner in the window, where the link's captures start.
constexpr int kAreaX = kVx - kPitch, kAreaY = kVy - kPitch;

int Sq(const char* name) { return IccsToMove((std::string(name) + "a0").c_str()) >> 8; }

TEST(FixedLayoutTick, PointsTurnWithTheBoard) {
    struct Case {
        int point, bottom, square;
    };
    for (const Case c : {Case{0, 1, 0x33}, Case{8, 1, 0x3B}, Case{89, 1, 0xCB}, Case{0, 0, 0xCB}, Case{89, 0, 0x33},
                         Case{40, 0, 254 - SquareOfIndex(40)}}) {
        EXPECT_EQ(FixedClientSquare(c.point, c.bottom), c.square) << c.point << " bottom " << c.bottom;
    }
    const cv::Mat capture(11 * kPitch + 9, 10 * kPitch, CV_8UC3, cv::Scalar(0, 0, 0));
    EXPECT_FALSE(FixedClientPatch(capture, 0, 1)) << "off the board";
    for (int index : {0, 8, 81, 89}) {
        EXPECT_TRUE(FixedClientPatch(capture, SquareOfIndex(index), 1)) << index;
        EXPECT_TRUE(FixedClientPatch(capture, SquareOfIndex(index), 0)) << index;
    }
    EXPECT_FALSE(FixedClientPatch(cv::Mat(100, 100, CV_8UC3), SquareOfIndex(89), 1)) << "outside a small capture";
}

TEST(FixedLayoutTick, TurnLightsAreReadByTheirColourRanges) {
    struct Case {
        cv::Vec3b first, second;
        int light;
    };
    const cv::Vec3b lit(130, 238, 250), off(130, 100, 100);
    for (const Case& c :
         {Case{lit, off, 1}, Case{off, lit, 2}, Case{lit, lit, 1}, Case{off, off, 0}, Case{{115, 235, 247}, off, 1},
          Case{{158, 242, 255}, off, 1}, Case{{114, 238, 250}, off, 0}, Case{{159, 238, 250}, off, 0},
          Case{{130, 234, 250}, off, 0}, Case{{130, 243, 250}, off, 0}, Case{{130, 238, 246}, off, 0}}) {
        cv::Mat panel(200, 90, CV_8UC3, cv::Scalar(20, 20, 20));
        panel.at<cv::Vec3b>(90, 44) = c.first;
        panel.at<cv::Vec3b>(121, 44) = c.second;
        EXPECT_EQ(LitTurnLight(panel), c.light) << c.first << " " << c.second;
    }
    EXPECT_EQ(LitTurnLight(cv::Mat(100, 40, CV_8UC3)), 0);
}

TEST(FixedLayoutTick, TheLastMovesHighlightsAreTakenOutOfTheChangedPoints) {
    const int h2 = Sq("h2"), e2 = Sq("e2"), h9 = Sq("h9"), g7 = Sq("g7"), i9 = Sq("i9");
    const LinkBoard expected = BoardOfFen("rnbakabCr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C7/9/RNBAKABNR b");
    auto point = [](int square, int bottom) { return IndexOfSquare(bottom == 0 ? 254 - square : square); };
    struct Case {
        const char* name;
        int lastTo;  // the last move starts on h2
        std::vector<int> squares;
        bool manual;
        int onFrom, onTo;  // good matches on the last move's squares
        std::vector<int> left;
    };
    const std::vector<Case> cases{
        {"four: both highlights out", e2, {h2, e2, h9, g7}, false, 0, 0, {h9, g7}},
        {"four without the highlights stay",
         e2,
         {Sq("a0"), Sq("a1"), h9, g7},
         false,
         0,
         0,
         {Sq("a0"), Sq("a1"), h9, g7}},
        {"three, two others: a highlight out", e2, {h2, h9, g7}, false, 0, 0, {h9, g7}},
        {"three, the capture shown on the last destination", h9, {h2, h9, i9}, false, 3, 40, {h9, i9}},
        {"three, the capture shown on the last origin", h9, {h2, h9, i9}, false, 40, 3, {h2, i9}},
        {"three, matches too weak: unchanged", h9, {h2, h9, i9}, false, 15, 12, {h2, h9, i9}},
        {"three, manual: the waiting side's square out", h9, {i9, g7, Sq("i0")}, true, 0, 0, {i9, g7}},
        {"two stay", e2, {h9, g7}, false, 0, 0, {h9, g7}},
    };
    for (int bottom : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", bottom " << bottom);
            std::vector<int> points;
            for (int square : c.squares) points.push_back(point(square, bottom));
            std::sort(points.begin(), points.end());
            ChangedPointsContext context{
                bottom, h2, c.lastTo, SIDE_BLACK, c.manual, &expected, [&](int square, int piece) {
                    EXPECT_EQ(piece, expected[i9]);
                    return square == h2 ? c.onFrom : c.onTo;
                }};
            std::vector<int> left;
            for (int p : ResolveChangedPoints(points, context)) left.push_back(FixedClientSquare(p, bottom));
            std::vector<int> want = c.left;
            std::sort(left.begin(), left.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(left, want);
        }
    }
}

// The whole tick through the poll, against a drawn client in a fake window.
class FixedLayoutPoll : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetLinkState();
        strip = cv::imread(drawn::ResFolder() + "fixed_layout_pieces.png", cv::IMREAD_COLOR);
        ASSERT_FALSE(strip.empty());
        templates = FixedLayoutTemplates::FromStrip(strip);
        ASSERT_NE(templates, nullptr);
        ConnScheme scheme;
        scheme.vx = kVx;
        scheme.vy = kVy;
        scheme.vw = kPitch;
        g_connScheme.Set(scheme);
        g_nLinkPlatform = kPlatformFixedLayout;
        g_nLinkInputCode = kPlatformFixedLayout;
        g_bLinkActive = 1;
        g_bRelayMoves = 1;
        g_nLinkSide = 1;
    }
    void TearDown() override {
        ResetSharedWords();
        ResetLinkState();
    }

    struct Picture {
        std::vector<const char*> moves;
        int light = 0;
        std::vector<int> highlighted{};       // squares the client marks
        const char* blackKnightOn = nullptr;  // a square drawn with a black knight, whatever stands there
    };

    cv::Mat Draw(const Picture& picture) {
        RecordingHost game;
        game.SetGame(START_FEN, picture.moves);
        LinkBoard board = game.Game().BoardCopy();
        if (picture.blackKnightOn) board[Sq(picture.blackKnightOn)] = 21;
        cv::Mat client = drawn::FixedLayoutClient(strip, BoardToFen(board.data(), SIDE_RED), g_nLinkSide == 0);
        for (int square : picture.highlighted) {
            const int index = IndexOfSquare(g_nLinkSide == 0 ? 254 - square : square);
            const cv::Rect patch(kAreaX + index % 9 * kPitch + 43, kAreaY + index / 9 * kPitch + 45, 32, 32);
            cv::rectangle(client, patch, cv::Scalar(40, 40, 220), 4);
            cv::line(client, patch.tl(), patch.br(), cv::Scalar(40, 40, 220), 3);
        }
        const cv::Vec3b lit(130, 238, 250), off(60, 60, 60);
        client.at<cv::Vec3b>(250 + 90, 60 + 44) = picture.light == 1 ? lit : off;
        client.at<cv::Vec3b>(250 + 121, 60 + 44) = picture.light == 2 ? lit : off;
        return client;
    }

    // The link synchronised on the main game's moves, the client's picture then the reference.
    void SyncedOn(const std::vector<const char*>& moves, const Picture& shown) {
        host.SetGame(START_FEN, moves);
        const MainGameView game = host.Game();
        g_nSyncPly = game.ply;
        g_linkBoardExpected.Set(game.BoardCopy());
        g_linkBoardSynced.Set(game.BoardCopy());
        window = std::make_unique<FakeBoardWindow>(Draw(shown));
        g_hwndLinkTarget = window->window;
        g_linkCapture.Set(AreaOf(Draw(shown)));
    }

    void Show(const Picture& picture) { window->Show(Draw(picture)); }

    static cv::Mat AreaOf(const cv::Mat& client) {
        return client(cv::Rect(kAreaX, kAreaY, 10 * kPitch, 11 * kPitch + 9)).clone();
    }

    std::vector<RecordingHost::Pending> Tick() {
        host.ClearRecords();
        LinkPoll poll({window->windows, host, reader.Reader(), nullptr, 0, templates});
        poll.Tick();
        return host.PendingMoves();
    }

    using P = RecordingHost::Pending;
    cv::Mat strip;
    std::shared_ptr<const FixedLayoutTemplates> templates;
    std::unique_ptr<FakeBoardWindow> window;
    RecordingHost host;
    ScriptedReader reader;
};

TEST_F(FixedLayoutPoll, TheOpponentsMoveIsHandedOverWhenTheRightLightShows) {
    SyncedOn({"h2e2"}, {{"h2e2"}, 1});
    Show({{"h2e2", "h9g7"}, 1});
    EXPECT_TRUE(Tick().empty()) << "the light of the engine's own turn";
    Show({{"h2e2", "h9g7"}, 0});
    EXPECT_TRUE(Tick().empty()) << "no light";
    const cv::Mat reference = g_linkCapture.Get();
    Show({{"h2e2", "h9g7"}, 2});
    EXPECT_EQ(Tick(), (std::vector<P>{{Move("h9g7"), 1}}));
    EXPECT_EQ(g_bLinkMovePending, 1);
    EXPECT_EQ(reader.Readings(), 0) << "the client is never read square by square";
    EXPECT_GT(cv::norm(g_linkCapture.Get(), reference, cv::NORM_L1), 0) << "the reference follows the move";
    EXPECT_EQ(g_connScheme.Get().scheme.vr, 16);
}

TEST_F(FixedLayoutPoll, TheEnginesHighlightsVanishingWithTheOpponentsMoveAreIgnored) {
    SyncedOn({"h2e2"}, {{"h2e2"}, 1, {Sq("h2"), Sq("e2")}});
    Show({{"h2e2", "h9g7"}, 2});
    EXPECT_EQ(Tick(), (std::vector<P>{{Move("h9g7"), 1}}));
}

TEST_F(FixedLayoutPoll, ACaptureOfTheEnginesLastMovedPieceIsResolvedByTheTemplates) {
    SyncedOn({"h2h9"}, {{"h2h9"}, 1, {Sq("h2"), Sq("h9")}});
    Show({{"h2h9", "i9h9"}, 2});
    EXPECT_EQ(Tick(), (std::vector<P>{{Move("i9h9"), 1}}));
}

TEST_F(FixedLayoutPoll, BlackAtTheBottomTurnsThePointsAndPatches) {
    g_nLinkSide = 0;
    SyncedOn({}, {{}, 1});
    Show({{"h2e2"}, 2});
    EXPECT_EQ(Tick(), (std::vector<P>{{Move("h2e2"), 1}}));
}

TEST_F(FixedLayoutPoll, AClickedEngineMoveWaitsForTheFirstLight) {
    // The engine's move was clicked into the client; the main game is synchronised past it.
    SyncedOn({"h2e2"}, {{}, 2});
    g_bLinkMoveClicked = 1;
    Show({{"h2e2"}, 2});
    EXPECT_TRUE(Tick().empty());
    EXPECT_EQ(g_bLinkMoveClicked, 1);
    // Its squares are greyed in the reference, so they count as the last move's highlights.
    const cv::Mat reference = g_linkCapture.Get();
    const auto patch = FixedClientPatch(reference, Sq("h2"), 1);
    ASSERT_TRUE(patch);
    EXPECT_EQ(cv::countNonZero(patch->reshape(1) != 50), 0);
    Show({{"h2e2"}, 1});
    EXPECT_TRUE(Tick().empty());
    EXPECT_EQ(g_bLinkMoveClicked, 0) << "the first light shows the move was taken";
    Show({{"h2e2", "h9g7"}, 2});
    EXPECT_EQ(Tick(), (std::vector<P>{{Move("h9g7"), 1}}));
}

TEST_F(FixedLayoutPoll, UntrustedOrImpossibleChangesAreNotHandedOver) {
    // Black has lost a knight, so a second one can be drawn where the rook went.
    SyncedOn({"h2h9"}, {{"h2h9"}, 1});
    Show({{"h2h9", "i9i8"}, 2, {}, "i8"});
    EXPECT_TRUE(Tick().empty()) << "the destination does not show the moving piece";
    Show({{"h2h9", "i9i8"}, 2});
    EXPECT_EQ(Tick(), (std::vector<P>{{Move("i9i8"), 1}}));
    g_bLinkMovePending = 0;
    SyncedOn({"h2e2"}, {{"h2e2"}, 1});
    Show({{"h2e2", "h9g7", "h0g2"}, 2});
    EXPECT_TRUE(Tick().empty()) << "four squares of two moves";
    Show({{"h2e2"}, 2});
    EXPECT_TRUE(Tick().empty()) << "nothing changed";
}

TEST_F(FixedLayoutPoll, AMainGameAheadOfTheSynchronisedPlyIsAskedBack) {
    SyncedOn({"h2e2"}, {{"h2e2"}, 1});
    host.PlayMove(Move("h9g7"));  // played by the main game while the client showed nothing yet
    Show({{"h2e2", "b9c7"}, 2});
    EXPECT_EQ(Tick(), (std::vector<P>{{0, 1}}));
}

}  // namespace fixed_layout_tick_cases
}  // namespace
