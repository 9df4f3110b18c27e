// Template and deep recognition on drawn boards: calibration finds the pitch and cuts the
// templates, reading matches pieces up to a pixel off the grid, the turn markers refuse a capture
// that contradicts the side to move, and captures too small for a patch read nothing.
#include "link/template_recognition.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "core/fen.h"
#include "drawn_boards.h"
#include "link/deep_recognition.h"
#include "platform/timings.h"
#include "recognition_fakes.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace template_recognition_cases {

const char kStart[] = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
constexpr int kOrigin = drawn::kColourOrigin;

cv::Mat DrawBoard(const char* fen, int pitch, int shiftX = 0, int shiftY = 0) {
    cv::Mat board = drawn::ColourBoard(fen, pitch, shiftX, shiftY);
    EXPECT_FALSE(board.empty()) << fen;
    return board;
}

std::string PlacementOf(const LinkBoard& board) {
    const std::string fen = BoardToFen(board.data(), 32);
    return fen.substr(0, fen.find(' '));
}

class TemplateRecognitionTest : public ::testing::Test {
protected:
    void SetUp() override { platform::programTimings().recognition = {0, 0}; }
    void TearDown() override {
        platform::programTimings().recognition = {};
        g_recogBoard.Set(LinkBoard{});
    }
};

TEST_F(TemplateRecognitionTest, CalibrationFindsThePitchAndReadingMatchesPiecesAPixelOff) {
    FakeBoardWindow fake(DrawBoard(kStart, 60));
    auto context = fake.Context();
    LinkBoard board{};
    int side = 2;
    ASSERT_EQ(RecognizeBoardGeneric(context, kOrigin, kOrigin, fake.window, board, true, side), ReadStatus::Read);
    const ConnScheme& scheme = fake.scheme.scheme;
    EXPECT_EQ(scheme.vw, 60);
    EXPECT_EQ(scheme.vh, 60);
    EXPECT_EQ(scheme.vr, 10);
    EXPECT_EQ(std::pair(scheme.vmt, scheme.vbt), std::pair(9011, 901));
    EXPECT_TRUE(scheme.hasTemplates);
    EXPECT_EQ(TemplateImages(scheme.templates)[3].at<cv::Vec3b>(0, 0), fake.scheme.templates[3].at<cv::Vec3b>(0, 0));
    EXPECT_EQ(PlacementOf(board), std::string(kStart).substr(0, std::string(kStart).find(' ')));

    const char* middlegame = "2bakab2/9/2n1c1n2/p3p1p1p/2p6/6P2/P1P1r3P/2N1C1N2/4A4/1RBAK1B2 w";
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 1}, {-1, 0}, {0, -1}}) {
        fake.Show(DrawBoard(middlegame, 60, dx, dy));
        side = 2;
        ASSERT_EQ(RecognizeBoardGeneric(context, kOrigin, kOrigin, fake.window, board, false, side), ReadStatus::Read);
        EXPECT_EQ(PlacementOf(board), "2bakab2/9/2n1c1n2/p3p1p1p/2p6/6P2/P1P1r3P/2N1C1N2/4A4/1RBAK1B2") << dx << dy;
        EXPECT_EQ(side, 1);
    }
}

TEST_F(TemplateRecognitionTest, FailedCalibrationShowsTheWorkingBoardAndKeepsTheScheme) {
    FakeBoardWindow fake(cv::Mat(700, 600, CV_8UC3, cv::Scalar(0, 0, 0)));
    cv::Mat noise(700, 600, CV_8UC3);
    cv::randu(noise, 0, 255);
    fake.Show(noise);
    auto context = fake.Context();
    // The last board a recogniser read.
    LinkBoard working{};
    working[0x37] = 32;
    working[0xC7] = 16;
    g_recogBoard.Set(working);
    LinkBoard board{};
    board[0x37] = 16;
    int side = 2;
    EXPECT_EQ(RecognizeBoardGeneric(context, kOrigin, kOrigin, fake.window, board, true, side), ReadStatus::NotRead);
    EXPECT_EQ(board, working);
    EXPECT_EQ(side, 2);
    EXPECT_FALSE(fake.scheme.scheme.hasTemplates);
    EXPECT_EQ(fake.scheme.scheme.vw, 0);
}

