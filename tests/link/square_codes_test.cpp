// Square codes on the fake window system: where each layout cuts its 90 patches, which code rule
// it applies, what it stores into the scheme, and the fixed and template-strip layouts.
#include "link/square_codes.h"

#include <gtest/gtest.h>

#include "link/board_capture.h"
#include "platform/fake_windows.h"

namespace {

using platform::PixelImage;

// Every pixel tells its own position, so a patch's code says where it was cut.
PixelImage PositionPattern(int width, int height) {
    PixelImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>((x >> 8) | (y >> 8) << 4);
        }
    }
    return image;
}

// Pixels that differ from patch to patch even when reduced to a few colours.
PixelImage Noise(int width, int height) {
    PixelImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < image.bgrx.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        image.bgrx[i] = i % 4 == 3 ? 0 : static_cast<std::uint8_t>(state >> 24);
    }
    return image;
}

PixelImage Cut(const PixelImage& image, int left, int top, int side) {
    PixelImage patch{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int sx = left + x, sy = top + y;
            if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
            std::copy_n(image.Pixel(sx, sy), 4, patch.Pixel(x, y));
        }
    }
    return patch;
}

class SquareCodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        picture = PositionPattern(900, 1000);
        platform::FakeWindows::Window w;
        w.title = "board";
        w.geometry = {100, 50, picture.width, picture.height};
        w.picture = picture;
        window = windows.Add(w);
        windows.SetScreenSize(2000, 2000);
        scheme.vx = 45;
        scheme.vy = 40;
        scheme.vw = 57;
        scheme.vr = 9;
    }

    platform::FakeWindows windows;
    platform::WindowHandle window = 0;
    PixelImage picture;
    ConnScheme scheme;
};

TEST(SquareCodeCrc, IsZlibsCrc32OfAtMostTheFirst4096Bytes) {
    PixelImage twelve{3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    EXPECT_EQ(GetBitmapCode(twelve), 0x925fc655u);
    // r = 16 at four bytes a pixel: exactly 4096 bytes, hashed whole.
    PixelImage whole{32, 32, std::vector<std::uint8_t>(4096, 0)};
    EXPECT_EQ(GetBitmapCode(whole), 0xc71c0011u);
    whole.bgrx[4095] = 1;
    EXPECT_NE(GetBitmapCode(whole), 0xc71c0011u);
    // A larger patch is coded from its first 4096 bytes only.
    PixelImage larger{34, 34, std::vector<std::uint8_t>(34 * 34 * 4, 0)};
    EXPECT_EQ(GetBitmapCode(larger), 0xc71c0011u);
    larger.bgrx[4096] = 1;
    larger.bgrx.back() = 9;
    EXPECT_EQ(GetBitmapCode(larger), 0xc71c0011u);
}

TEST(SquareCodeReduction, SixteenBitsKeepFiveBitsAChannelAndEightBitsTheNearestCubeColour) {
    struct Case {
        std::uint8_t in, sixteen, eight;
    };
    const Case cases[] = {{0, 0, 0},    {7, 0, 0},       {8, 8, 0},       {25, 24, 0},
                          {26, 24, 51}, {135, 132, 153}, {200, 206, 204}, {255, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.in));
        const PixelImage pixel{1, 1, {c.in, c.in, c.in, 77}};
        EXPECT_EQ(ReduceColours(pixel, 16).bgrx, (std::vector<std::uint8_t>{c.sixteen, c.sixteen, c.sixteen, 0}));
        EXPECT_EQ(ReduceColours(pixel, 8).bgrx, (std::vector<std::uint8_t>{c.eight, c.eight, c.eight, 0}));
    }
}

