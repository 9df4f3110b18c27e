// The recognisers on real board windows: the board fixture under Xvfb at pitches 50, 57 and 70.
// Each recogniser is calibrated on the start position with red at the bottom, then reads a table
// of positions shown with red and with black at the bottom back to the same FEN and bottom side.
#include <gtest/gtest.h>

#include <unistd.h>

#include "board_fixture_run.h"
#include "core/fen.h"
#include "link/deep_recognition.h"
#include "link/recognize_board.h"
#include "link/template_recognition.h"
#include "platform/timings.h"
#include "platform/x11_windows.h"

namespace {

using platform::PixelImage;

const char* const kPositions[] = {
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",
    "2bakab2/9/2n1c1n2/p3p1p1p/2p6/6P2/P1P1r3P/2N1C1N2/4A4/1RBAK1B2 w",
    "r1bakab1r/9/1cn4cn/p1p1p3p/6p2/2P6/P3P1P1P/1C2B1NC1/9/RN1AKAB1R b",
    "3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/2RAK4 w",
    "4k4/9/9/9/9/9/9/9/9/3K5 w",
};

// The placement of a FEN, with every second rook, cannon and so on named like the first.
std::string Placement(const std::string& fen) { return fen.substr(0, fen.find(' ')); }

std::string PlacementOf(const LinkBoard& board) { return Placement(BoardToFen(board.data(), 32)); }

// Waits until the window shows what the fixture says it drew.
void WaitShown(BoardFixtureRun& run, platform::WindowSystem& windows, const std::string& name) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qorvel-recognizers-" + std::to_string(getpid()) + ".png")).string();
    const PixelImage picture = ReadPng(*run.Dump(path));
    std::filesystem::remove(path);
    const auto end = std::chrono::steady_clock::now() + kX11Hang;
    std::optional<PixelImage> shot;
    while (std::chrono::steady_clock::now() < end) {
        shot = windows.Capture(run.board, 0, 0, picture.width, picture.height);
        if (shot && shot->bgrx == picture.bgrx) break;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(shot && shot->bgrx == picture.bgrx) << "the fixture never showed its picture";
    SaveScreenshot(*shot, name);
}

class RecognizersTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_FALSE(display->Name().empty()) << "Xvfb did not start";
        platform::programTimings().recognition = {};
    }

    std::vector<std::string> Options(const std::string& fen, bool blackBottom) const {
        std::vector<std::string> options{"--pitch",  std::to_string(pitch),
                                         "--origin", std::to_string(origin) + "," + std::to_string(origin),
                                         "--fen",    fen};
        if (blackBottom) options.push_back("--black-bottom");
        return options;
    }

    struct Scheme {
        CurrentScheme::Snapshot snapshot;
        RecognitionContext Context(platform::WindowSystem& windows, const RecognitionData& data) {
            return RecognitionContext{windows, snapshot, data, MainGameTurn{}, 0};
        }
    };

    XvfbDisplay* display = &TestDisplay();
    std::unique_ptr<platform::X11Windows> windows = std::make_unique<platform::X11Windows>(display->Name());
    RecognitionData data;
    const int pitch = GetParam();
    const int origin = pitch / 2 + 24;
};

TEST_P(RecognizersTest, CalibratedOnTheStartReadPositionsBackWithEitherSideAtTheBottom) {
    Scheme codes, templates, deep;
    {
        BoardFixtureRun run;
        ASSERT_TRUE(run.Start(display->Name(), Options(kPositions[0], false)));
        ASSERT_NO_FATAL_FAILURE(WaitShown(run, *windows, "recognizers_start_" + std::to_string(pitch)));

        LinkBoard board{};
        int side = 2;
        auto codeContext = codes.Context(*windows, data);
        ASSERT_EQ(RecognizeLinkedBoard(codeContext, origin, origin, run.board, board, true, side, 0), ReadStatus::Read);
        EXPECT_EQ(codes.snapshot.scheme.vw, pitch);
        EXPECT_EQ(codes.snapshot.scheme.vr, 7);
        EXPECT_EQ(PlacementOf(board), Placement(kPositions[0]));
        EXPECT_EQ(side, 1);

        auto templateContext = templates.Context(*windows, data);
        side = 2;
        ASSERT_EQ(RecognizeBoardGeneric(templateContext, origin, origin, run.board, board, true, side),
                  ReadStatus::Read);
        EXPECT_EQ(templates.snapshot.scheme.vw, pitch);
        EXPECT_EQ(templates.snapshot.scheme.vmt, 9011);
        EXPECT_EQ(PlacementOf(board), Placement(kPositions[0]));

        auto deepContext = deep.Context(*windows, data);
        ASSERT_EQ(DeepRecognizeClick(deepContext, run.top, origin, origin), DeepRecognition::Calibrated);
        EXPECT_EQ(deep.snapshot.scheme.vw, pitch);
        EXPECT_EQ(deep.snapshot.scheme.vbt, 418);
        EXPECT_EQ(PlacementOf(g_recogBoard.Get()), Placement(kPositions[0]));
    }

    for (const char* fen : kPositions) {
        for (bool blackBottom : {false, true}) {
            SCOPED_TRACE(testing::Message() << fen << (blackBottom ? " black at the bottom" : " red at the bottom"));
            BoardFixtureRun run;
            ASSERT_TRUE(run.Start(display->Name(), Options(fen, blackBottom)));
            ASSERT_NO_FATAL_FAILURE(WaitShown(run, *windows, "recognizers_" + std::to_string(pitch)));
            const int expectedSide = blackBottom ? 0 : 1;

            for (Scheme* scheme : {&codes, &templates, &deep}) {
                const char* name = scheme == &codes ? "square codes" : scheme == &templates ? "templates" : "deep";
                SCOPED_TRACE(name);
                auto context = scheme->Context(*windows, data);
                LinkBoard board{};
                int side = 2;
                const ConnScheme& s = scheme->snapshot.scheme;
                const ReadStatus status =
                    scheme == &codes ? RecognizeLinkedBoard(context, s.vx, s.vy, run.board, board, false, side, 0)
                                     : RecognizeBoardGeneric(context, s.vx, s.vy, run.board, board, false, side);
                ASSERT_EQ(status, ReadStatus::Read);
                EXPECT_EQ(PlacementOf(board), Placement(fen));
                EXPECT_EQ(side, expectedSide);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pitches, RecognizersTest, ::testing::Values(50, 57, 70),
                         [](const auto& info) { return "pitch" + std::to_string(info.param); });

}  // namespace