TEST_F(TemplateRecognitionTest, TurnMarkersMustAgreeWithTheSideToMove) {
    FakeBoardWindow fake(DrawBoard(kStart, 60));
    auto context = fake.Context();
    LinkBoard board{};
    int side = 2;
    ASSERT_EQ(RecognizeBoardGeneric(context, kOrigin, kOrigin, fake.window, board, true, side), ReadStatus::Read);

    const struct {
        bool upperLit, lowerLit;
        int sideOnEntry, sideToMove, ply, syncedPly;
        ReadStatus status;
    } cases[] = {
        {true, false, 1, 32, 0, 0, ReadStatus::Read},      // red at the bottom to move: upper marker
        {false, true, 1, 32, 0, 0, ReadStatus::NotRead},   // the other marker
        {false, true, 1, 32, 3, 2, ReadStatus::Read},      // one ply back black is to move
        {false, true, 0, 32, 0, 0, ReadStatus::Read},      // black at the bottom, red (top) to move
        {false, false, 1, 32, 0, 0, ReadStatus::NotRead},  // no marker lit
        {false, false, 2, 32, 0, 0, ReadStatus::Read},     // side 2 never looks
    };
    for (const auto& c : cases) {
        cv::Mat picture = DrawBoard(kStart, 60);
        if (c.upperLit) picture.at<cv::Vec3b>(106, 180) = cv::Vec3b(255, 255, 255);
        if (c.lowerLit) picture.at<cv::Vec3b>(471, 180) = cv::Vec3b(255, 255, 255);
        fake.Show(picture);
        context.turn = {c.sideToMove, c.ply};
        context.syncedPly = c.syncedPly;
        LinkBoard read{};
        read[0x20] = 5;
        side = c.sideOnEntry;
        EXPECT_EQ(RecognizeBoardGeneric(context, kOrigin, kOrigin, fake.window, read, false, side), c.status)
            << c.upperLit << c.lowerLit << c.sideOnEntry;
        if (c.status == ReadStatus::NotRead) {
            EXPECT_EQ(read[0x20], 5) << "a refused capture leaves the board";
        }
    }
}

TEST_F(TemplateRecognitionTest, CapturesTooSmallOrSchemesWithoutTemplatesReadNothing) {
    LinkBoard board{};
    int side = 2;
    {
        FakeBoardWindow fake(cv::Mat(288, 400, CV_8UC3, cv::Scalar(1, 2, 3)));
        auto context = fake.Context();
        EXPECT_EQ(RecognizeBoardGeneric(context, 40, 40, fake.window, board, true, side), ReadStatus::NotRead);
    }
    {
        // Large enough to read, too small for the lower turn marker and for most squares.
        FakeBoardWindow fake(DrawBoard(kStart, 60)(cv::Rect(0, 0, 300, 300)).clone());
        auto context = fake.Context();
        fake.scheme.scheme.vr = 10;
        EXPECT_EQ(RecognizeBoardGeneric(context, 40, 40, fake.window, board, false, side), ReadStatus::NotRead)
            << "no templates";
        fake.scheme.templates = TemplateImages(PieceTemplateSet{});
        fake.scheme.scheme.vx = fake.scheme.scheme.vy = 40;
        fake.scheme.scheme.vw = 60;
        side = 1;
        EXPECT_EQ(RecognizeBoardGeneric(context, 40, 40, fake.window, board, false, side), ReadStatus::NotRead)
            << "no marker lit on a capture that has no marker";
        side = 2;
        EXPECT_EQ(RecognizeBoardGeneric(context, 40, 40, fake.window, board, false, side), ReadStatus::Read);
        fake.scheme.scheme.vr = 11;
        EXPECT_EQ(RecognizeBoardGeneric(context, 40, 40, fake.window, board, false, side), ReadStatus::NotRead);
        EXPECT_EQ(RecognizeBoardGeneric(context, 19, 40, fake.window, board, false, side), ReadStatus::NotRead);
    }
}

