// The classifier client's board drawn with the glyphs of our own piece set (bright on red and dark
// discs, a large board outline, pitch 58) and read with the model our trainer made: the right
// pieces and bottom side, either side at the bottom, and the turn markers checked.
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <fstream>

#include "core/fen.h"
#include "link/classifier_recognition.h"
#include "link/piece_classifier.h"
#include "platform/timings.h"
#include "recognition_fakes.h"

namespace {

const std::string kRes = std::string(QORVEL_SOURCE_DIR) + "/res/";
constexpr int kCorner = 10;  // the outline's top-left corner
constexpr int kVx = kCorner + 269, kVy = kCorner + 48;

// The ink of one of our piece pictures, as the opacity of a bright glyph 38 pixels across.
cv::Mat GlyphMask(const std::string& file) {
    const cv::Mat piece = cv::imread(kRes + "Piece/large/" + file + ".png", cv::IMREAD_UNCHANGED);
    EXPECT_FALSE(piece.empty()) << file;
    cv::Mat mask(piece.size(), CV_32F, cv::Scalar(0));
    const double c = (piece.cols - 1) / 2.0, inner = piece.cols * 0.34;
    for (int y = 0; y < piece.rows; ++y) {
        for (int x = 0; x < piece.cols; ++x) {
            const cv::Vec4b p = piece.at<cv::Vec4b>(y, x);
            if (std::hypot(x - c, y - c) > inner || p[3] < 200) continue;
            mask.at<float>(y, x) = std::clamp((170 - p[1]) * 2, 0, 255) / 255.0f;
        }
    }
    cv::resize(mask, mask, cv::Size(38, 38), 0, 0, cv::INTER_AREA);
    return mask;
}

// Bright and a little blue, so that the glyph never counts towards a red hue.
const cv::Vec3b kGlyph(250, 242, 235);

std::string FileOf(int piece) {
    static const char kKinds[] = "krrcchheeggpppppp";
    return std::string(piece >= 32 ? "r" : "b") + kKinds[piece & 15];
}

cv::Mat DrawClient(const char* fen, bool blackBottom, bool firstMarkerLit) {
    cv::Mat window(830, 1000, CV_8UC3, cv::Scalar(130, 110, 90));
    // The edge of the outline lies on the last background pixel before the board.
    cv::rectangle(window, cv::Rect(kCorner + 1, kCorner + 1, 790, 790), cv::Scalar(128, 190, 226), cv::FILLED);
    for (int row = 0; row < 10; ++row) {
        cv::line(window, {kVx, kVy + row * 58}, {kVx + 8 * 58, kVy + row * 58}, cv::Scalar(40, 60, 90), 1);
    }
    for (int column = 0; column < 9; ++column) {
        cv::line(window, {kVx + column * 58, kVy}, {kVx + column * 58, kVy + 9 * 58}, cv::Scalar(40, 60, 90), 1);
    }
    if (firstMarkerLit)
        cv::rectangle(window, cv::Rect(kVx + 702, kVy + 112, 4, 4), cv::Scalar(0, 220, 220), cv::FILLED);
    int board[256], pieces[48], side;
    EXPECT_EQ(FenToBoard(fen, board, pieces, &side), 1);
    for (int index = 0; index < 90; ++index) {
        const int piece = board[SquareOfIndex(blackBottom ? 89 - index : index)];
        if (!piece) continue;
        const cv::Point centre(kVx + index % 9 * 58, kVy + index / 9 * 58);
        const cv::Scalar disc = piece >= 32 ? cv::Scalar(30, 30, 200) : cv::Scalar(70, 50, 40);
        cv::circle(window, centre, 25, disc, cv::FILLED, cv::LINE_AA);
        const cv::Mat mask = GlyphMask(FileOf(piece));
        cv::Mat area = window(cv::Rect(centre.x - 19, centre.y - 19, 38, 38));
        for (int y = 0; y < 38; ++y) {
            for (int x = 0; x < 38; ++x) {
                const float a = mask.at<float>(y, x);
                cv::Vec3b& p = area.at<cv::Vec3b>(y, x);
                for (int ch = 0; ch < 3; ++ch)
                    p[ch] = cv::saturate_cast<std::uint8_t>(p[ch] * (1 - a) + kGlyph[ch] * a);
            }
        }
    }
    return window;
}

std::string Placement(const std::string& fen) { return fen.substr(0, fen.find(' ')); }

class ClassifierBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::programTimings().recognition = {0, 0};
        fake.data.classifier = PieceClassifier::Load(kRes + "svm_lz.xml");
        ASSERT_NE(fake.data.classifier, nullptr);
    }
    void TearDown() override { platform::programTimings().recognition = {}; }

    FakeBoardWindow fake{cv::Mat(830, 1000, CV_8UC3)};
};

