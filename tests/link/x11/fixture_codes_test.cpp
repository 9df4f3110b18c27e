// Square codes of real board windows: the board fixture at pitches 50, 57 and 70, red and black
// at the bottom, read through the X11 window system and compared with codes made from the
// fixture's own picture; codes calibrated on the start position read a later position back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <thread>

#include "board_fixture_run.h"
#include "link/square_codes.h"
#include "platform/x11_windows.h"

namespace {

using platform::PixelImage;

const char kStart[] = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR";

// The piece letter on each of the 90 squares of a FEN placement, in the fixture's drawing order
// (row by row from the top as shown), ' ' for empty.
std::string Shown(const std::string& placement, bool blackBottom) {
    std::string squares;
    for (char c : placement) {
        if (c == '/') continue;
        if (c >= '1' && c <= '9') {
            squares.append(static_cast<std::size_t>(c - '0'), ' ');
        } else {
            squares += c;
        }
    }
    if (blackBottom) std::reverse(squares.begin(), squares.end());
    return squares;
}

PixelImage Cut(const PixelImage& image, int left, int top, int side) {
    PixelImage patch{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
    for (int y = 0; y < side; ++y) std::copy_n(image.Pixel(left, top + y), side * 4, patch.Pixel(0, y));
    return patch;
}

class FixtureCodesTest : public ::testing::TestWithParam<std::tuple<int, bool>> {
protected:
    void SetUp() override { ASSERT_FALSE(display->Name().empty()) << "Xvfb did not start"; }

    // Codes of the window once it shows the picture the fixture dumped.
    SquareCodes ShownCodes(BoardFixtureRun& run, ConnScheme& scheme, BoardLayoutCode layout, PixelImage& picture) {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("qorvel-codes-" + std::to_string(getpid()) + ".png")).string();
        picture = ReadPng(*run.Dump(path));
        std::filesystem::remove(path);
        const auto end = std::chrono::steady_clock::now() + kX11Hang;
        while (std::chrono::steady_clock::now() < end) {
            const auto shot = windows->Capture(run.board, 0, 0, picture.width, picture.height);
            if (shot && shot->bgrx == picture.bgrx) break;
            std::this_thread::sleep_for(10ms);
        }
        return ComputeSquareCodes(*windows, run.board, scheme, layout);
    }

    XvfbDisplay* display = &TestDisplay();
    std::unique_ptr<platform::X11Windows> windows = std::make_unique<platform::X11Windows>(display->Name());
};

TEST_P(FixtureCodesTest, CodesMatchThePictureAndReadAPositionBack) {
    const auto [pitch, blackBottom] = GetParam();
    const int origin = pitch / 2 + 4;
    std::vector<std::string> options{"--pitch", std::to_string(pitch), "--origin",
                                     std::to_string(origin) + "," + std::to_string(origin)};
    if (blackBottom) options.push_back("--black-bottom");
    BoardFixtureRun run;
    ASSERT_TRUE(run.Start(display->Name(), options));
    ASSERT_TRUE(run.Next("fen ").has_value());

    ConnScheme scheme;
    scheme.vx = scheme.vy = origin;
    scheme.vw = pitch;
    scheme.vr = pitch * 3 / 10;  // inside every piece's disc
    const int side = 2 * scheme.vr;

    for (BoardLayoutCode layout : {0, 9, 42}) {
        SCOPED_TRACE(testing::Message() << "layout " << layout);
        PixelImage picture;
        const SquareCodes codes = ShownCodes(run, scheme, layout, picture);
        for (int k = 0; k < 90; ++k) {
            const int rowOffset = layout == 9 ? -(k / 9) : 0;  // layout 9 reads each row a pixel higher
            const PixelImage patch =
                Cut(picture, origin + k % 9 * pitch - scheme.vr, origin + k / 9 * pitch - scheme.vr + rowOffset, side);
            const SquareCode expected = layout == 0   ? GetBitmapCode(ReduceColours(patch, 8))
                                        : layout == 9 ? GetBitmapCode(ReduceColours(patch, 16))
                                                      : GetBitmapCode(patch);
            ASSERT_EQ(codes[k], expected) << "square " << k;
        }

        // Calibration on the start position: one code per piece kind, the same wherever the kind
        // stands, and no two kinds alike.
        const std::string start = Shown(kStart, blackBottom);
        std::map<char, SquareCode> kinds;
        for (int k = 0; k < 90; ++k) {
            if (start[k] == ' ') continue;
            const auto [at, fresh] = kinds.emplace(start[k], codes[k]);
            EXPECT_EQ(at->second, codes[k]) << "two " << start[k] << " differ";
        }
        ASSERT_EQ(kinds.size(), 14u);
        std::map<SquareCode, char> pieceOf;
        for (auto [piece, code] : kinds) pieceOf[code] = piece;
        EXPECT_EQ(pieceOf.size(), 14u) << "two kinds share a code";

        // The fixture moves; the codes read the new position (along a row, where layout 9's
        // patches lie alike).
        ASSERT_TRUE(run.Command(layout == 0 ? "move h9g7" : layout == 9 ? "move h7e7" : "move h0g2"));
        const auto fen = run.Next("fen ");
        ASSERT_TRUE(fen.has_value());
        const SquareCodes after = ShownCodes(run, scheme, layout, picture);
        std::string read;
        for (int k = 0; k < 90; ++k) read += pieceOf.count(after[k]) ? pieceOf[after[k]] : ' ';
        EXPECT_EQ(read, Shown(fen->substr(0, fen->find(' ')), blackBottom));
        ASSERT_TRUE(run.Command("reset"));
        ASSERT_TRUE(run.Next("fen ").has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(PitchesAndSides, FixtureCodesTest,
                         ::testing::Combine(::testing::Values(50, 57, 70), ::testing::Bool()), [](const auto& info) {
                             return "pitch" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "BlackBottom" : "RedBottom");
                         });

}  // namespace

// Template strips cut from our own pieces on the fixture's picture (none ship with the program):
// each layout's strip tells the fourteen kinds apart on the real window and codes empty squares
// as no piece.
TEST(FixtureStripCodes, StripsOfOurOwnPiecesReadTheBoard) {
    const XvfbDisplay& display = TestDisplay();
    ASSERT_FALSE(display.Name().empty());
    platform::X11Windows windows(display.Name());
    BoardFixtureRun run;
    ASSERT_TRUE(run.Start(display.Name(), {"--pitch", "57", "--origin", "32,32"}));
    ASSERT_TRUE(run.Next("fen ").has_value());
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qorvel-strips-" + std::to_string(getpid()) + ".png")).string();
    const PixelImage picture = ReadPng(*run.Dump(path));
    std::filesystem::remove(path);

    ConnScheme scheme;
    scheme.vx = scheme.vy = 32;
    scheme.vw = 57;
    scheme.vr = 7;  // 14 x 14 patches, the strips' size
    const std::string start = Shown(kStart, false);
    // The start squares of the kinds in picture order: red king, rook, cannon, knight, bishop,
    // advisor, pawn, then black's.
    const std::string kinds = "KRCNBAPkrcnbap";
    const auto end = std::chrono::steady_clock::now() + kX11Hang;
    while (std::chrono::steady_clock::now() < end) {
        const auto shot = windows.Capture(run.board, 0, 0, picture.width, picture.height);
        if (shot && shot->bgrx == picture.bgrx) break;
        std::this_thread::sleep_for(10ms);
    }
    for (BoardLayoutCode layout : {11, 12, 13}) {
        SCOPED_TRACE(layout);
        TemplateStrips strips;
        for (char kind : kinds) {
            const int k = static_cast<int>(start.find(kind));
            const PixelImage patch = Cut(picture, 32 + k % 9 * 57 - 7, 32 + k / 9 * 57 - 7, 14);
            strips.strips[layout - 11].push_back(ReduceColours(patch, layout == 12 ? 16 : 8));
        }
        const SquareCodes codes = ComputeSquareCodes(windows, run.board, scheme, layout, strips);
        for (int k = 0; k < 90; ++k) {
            const SquareCode expected =
                start[k] == ' ' ? kNoPieceCode : static_cast<SquareCode>(kinds.find(start[k]) + 1);
            EXPECT_EQ(codes[k], expected) << "square " << k << " '" << start[k] << "'";
        }
    }
}