TEST_F(TemplateRecognitionTest, DeepRecognitionNamesTheSchemeAndCalibratesFromOneClick) {
    for (int pitch : {50, 61, 70}) {
        FakeBoardWindow fake(DrawBoard(kStart, pitch));
        auto context = fake.Context();
        ASSERT_EQ(DeepRecognizeClick(context, fake.window, kOrigin, kOrigin), DeepRecognition::Calibrated) << pitch;
        const ConnScheme& scheme = fake.scheme.scheme;
        EXPECT_EQ(scheme.vw, pitch);
        EXPECT_EQ(std::pair(scheme.vmt, scheme.vbt), std::pair(4181, 418));
        EXPECT_EQ(scheme.vname, Gbk("4399模拟器-中国象棋"));
        EXPECT_EQ(PlacementOf(g_recogBoard.Get()), "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR");
        LinkBoard board{};
        int side = 2;
        fake.Show(DrawBoard("4k4/9/9/9/9/9/9/9/4r4/3K5 w", pitch));
        ASSERT_EQ(RecognizeBoardGeneric(context, kOrigin, kOrigin, fake.window, board, false, side), ReadStatus::Read);
        EXPECT_EQ(PlacementOf(board), "4k4/9/9/9/9/9/9/9/4r4/3K5");
    }

    // A click whose patch leaves the capture, a capture too small, a board without a pitch.
    FakeBoardWindow fake(DrawBoard(kStart, 60));
    auto context = fake.Context();
    fake.scheme.scheme.vmt = 7;
    EXPECT_EQ(DeepRecognizeClick(context, fake.window, 5, 5), DeepRecognition::NoPitch);
    EXPECT_EQ(fake.scheme.scheme.vmt, 0);
    EXPECT_EQ(DeepRecognizeClick(context, fake.window, 560, 40), DeepRecognition::NoPitch);
    FakeBoardWindow small(cv::Mat(287, 600, CV_8UC3, cv::Scalar::all(9)));
    auto smallContext = small.Context();
    EXPECT_EQ(DeepRecognizeClick(smallContext, small.window, 40, 40), DeepRecognition::CaptureFailed);
}

// A 20 x 20 patch whose channel `channel` sums to `total` over its pixels, the others 0.
cv::Mat PatchSumming(int channel, int total) {
    cv::Mat patch(20, 20, CV_8UC3, cv::Scalar::all(0));
    for (int i = 0; i < 400 && total > 0; ++i) {
        const int value = std::min(total, 200);
        patch.at<cv::Vec3b>(i / 20, i % 20)[channel] = static_cast<std::uint8_t>(value);
        total -= value;
    }
    return patch;
}

TEST(PatchThresholds, TemplatesAndCalibrationPatchesAgreeJustBelowTheirLimits) {
    const cv::Mat zero(20, 20, CV_8UC3, cv::Scalar::all(0));
    const struct {
        int channel, total;
        bool matches, agrees;
    } cases[] = {
        {0, 4799, true, true},   {0, 4800, true, false},   {1, 1199, true, true},    {1, 1200, true, false},
        {2, 1199, true, true},   {2, 1200, true, false},   {0, 11999, true, false},  {1, 11999, true, false},
        {2, 11999, true, false}, {0, 12000, false, false}, {1, 12000, false, false}, {2, 12000, false, false},
    };
    for (const auto& c : cases) {
        const cv::Mat patch = PatchSumming(c.channel, c.total);
        EXPECT_EQ(PatchMatchesTemplate(patch, zero), c.matches) << c.channel << " " << c.total;
        EXPECT_EQ(YuvPatchesAgree(patch, zero), c.agrees) << c.channel << " " << c.total;
    }
    EXPECT_FALSE(PatchMatchesTemplate(zero(cv::Rect(0, 0, 19, 20)), zero)) << "sizes differ";
}

TEST(DeepRecognitionTarget, OnlyTheEmulatorsWindowsCount) {
    const std::string cls = "WindowsForms10.Window.8.app.0.1";
    const std::string title = Gbk("4399模拟器 2.0");
    EXPECT_TRUE(IsDeepRecognitionTarget(cls, cls, title));
    EXPECT_FALSE(IsDeepRecognitionTarget("Button", cls, title));
    EXPECT_FALSE(IsDeepRecognitionTarget(cls, "Frame", title));
    EXPECT_FALSE(IsDeepRecognitionTarget(cls, cls, "Emulator"));
}

}  // namespace template_recognition_cases
}  // namespace
