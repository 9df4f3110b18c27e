// The recognisers with schemes and points as a damaged connect.db, a wrong calibration or a click
// anywhere could give them, on windows of any size: under the sanitizers nothing reads outside a
// capture, overflows or trips an OpenCV assertion, and each call ends with a status.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "link/classifier_recognition.h"
#include "link/deep_recognition.h"
#include "link/fixed_layout.h"
#include "link/recognize_board.h"
#include "link/template_recognition.h"
#include "platform/timings.h"
#include "recognition_fakes.h"

namespace {

int AnyNumber(std::mt19937& random) {
    static const int edges[] = {INT_MIN, INT_MIN + 1, -100000, -57, -1, 0, 1, 10, 19, 20, 57, 100000, INT_MAX};
    if (random() % 3 == 0) return edges[random() % (sizeof edges / sizeof edges[0])];
    return static_cast<int>(random() % 700) - 60;
}

cv::Mat AnyPicture(std::mt19937& random) {
    const int sizes[] = {1, 20, 255, 257, 289, 300, 465, 523, 640};
    cv::Mat picture(sizes[random() % 9], sizes[random() % 9], CV_8UC3);
    cv::randu(picture, 0, 256);
    return picture;
}

TEST(RecognizersFuzz, AnySchemePointOrWindowEndsWithAStatus) {
    platform::programTimings().recognition = {0, 0};
    std::mt19937 random(20261214);
    const cv::Mat strip(32, 448, CV_8UC3, cv::Scalar(90, 120, 200));
    const auto fixed = FixedLayoutTemplates::FromStrip(strip);
    for (int round = 0; round < 60; ++round) {
        FakeBoardWindow fake(AnyPicture(random));
        fake.data.fixedLayout = fixed;
        ConnScheme& scheme = fake.scheme.scheme;
        scheme.vx = AnyNumber(random);
        scheme.vy = AnyNumber(random);
        scheme.vw = AnyNumber(random);
        scheme.vr = random() % 2 ? 10 : AnyNumber(random);
        fake.scheme.templates = TemplateImages(PieceTemplateSet{});
        auto context = fake.Context();
        context.turn = {random() % 2 ? 32 : 16, static_cast<int>(random() % 5)};
        LinkBoard board{};
        int side = static_cast<int>(random() % 3);
        const int x = AnyNumber(random), y = AnyNumber(random);
        const BoardLayoutCode layouts[] = {0, 1, 4, 9, 10, 11, 12, 13};
        RecognizeLinkedBoard(context, x, y, fake.window, board, true, side, layouts[random() % 8]);
        RecognizeLinkedBoard(context, scheme.vx, scheme.vy, fake.window, board, false, side, 0);
        RecognizeBoardGeneric(context, x, y, fake.window, board, random() % 2 == 0, side);
        RecognizeBoardByClassifier(context, fake.window, board, side);
        DeepRecognizeClick(context, fake.window, x, y);
        ReadFixedLayoutBoard(context, fake.window);
    }
}

}  // namespace
