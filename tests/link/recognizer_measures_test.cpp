// The measures the recognisers decide by: PSNR and SSIM of patches, Otsu's threshold, the
// classifier client's grid snapping, piece colour and labels, and the fixed-layout client's grid,
// match counts and orientation.
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include "core/fen.h"
#include "link/classifier_recognition.h"
#include "link/fixed_layout.h"
#include "link/patch_similarity.h"
#include "link/piece_classifier.h"
#include "recognition_fakes.h"

namespace {

cv::Mat RandomPatch(int seed, int type = CV_8UC3) {
    cv::Mat patch(20, 20, type);
    cv::RNG rng(seed);
    rng.fill(patch, cv::RNG::UNIFORM, 0, 256);
    return patch;
}

// Patch pairs from alike to unrelated.
std::vector<std::pair<cv::Mat, cv::Mat>> PatchPairs() {
    std::vector<std::pair<cv::Mat, cv::Mat>> pairs;
    const cv::Mat base = RandomPatch(1);
    for (double noise : {2.0, 4.0, 20.0, 80.0}) {
        cv::Mat other = base.clone(), delta(base.size(), CV_8UC3);
        cv::RNG(static_cast<int>(noise)).fill(delta, cv::RNG::UNIFORM, 0, noise);
        cv::add(other, delta, other);
        pairs.emplace_back(base, other);
    }
    cv::Mat smooth(20, 20, CV_8UC3), shifted;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) smooth.at<cv::Vec3b>(y, x) = cv::Vec3b(x * 12, y * 12, (x + y) * 6);
    cv::add(smooth, cv::Scalar(10, 0, 30), shifted);
    pairs.emplace_back(smooth, shifted);
    pairs.emplace_back(RandomPatch(2), RandomPatch(3));
    return pairs;
}

// SSIM straight from its definition: Gaussian-weighted means, variances and covariance over the
// 11 x 11 window around each pixel, borders mirrored without repeating the edge.
double ReferenceSsim(const cv::Mat& a, const cv::Mat& b, int channel) {
    double weights[11];
    double total = 0;
    for (int i = 0; i < 11; ++i) total += weights[i] = std::exp(-(i - 5) * (i - 5) / (2 * 1.5 * 1.5));
    for (double& w : weights) w /= total;
    const auto mirror = [](int i, int n) { return i < 0 ? -i : i >= n ? 2 * n - 2 - i : i; };
    double sum = 0;
    for (int y = 0; y < a.rows; ++y) {
        for (int x = 0; x < a.cols; ++x) {
            double m1 = 0, m2 = 0, s11 = 0, s22 = 0, s12 = 0;
            for (int dy = -5; dy <= 5; ++dy) {
                for (int dx = -5; dx <= 5; ++dx) {
                    const double w = weights[dy + 5] * weights[dx + 5];
                    const int yy = mirror(y + dy, a.rows), xx = mirror(x + dx, a.cols);
                    const double v1 = a.at<cv::Vec3b>(yy, xx)[channel], v2 = b.at<cv::Vec3b>(yy, xx)[channel];
                    m1 += w * v1;
                    m2 += w * v2;
                    s11 += w * v1 * v1;
                    s22 += w * v2 * v2;
                    s12 += w * v1 * v2;
                }
            }
            s11 -= m1 * m1;
            s22 -= m2 * m2;
            s12 -= m1 * m2;
            sum +=
                ((2 * m1 * m2 + 6.5025) * (2 * s12 + 58.5225)) / ((m1 * m1 + m2 * m2 + 6.5025) * (s11 + s22 + 58.5225));
        }
    }
    return sum / static_cast<double>(a.total());
}

TEST(PatchSimilarity, PsnrAndSsimEqualTheirDefinitions) {
    for (const auto& [a, b] : PatchPairs()) {
        EXPECT_NEAR(PatchPsnr(a, b), cv::PSNR(a, b), 1e-9);
        const cv::Scalar ssim = PatchMssim(a, b);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(ssim[channel], ReferenceSsim(a, b, channel), 1e-4) << "channel " << channel;
        }
        EXPECT_EQ(ssim[3], 0);
    }
}

TEST(PatchSimilarity, IdenticalPatchesAreAsAlikeAsCanBe) {
    const cv::Mat patch = RandomPatch(4);
    EXPECT_EQ(PatchPsnr(patch, patch.clone()), kIdenticalPsnr);
    const cv::Scalar ssim = PatchMssim(patch, patch);
    for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(ssim[channel], 1.0, 1e-6);
    cv::Mat nearly = patch.clone();
    nearly.at<cv::Vec3b>(0, 0)[0] ^= 1;
    EXPECT_LT(PatchPsnr(patch, nearly), kIdenticalPsnr);
    EXPECT_GT(PatchPsnr(patch, nearly), 75);
}