TEST_F(ClassifierBoardTest, ReadsOurGlyphsWithEitherSideAtTheBottom) {
    for (const char* fen : {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",
                            "2bakab2/9/2n1c1n2/p3p1p1p/2p6/6P2/P1P1r3P/2N1C1N2/4A4/1RBAK1B2 w",
                            "r1bakab1r/9/1cn4cn/p1p1p3p/6p2/2P6/P3P1P1P/1C2B1NC1/9/RN1AKAB1R b",
                            "3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/2RAK4 w"}) {
        for (bool blackBottom : {false, true}) {
            SCOPED_TRACE(testing::Message() << fen << (blackBottom ? " black at the bottom" : ""));
            const cv::Mat picture = DrawClient(fen, blackBottom, false);
            fake.Show(picture);
            auto context = fake.Context();
            LinkBoard board{};
            int side = 2;
            ASSERT_EQ(RecognizeBoardByClassifier(context, fake.window, board, side), ReadStatus::Read);
            EXPECT_EQ(std::pair(fake.scheme.scheme.vx, fake.scheme.scheme.vy), std::pair(kVx, kVy));
            EXPECT_EQ(fake.scheme.scheme.vw, 58);
            EXPECT_EQ(Placement(BoardToFen(board.data(), 32)), Placement(fen));
            EXPECT_EQ(side, blackBottom ? 0 : 1);
            if (std::string(fen).rfind("2bakab2", 0) == 0 && !blackBottom) {
                cv::imwrite(std::string(QORVEL_BINARY_DIR) + "/tests/link/classifier_client.png", picture);
            }
        }
    }
}

TEST_F(ClassifierBoardTest, TurnMarkersMustAgreeAndNoOutlineReadsNothing) {
    const char* start = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
    for (auto [lit, status] : {std::pair{true, ReadStatus::Read}, {false, ReadStatus::NotRead}}) {
        fake.Show(DrawClient(start, false, lit));
        auto context = fake.Context();
        context.turn = {32, 0};
        LinkBoard board{};
        int side = 1;
        EXPECT_EQ(RecognizeBoardByClassifier(context, fake.window, board, side), status) << lit;
    }
    fake.Show(cv::Mat(830, 1000, CV_8UC3, cv::Scalar(128, 190, 226)));
    auto context = fake.Context();
    LinkBoard board{};
    board[0x37] = 16;
    int side = 2;
    EXPECT_EQ(RecognizeBoardByClassifier(context, fake.window, board, side), ReadStatus::NotRead);
    EXPECT_EQ(board[0x37], 16);
}

TEST(PieceClassifierModel, AMissingOrDamagedModelIsNoModel) {
    EXPECT_EQ(PieceClassifier::Load("/nonexistent/svm_lz.xml"), nullptr);
    const std::string damaged = std::string(QORVEL_BINARY_DIR) + "/tests/link/damaged_svm.xml";
    std::ofstream(damaged) << "<?xml version=\"1.0\"?>\n<opencv_storage><opencv_ml_svm><format>3";
    EXPECT_EQ(PieceClassifier::Load(damaged), nullptr);
}

}  // namespace
