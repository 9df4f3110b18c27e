// One full-board read by each recogniser, on boards drawn like the other programs draw theirs and
// shown in a fake window: square codes (layout 0) and templates at pitch 57 on a board of our
// strip's pieces, the classifier
// client, and the fixed-layout client with KAZE matching (a link start's read, not a poll's).
#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>

#include "drawn_boards.h"
#include "link/classifier_recognition.h"
#include "link/fixed_layout.h"
#include "link/piece_classifier.h"
#include "link/recognize_board.h"
#include "link/template_recognition.h"
#include "platform/fake_windows.h"
#include "platform/timings.h"
#include "recognition_fakes.h"

namespace {

const char kMiddlegame[] = "2bakab2/9/2n1c1n2/p3p1p1p/2p6/6P2/P1P1r3P/2N1C1N2/4A4/1RBAK1B2 w";
const char kStart[] = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

template <class Read>
void Measure(benchmark::State& state, Read read) {
    int pieces = 0;
    for (auto _ : state) pieces = read();
    state.counters["pieces"] = pieces;  // the time column is the time of one read
}

cv::Mat Strip() { return cv::imread(drawn::ResFolder() + "fixed_layout_pieces.png", cv::IMREAD_COLOR); }

int Count(const LinkBoard& board) {
    int n = 0;
    for (int piece : board) n += piece != 0;
    return n;
}

void SquareCodes(benchmark::State& state) {
    const cv::Mat strip = Strip();
    FakeBoardWindow fake(drawn::PieceBoard(strip, kStart, 57));
    auto context = fake.Context();
    LinkBoard board{};
    int side = 2;
    RecognizeLinkedBoard(context, drawn::kColourOrigin, drawn::kColourOrigin, fake.window, board, true, side, 0);
    fake.Show(drawn::PieceBoard(strip, kMiddlegame, 57));
    const ConnScheme& s = fake.scheme.scheme;
    Measure(state, [&] {
        RecognizeLinkedBoard(context, s.vx, s.vy, fake.window, board, false, side, 0);
        return Count(board);
    });
}

void Templates(benchmark::State& state) {
    const cv::Mat strip = Strip();
    FakeBoardWindow fake(drawn::PieceBoard(strip, kStart, 57));
    auto context = fake.Context();
    LinkBoard board{};
    int side = 2;
    RecognizeBoardGeneric(context, drawn::kColourOrigin, drawn::kColourOrigin, fake.window, board, true, side);
    fake.Show(drawn::PieceBoard(strip, kMiddlegame, 57));
    Measure(state, [&] {
        side = 2;
        RecognizeBoardGeneric(context, drawn::kColourOrigin, drawn::kColourOrigin, fake.window, board, false, side);
        return Count(board);
    });
}

void Classifier(benchmark::State& state) {
    FakeBoardWindow fake(drawn::ClassifierClient(kMiddlegame, false));
    fake.data.classifier = PieceClassifier::Load(drawn::ResFolder() + "svm_lz.xml");
    auto context = fake.Context();
    LinkBoard board{};
    int side = 2;
    Measure(state, [&] {
        side = 2;
        RecognizeBoardByClassifier(context, fake.window, board, side);
        return Count(board);
    });
}

void FixedLayout(benchmark::State& state) {
    const cv::Mat strip = Strip();
    FakeBoardWindow fake(drawn::FixedLayoutClient(strip, kMiddlegame, false));
    fake.data.fixedLayout = FixedLayoutTemplates::FromStrip(strip);
    fake.scheme.scheme.vx = drawn::kFixedVx;
    fake.scheme.scheme.vy = drawn::kFixedVy;
    fake.scheme.scheme.vw = drawn::kFixedPitch;
    auto context = fake.Context();
    Measure(state, [&] {
        ReadFixedLayoutBoard(context, fake.window);
        return Count(g_linkBoardExpected.Get());
    });
}

BENCHMARK(SquareCodes)->Unit(benchmark::kMillisecond);
BENCHMARK(Templates)->Unit(benchmark::kMillisecond);
BENCHMARK(Classifier)->Unit(benchmark::kMillisecond);
BENCHMARK(FixedLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