TEST(OtsuThreshold, IsOpenCvsThresholdPlusOne) {
    std::vector<cv::Mat> images;
    cv::Mat two(40, 40, CV_8U, cv::Scalar(30));
    two(cv::Rect(0, 0, 40, 15)) = 200;
    images.push_back(two);
    for (int seed : {5, 6, 7}) {
        cv::Mat noisy(64, 48, CV_8U);
        cv::RNG(seed).fill(noisy, cv::RNG::NORMAL, 90 + seed * 10, 25);
        noisy(cv::Rect(0, 0, 20, 64)) += 90;
        images.push_back(noisy);
    }
    cv::Mat gradient(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i) gradient.at<std::uint8_t>(0, i) = static_cast<std::uint8_t>(i);
    images.push_back(gradient);
    for (const cv::Mat& image : images) {
        cv::Mat ignored;
        const int opencv = static_cast<int>(cv::threshold(image, ignored, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU));
        EXPECT_EQ(OtsuThreshold(image), opencv + 1);
    }
    EXPECT_EQ(OtsuThreshold(cv::Mat(8, 8, CV_8U, cv::Scalar(77))), 0) << "one value splits nothing";
}

TEST(ClassifierGrid, CentresSnapWithinFivePixelsOfAGridLine) {
    const int vx = 300, vy = 70;
    const struct {
        int x, y;
        std::optional<std::pair<int, int>> point;
    } cases[] = {
        {300, 70, std::pair{0, 0}},
        {305, 70, std::pair{0, 0}},
        {306, 70, std::nullopt},
        {295, 70, std::nullopt},
        {296, 66, std::pair{0, 0}},
        {300 + 58 * 3 - 5, 70, std::pair{3, 0}},
        {300 + 58 * 3 - 6, 70, std::nullopt},
        {300 + 464, 70 + 522, std::pair{8, 9}},
        {300 + 469, 70, std::nullopt},
        {300 + 468, 70 + 526, std::pair{8, 9}},
    };
    for (const auto& c : cases) EXPECT_EQ(SnapToGrid({c.x, c.y}, vx, vy), c.point) << c.x << "," << c.y;
}

TEST(ClassifierLabels, TensDigitNamesTheKindAndHueTheColour) {
    const struct {
        int label;
        bool red;
        int piece;
    } cases[] = {{-1, true, 0},   {5, true, 0},   {85, false, 0},  {10, true, 32}, {19, false, 16}, {21, true, 33},
                 {34, false, 19}, {42, true, 37}, {50, false, 23}, {66, true, 41}, {71, false, 27}};
    for (const auto& c : cases) EXPECT_EQ(PieceIdOfLabel(c.label, c.red), c.piece) << c.label;

    // Hue 13 or less on more than a tenth of the pixels; hues near 180 are not red.
    const auto patchWith = [](int redPixels, cv::Vec3b hsv) {
        cv::Mat patch(32, 32, CV_8UC3, cv::Scalar(120, 200, 200));  // blue-green
        for (int i = 0; i < redPixels; ++i) patch.at<cv::Vec3b>(i / 32, i % 32) = hsv;
        cv::cvtColor(patch, patch, cv::COLOR_HSV2BGR);
        return patch;
    };
    EXPECT_FALSE(PieceIsRed(patchWith(102, cv::Vec3b(5, 220, 200))));
    EXPECT_TRUE(PieceIsRed(patchWith(103, cv::Vec3b(5, 220, 200))));
    EXPECT_TRUE(PieceIsRed(patchWith(103, cv::Vec3b(13, 220, 200))));
    EXPECT_FALSE(PieceIsRed(patchWith(500, cv::Vec3b(176, 220, 200))));
}

TEST(ClassifierRecognition, WithoutAModelOrOnASmallCaptureNothingIsRead) {
    cv::Mat picture(600, 1000, CV_8UC3, cv::Scalar(200, 200, 200));
    FakeBoardWindow fake(picture);
    auto context = fake.Context();
    LinkBoard board{};
    board[0x37] = 16;
    int side = 2;
    EXPECT_EQ(RecognizeBoardByClassifier(context, fake.window, board, side), ReadStatus::NotRead);
    EXPECT_EQ(board[0x37], 16);
}

