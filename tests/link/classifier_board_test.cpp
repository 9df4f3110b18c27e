// The classifier client's board drawn with the glyphs of our own piece set (bright on red and dark
// discs, a large board outline, pitch 58) and read with the model our trainer made: the right
// pieces and bottom side, either side at the bottom, and the turn markers checked.
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <fstream>

#include "common/test_paths.h"
#include "core/fen.h"
#include "drawn_boards.h"
#include "link/classifier_recognition.h"
#include "link/piece_classifier.h"
#include "platform/timings.h"
#include "recognition_fakes.h"

namespace {

const std::string kRes = drawn::ResFolder();
constexpr int kVx = drawn::kClassifierVx, kVy = drawn::kClassifierVy;

cv::Mat DrawClient(const char* fen, bool blackBottom, bool firstMarkerLit) {
    cv::Mat client = drawn::ClassifierClient(fen, blackBottom, firstMarkerLit);
    EXPECT_FALSE(client.empty()) << fen;
    return client;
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
                cv::imwrite(BuildFolder() + "/tests/link/classifier_client.png", picture);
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
    const std::string damaged = BuildFolder() + "/tests/link/damaged_svm.xml";
    std::ofstream(damaged) << "<?xml version=\"1.0\"?>\n<opencv_storage><opencv_ml_svm><format>3";
    EXPECT_EQ(PieceClassifier::Load(damaged), nullptr);
}

}  // namespace