TEST_F(SquareCodesTest, EachLayoutCutsItsPatchesWhereItsTableSaysAndCodesThemByItsRule) {
    enum Rule { kCrc, kReduce8, kReduce16 };
    struct Case {
        int layout;
        int pitch, half;  // what the layout uses (the scheme's 57 and 9 unless fixed)
        std::array<int, 9> columnOffset;
        std::array<int, 10> rowOffset;
        Rule rule;
    };
    const std::array<int, 10> falling{0, -1, -2, -3, -4, -5, -6, -7, -8, -9};
    const Case cases[] = {
        {0, 57, 9, {}, {}, kReduce8},
        {2, 64, 10, {0, 0, 0, -1, -1, -1, -2, -2, -2}, {0, 0, -1, -1, -1, -2, -2, -2, -3, -3}, kCrc},
        {3, 57, 9, {}, {0, 0, -2, -4, -4, -4, -4, -4, -4, -4}, kCrc},
        {5, 57, 14, {0, 1, 1, 2, 3, 4, 5, 5, 6}, {0, 0, 1, 2, 2, 3, 3, 4, 5, 5}, kCrc},
        {9, 57, 9, {}, falling, kReduce16},
        {10, 57, 11, {0, 0, 1, 1, 1, 2, 2, 2, 3}, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3}, kReduce16},
        {51, 57, 14, {}, {0, 0, 0, 0, 0, 3, 3, 3, 3, 3}, kCrc},
        {101, 57, 11, {0, 1, 1, 2, 3, 3, 4, 4, 5}, {0, 1, 1, 2, 3, 3, 4, 4, 5, 6}, kCrc},
        {102, 57, 11, {0, 0, 1, 1, 1, 1, 1, 1, 2}, {0, 0, 1, 1, 1, 1, 1, 1, 2, 2}, kCrc},
        {201, 57, 10, {}, falling, kCrc},
        {701, 57, 10, {}, falling, kCrc},
        {42, 57, 9, {}, {}, kCrc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ConnScheme s = scheme;
        const SquareCodes codes = ComputeSquareCodes(windows, window, s, c.layout);
        EXPECT_EQ(s.vw, c.pitch) << "the pitch left in the scheme";
        EXPECT_EQ(s.vr, c.half) << "the half size left in the scheme";
        for (int k = 0; k < 90; ++k) {
            const int row = k / 9, column = k % 9;
            const int left = column * c.pitch - c.half + scheme.vx + c.columnOffset[column];
            const int top = row * c.pitch - c.half + scheme.vy + c.rowOffset[row];
            const PixelImage patch = Cut(picture, left, top, 2 * c.half);
            const SquareCode expected = c.rule == kCrc       ? GetBitmapCode(patch)
                                        : c.rule == kReduce8 ? GetBitmapCode(ReduceColours(patch, 8))
                                                             : GetBitmapCode(ReduceColours(patch, 16));
            ASSERT_EQ(codes[k], expected) << "square " << k;
        }
    }
}

TEST_F(SquareCodesTest, LayoutOneMovesOnlyFiveSquaresOnePixelRightAndDown) {
    const SquareCodes plain = ComputeSquareCodes(windows, window, scheme, 0);
    const SquareCodes shifted = ComputeSquareCodes(windows, window, scheme, 1);
    for (int k = 0; k < 90; ++k) {
        const bool moves = k == 35 || k == 56 || k == 58 || k == 60 || k == 62;
        if (!moves) {
            EXPECT_EQ(shifted[k], plain[k]) << k;
            continue;
        }
        const int left = k % 9 * 57 - 9 + 45 + 1, top = k / 9 * 57 - 9 + 40 + 1;
        EXPECT_EQ(shifted[k], GetBitmapCode(ReduceColours(Cut(picture, left, top, 18), 8))) << k;
    }
}

TEST_F(SquareCodesTest, LayoutFourGivesItsFixedCodesWhateverTheWindowShows) {
    SquareCodes golden{};
    const auto set = [&](std::initializer_list<int> squares, SquareCode code) {
        for (int k : squares) golden[k] = code;
    };
    set({0, 8}, 0x89FF5B87);
    set({1, 7}, 0xE300E8EF);
    set({2, 6}, 0x03CAFA92);
    set({3, 5}, 0x12E9758D);
    set({4}, 0x689C8696);
    set({19, 25}, 0x2E721A3F);
    set({27, 29, 31, 33, 35}, 0x1857ABBB);
    set({54, 56, 58, 60, 62}, 0xCACDE053);
    set({64, 70}, 0xF3113B4F);
    set({81, 89}, 0x53FECA1C);
    set({82, 88}, 0xAF25BD61);
    set({83, 87}, 0x950D7AE9);
    set({84, 86}, 0x290A33C5);
    set({85}, 0xCB3E505B);

    EXPECT_EQ(ComputeSquareCodes(windows, window, scheme, 4), golden);
    EXPECT_EQ(scheme.vw, 57);
    EXPECT_EQ(scheme.vr, 16);
    windows.Remove(window);
    EXPECT_EQ(ComputeSquareCodes(windows, window, scheme, 4), golden) << "even with no window";
}

TEST_F(SquareCodesTest, TemplateStripLayoutsPickTheBestTemplateOrNone) {
    picture = Noise(picture.width, picture.height);
    windows.SetPicture(window, picture);
    scheme.vr = 7;  // 14 x 14 patches, the templates' size
    const auto patchAt = [&](int k, int bits) {
        return ReduceColours(Cut(picture, k % 9 * 57 - 7 + 45, k / 9 * 57 - 7 + 40, 14), bits);
    };
    for (int layout : {11, 12, 13}) {
        SCOPED_TRACE(layout);
        // None ships with the program: every square is coded as no piece.
        const SquareCodes none = ComputeSquareCodes(windows, window, scheme, layout);
        EXPECT_EQ(std::count(none.begin(), none.end(), kNoPieceCode), 90);

        // Templates cut from squares 0..13 of this very window: each of those squares finds its
        // own; the others match none.
        const int bits = layout == 12 ? 16 : 8;
        TemplateStrips strips;
        for (int t = 0; t < 14; ++t) strips.strips[layout - 11].push_back(patchAt(t, bits));
        // Template 13 a second copy of template 3: square 3 ties between them and the lower number
        // wins; square 13 has no template of its own any more.
        strips.strips[layout - 11][13] = strips.strips[layout - 11][3];
        const SquareCodes codes = ComputeSquareCodes(windows, window, scheme, layout, strips);
        for (int k = 0; k < 13; ++k) EXPECT_EQ(codes[k], static_cast<SquareCode>(k + 1)) << k;
        for (int k = 13; k < 90; ++k) ASSERT_EQ(codes[k], kNoPieceCode) << k;
    }
}

