// The fixed-layout client's board, drawn from our own piece strip at its grid and pitch 57, read
// through the window system with KAZE matching: the right pieces on the right squares, either side
// at the bottom.
#include "link/fixed_layout.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include "core/fen.h"
#include "drawn_boards.h"
#include "recognition_fakes.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace fixed_layout_cases {

const std::string kStripPath = drawn::ResFolder() + "fixed_layout_pieces.png";
constexpr int kPitch = drawn::kFixedPitch;
constexpr int kVx = drawn::kFixedVx, kVy = drawn::kFixedVy;

cv::Mat DrawClient(const cv::Mat& strip, const std::string& fen, bool blackBottom) {
    cv::Mat client = drawn::FixedLayoutClient(strip, fen, blackBottom);
    EXPECT_FALSE(client.empty()) << fen;
    return client;
}

std::string Placement(const std::string& fen) { return fen.substr(0, fen.find(' ')); }

TEST(FixedLayoutBoard, ReadsOurPiecesAtTheClientsGrid) {
    const cv::Mat strip = cv::imread(kStripPath, cv::IMREAD_COLOR);
    ASSERT_FALSE(strip.empty()) << kStripPath;
    FakeBoardWindow fake(DrawClient(strip, "9/9/9/9/9/9/9/9/9/9 w", false));
    fake.data.fixedLayout = FixedLayoutTemplates::FromStrip(strip);
    ASSERT_NE(fake.data.fixedLayout, nullptr);
    fake.scheme.scheme.vx = kVx;
    fake.scheme.scheme.vy = kVy;
    fake.scheme.scheme.vw = kPitch;
    auto context = fake.Context();

    for (const char* fen : {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",
                            "2bakab2/9/2n1c1n2/p3p1p1p/2p6/6P2/P1P1r3P/2N1C1N2/4A4/1RBAK1B2 w",
                            "3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/2RAK4 w"}) {
        for (bool blackBottom : {false, true}) {
            SCOPED_TRACE(testing::Message() << fen << (blackBottom ? " black at the bottom" : ""));
            fake.Show(DrawClient(strip, fen, blackBottom));
            ASSERT_EQ(ReadFixedLayoutBoard(context, fake.window), ReadStatus::Read);
            EXPECT_EQ(fake.scheme.scheme.vr, 16);
            EXPECT_EQ(g_linkCapture.Get().size(), cv::Size(570, 636));
            LinkBoard expected = g_linkBoardExpected.Get(), recognised{};
            EXPECT_EQ(OrientFixedLayoutBoard(expected, recognised), blackBottom ? 0 : 1);
            EXPECT_EQ(Placement(BoardToFen(recognised.data(), 32)), Placement(fen));
            EXPECT_EQ(expected, recognised);
        }
    }
}

// The client's grid does not follow the scheme's pitch: a scheme one pixel off still finds every
// piece on its square; only the captured area grows with it.
TEST(FixedLayoutBoard, TheGridStaysTheClientsWhateverPitchTheSchemeGives) {
    const cv::Mat strip = cv::imread(kStripPath, cv::IMREAD_COLOR);
    ASSERT_FALSE(strip.empty()) << kStripPath;
    const std::string fen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
    FakeBoardWindow fake(DrawClient(strip, fen, false));
    fake.data.fixedLayout = FixedLayoutTemplates::FromStrip(strip);
    fake.scheme.scheme.vx = kVx + 1;
    fake.scheme.scheme.vy = kVy + 1;
    fake.scheme.scheme.vw = kPitch + 2;
    auto context = fake.Context();
    ASSERT_EQ(ReadFixedLayoutBoard(context, fake.window), ReadStatus::Read);
    EXPECT_EQ(g_linkCapture.Get().size(), cv::Size(590, 658));
    LinkBoard expected = g_linkBoardExpected.Get(), recognised{};
    EXPECT_EQ(OrientFixedLayoutBoard(expected, recognised), 1);
    EXPECT_EQ(Placement(BoardToFen(recognised.data(), 32)), Placement(fen));
}

// The threshold of good matches was chosen from these counts: every piece image against its own
// template and against the others, cut at the centre and up to two pixels off.
TEST(FixedLayoutBoard, OwnTemplateClearsTheThresholdAndOthersStayBelow) {
    const cv::Mat strip = cv::imread(kStripPath, cv::IMREAD_COLOR);
    ASSERT_FALSE(strip.empty());
    const auto templates = FixedLayoutTemplates::FromStrip(strip);
    ASSERT_NE(templates, nullptr);
    cv::Mat wide(64, 64 * 14, CV_8UC3, cv::Scalar(128, 190, 226));
    for (int t = 0; t < 14; ++t) strip(cv::Rect(32 * t, 0, 32, 32)).copyTo(wide(cv::Rect(64 * t + 16, 16, 32, 32)));
    cv::Mat grey;
    cv::cvtColor(wide, grey, cv::COLOR_BGR2GRAY);
    int lowestOwn = 1000, highestOther = 0;
    for (int t = 0; t < 14; ++t) {
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, -1}, {-1, 1}, {2, 2}}) {
            const auto counts = templates->GoodMatches(grey(cv::Rect(64 * t + 16 + dx, 16 + dy, 32, 32)));
            for (int other = 0; other < 14; ++other) {
                if (other == t) {
                    lowestOwn = std::min(lowestOwn, counts[other]);
                } else {
                    highestOther = std::max(highestOther, counts[other]);
                }
            }
        }
    }
    std::cout << "own template: at least " << lowestOwn << ", others: at most " << highestOther << "\n";
    EXPECT_GT(lowestOwn, kFixedLayoutMatchThreshold);
    EXPECT_LE(highestOther, kFixedLayoutMatchThreshold);
}

}  // namespace fixed_layout_cases
}  // namespace