TEST(FixedLayoutGrid, CirclesBelongToTheClientsRowsAndColumns) {
    const struct {
        int x, y, square;
    } cases[] = {
        {55, 57, 0x33},  // row 1, column 1
        {40, 57, 0x33}, {39, 57, 0},     {70, 57, 0x33},
        {71, 57, 0},    {55, 343, 0x83},  // row 6's centre is 57 * 6 + 1: board row 8
        {55, 327, 0},   {55, 328, 0x83}, {55 + 57 * 8, 570 + 1, 0xCB},
        {55, 41, 0},    {55, 42, 0x33},
    };
    for (const auto& c : cases) EXPECT_EQ(FixedLayoutSquare(c.x, c.y), c.square) << c.x << "," << c.y;
}

TEST(FixedLayoutMatches, BestTemplateAboveTheThresholdLowerIndexOnTies) {
    std::array<int, 14> counts{};
    EXPECT_EQ(PieceOfGoodMatches(counts), 0);
    counts[9] = kFixedLayoutMatchThreshold;
    EXPECT_EQ(PieceOfGoodMatches(counts), 0) << "exactly the threshold is no piece";
    counts[9] = kFixedLayoutMatchThreshold + 1;
    EXPECT_EQ(PieceOfGoodMatches(counts), 35);
    counts[2] = counts[9];
    EXPECT_EQ(PieceOfGoodMatches(counts), 19) << "black's cannon before red's";
}

TEST(FixedLayoutMatches, RatioTestCountsOnlyClearNearestDescriptors) {
    // Image descriptors: a, b. Template descriptors: one equal to a (clear), one halfway between
    // a and b (ambiguous), one far from both but nearer a (ratio decides).
    cv::Mat image = (cv::Mat_<float>(2, 4) << 0, 0, 0, 0, 1, 0, 0, 0);
    cv::Mat clear = (cv::Mat_<float>(1, 4) << 0, 0, 0, 0);
    cv::Mat ambiguous = (cv::Mat_<float>(1, 4) << 0.5f, 0, 0, 0);
    EXPECT_EQ(CountGoodMatches(clear, image), 1);
    EXPECT_EQ(CountGoodMatches(ambiguous, image), 0);
    EXPECT_EQ(CountGoodMatches(clear, cv::Mat()), 0);
    EXPECT_EQ(CountGoodMatches(cv::Mat(), image), 0);
    cv::Mat lone = (cv::Mat_<float>(1, 4) << 3, 0, 0, 0);
    EXPECT_EQ(CountGoodMatches(lone, clear), 1) << "one image descriptor has no second nearest";
}

TEST(FixedLayoutOrientation, BlackAtTheBottomTurnsBothBoards) {
    const struct {
        const char* fen;
        bool turned;
        int side;
    } cases[] = {
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", false, 1},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", true, 0},
        {"9/9/9/9/9/9/9/9/9/3kK4 w", false, 1},  // both kings below: red is taken
        {"4k4/9/9/9/9/9/9/9/9/9 w", false, 2},
    };
    for (const auto& c : cases) {
        int board[256], pieces[48], side;
        ASSERT_EQ(FenToBoard(c.fen, board, pieces, &side), 1);
        LinkBoard shown{};
        for (int index = 0; index < 90; ++index) {
            shown[SquareOfIndex(index)] = LinkPieceKind(board[SquareOfIndex(c.turned ? 89 - index : index)]);
        }
        shown[0] = 99;  // off the board
        LinkBoard expected = shown, recognised{};
        EXPECT_EQ(OrientFixedLayoutBoard(expected, recognised), c.side) << c.fen;
        EXPECT_EQ(recognised[0], 0);
        const std::string fen = BoardToFen(recognised.data(), 32);
        EXPECT_EQ(fen.substr(0, fen.find(' ')), std::string(c.fen).substr(0, std::string(c.fen).find(' ')));
    }
}

TEST(FixedLayoutTemplates, AStripOfTheWrongSizeGivesNoTemplates) {
    EXPECT_EQ(FixedLayoutTemplates::FromStrip(cv::Mat(32, 447, CV_8UC3)), nullptr);
    EXPECT_EQ(FixedLayoutTemplates::FromStrip(cv::Mat()), nullptr);
    EXPECT_NE(FixedLayoutTemplates::FromStrip(cv::Mat(32, 448, CV_8UC3, cv::Scalar::all(128))), nullptr);
}

}  // namespace