TEST_F(SquareCodesTest, TemplateStripThresholdsCountAgreeingPixels) {
    scheme.vr = 7;
    scheme.vx = 7;  // square 0's patch is the window's top-left 14 x 14 pixels
    scheme.vy = 7;
    struct Case {
        int layout;
        int changed;  // pixels of the template made to disagree
        int nudge;    // how far each of its channels moves
        SquareCode code;
    };
    const Case cases[] = {
        {11, 65, 60, 1},     // 131 agree: above 130
        {11, 66, 60, 255},   // 130 agree: not above
        {11, 0, 1, 255},     // exact equality wanted: a nudge of one breaks every pixel
        {13, 55, 60, 1},     // 141 agree: above 140
        {13, 56, 60, 255},   // 140: not above
        {13, 196, 10, 1},    // within 10 everywhere
        {12, 196, 11, 255},  // 11 off everywhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " " << c.changed << " " << c.nudge);
        const int bits = c.layout == 12 ? 16 : 8;
        PixelImage picture14 = ReduceColours(Cut(picture, 0, 0, 14), bits);
        const int count = c.layout == 11 && c.changed == 0 ? 196 : c.changed;
        for (int i = 0; i < count; ++i) {
            std::uint8_t* p = picture14.Pixel(i % 14, i / 14);
            for (int ch = 0; ch < 3; ++ch) p[ch] = static_cast<std::uint8_t>(p[ch] + c.nudge);
        }
        TemplateStrips strips;
        strips.strips[c.layout - 11].assign(1, picture14);
        EXPECT_EQ(ComputeSquareCodes(windows, window, scheme, c.layout, strips)[0], c.code);
    }
}

TEST_F(SquareCodesTest, AWindowThatCannotBeReadCodesNoSquareAsAPiece) {
    windows.Remove(window);
    const SquareCodes codes = ComputeSquareCodes(windows, window, scheme, 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kNoPieceCode), 90);
}

TEST_F(SquareCodesTest, PartsOutsideTheScreenAreZeroPixels) {
    windows.SetScreenSize(100 + 45, 2000);  // the screen ends at the first column's centre
    scheme.vr = 9;
    const SquareCodes codes = ComputeSquareCodes(windows, window, scheme, 42);
    PixelImage half = Cut(picture, 45 - 9, 40 - 9, 18);
    for (int y = 0; y < 18; ++y) {
        for (int x = 9; x < 18; ++x) std::fill_n(half.Pixel(x, y), 4, 0);
    }
    EXPECT_EQ(codes[0], GetBitmapCode(half));
}

TEST_F(SquareCodesTest, ASchemeWithAnImpossibleGeometryCodesNothingAndAWideOneStillCodes) {
    struct Case {
        const char* what;
        int vx, vy, vw, vr;
    };
    const Case impossible[] = {
        {"no patch", 45, 40, 57, 0},
        {"negative patch", 45, 40, 57, -3},
        {"huge patch", 45, 40, 57, 100000},
        {"huge pitch", 45, 40, 2147483647, 9},
        {"most negative pitch", 45, 40, -2147483647 - 1, 9},
        {"far origin", 2147483600, 40, 57, 9},
    };
    for (const Case& c : impossible) {
        SCOPED_TRACE(c.what);
        ConnScheme s = scheme;
        s.vx = c.vx;
        s.vy = c.vy;
        s.vw = c.vw;
        s.vr = c.vr;
        const SquareCodes codes = ComputeSquareCodes(windows, window, s, 0);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kNoPieceCode), 90);
    }

    // A pitch far wider than the window: each patch is read on its own, the first one from the
    // picture and the others past the window's edge as zero bytes.
    ConnScheme wide = scheme;
    wide.vw = 4000;
    const SquareCodes codes = ComputeSquareCodes(windows, window, wide, 42);
    EXPECT_EQ(codes[0], GetBitmapCode(Cut(picture, 45 - 9, 40 - 9, 18)));
    EXPECT_EQ(codes[1], GetBitmapCode(PixelImage{18, 18, std::vector<std::uint8_t>(18 * 18 * 4, 0)}));
}

TEST_F(SquareCodesTest, TheClientCaptureIsTheWindowInBlueGreenRed) {
    const auto image = CaptureClient(windows, window);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->type(), CV_8UC3);
    ASSERT_EQ(image->cols, 900);
    ASSERT_EQ(image->rows, 1000);
    for (auto [x, y] : {std::pair{0, 0}, {899, 999}, {300, 700}}) {
        const cv::Vec3b pixel = image->at<cv::Vec3b>(y, x);
        const std::uint8_t* expected = picture.Pixel(x, y);
        EXPECT_EQ(pixel, cv::Vec3b(expected[0], expected[1], expected[2]));
    }
    windows.Remove(window);
    EXPECT_FALSE(CaptureClient(windows, window).has_value());
}

}  // namespace
