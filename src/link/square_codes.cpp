#include "link/square_codes.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace {

enum class CodeRule { Crc, Reduce8, Reduce16, Strip, Fixed };

constexpr int kMaxPitch = 4096;
constexpr int kMaxHalf = 1024;
constexpr int kMaxOrigin = 1 << 20;
constexpr long long kMaxAreaPixels = 16LL << 20;

struct LayoutRule {
    std::optional<int> pitch;  // fixed pitch, stored into the scheme
    std::optional<int> half;   // fixed patch half size, stored into the scheme
    std::array<int, 9> columnOffset{};
    std::array<int, 10> rowOffset{};
    CodeRule rule = CodeRule::Crc;
};

constexpr std::array<int, 10> kRowsUp{0, -1, -2, -3, -4, -5, -6, -7, -8, -9};

LayoutRule RuleOf(BoardLayoutCode layout) {
    LayoutRule r;
    switch (layout) {
        case 0:
            r.rule = CodeRule::Reduce8;
            break;
        case 1:
            r.rule = CodeRule::Reduce8;
            break;  // its five shifted squares are handled below
        case 2:
            r.pitch = 64;
            r.half = 10;
            r.columnOffset = {0, 0, 0, -1, -1, -1, -2, -2, -2};
            r.rowOffset = {0, 0, -1, -1, -1, -2, -2, -2, -3, -3};
            break;
        case 3:
            r.rowOffset = {0, 0, -2, -4, -4, -4, -4, -4, -4, -4};
            break;
        case 4:  // its patches would lie row pixels lower, but its codes are fixed
            r.pitch = 57;
            r.half = 16;
            r.rule = CodeRule::Fixed;
            break;
        case 5:
            r.half = 14;
            r.columnOffset = {0, 1, 1, 2, 3, 4, 5, 5, 6};
            r.rowOffset = {0, 0, 1, 2, 2, 3, 3, 4, 5, 5};
            break;
        case 9:
            r.rowOffset = kRowsUp;
            r.rule = CodeRule::Reduce16;
            break;
        case 10:
            r.half = 11;
            r.columnOffset = {0, 0, 1, 1, 1, 2, 2, 2, 3};
            r.rowOffset = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3};
            r.rule = CodeRule::Reduce16;
            break;
        case 11:
        case 12:
        case 13:
            r.rule = CodeRule::Strip;
            break;
        case 51:
            r.half = 14;
            r.rowOffset = {0, 0, 0, 0, 0, 3, 3, 3, 3, 3};
            break;
        case 101:
            r.half = 11;
            r.columnOffset = {0, 1, 1, 2, 3, 3, 4, 4, 5};
            r.rowOffset = {0, 1, 1, 2, 3, 3, 4, 4, 5, 6};
            break;
        case 102:
            r.half = 11;
            r.columnOffset = {0, 0, 1, 1, 1, 1, 1, 1, 2};
            r.rowOffset = {0, 0, 1, 1, 1, 1, 1, 1, 2, 2};
            break;
        case 201:
        case 701:
            r.half = 10;
            r.rowOffset = kRowsUp;
            break;
        default:
            break;
    }
    return r;
}

// The other program's piece images on their start squares (layout 4); every other square is 0.
constexpr SquareCodes FixedLayout4Codes() {
    SquareCodes codes{};
    const auto set = [&](std::initializer_list<int> squares, SquareCode code) {
        for (int square : squares) codes[square] = code;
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
    return codes;
}

std::uint8_t CubeLevel(std::uint8_t value) { return static_cast<std::uint8_t>((value + 25) / 51 * 51); }
std::uint8_t FiveBits(std::uint8_t value) {
    const int kept = value >> 3;
    return static_cast<std::uint8_t>(kept << 3 | kept >> 2);
}

struct StripRule {
    int reduceTo;
    int tolerance;  // largest difference per channel for a pixel to agree
    int threshold;  // a template qualifies above this many agreeing pixels
};

StripRule StripRuleOf(BoardLayoutCode layout) {
    if (layout == 11) return {8, 0, 130};
    if (layout == 12) return {16, 10, 140};
    return {8, 10, 140};
}

SquareCode StripCode(const platform::PixelImage& patch, BoardLayoutCode layout, const TemplateStrips& strips) {
    const StripRule rule = StripRuleOf(layout);
    const TemplateStrip& strip = strips.strips[layout - 11];
    const platform::PixelImage reduced = ReduceColours(patch, rule.reduceTo);
    int best = -1, bestCount = 0;
    for (int t = 0; t < static_cast<int>(strip.size()); ++t) {
        const platform::PixelImage& picture = strip[t];
        int count = 0;
        for (int y = 0; y < std::min(reduced.height, picture.height); ++y) {
            for (int x = 0; x < std::min(reduced.width, picture.width); ++x) {
                const std::uint8_t* a = reduced.Pixel(x, y);
                const std::uint8_t* b = picture.Pixel(x, y);
                bool agrees = true;
                for (int c = 0; c < 3; ++c) agrees = agrees && std::abs(a[c] - b[c]) <= rule.tolerance;
                count += agrees;
            }
        }
        if (count > rule.threshold && count > bestCount) {
            best = t;
            bestCount = count;
        }
    }
    return best < 0 ? kNoPieceCode : static_cast<SquareCode>(best + 1);
}

platform::PixelImage Crop(const platform::PixelImage& area, int left, int top, int width, int height) {
    platform::PixelImage patch{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) std::copy_n(area.Pixel(left, top + y), width * 4, patch.Pixel(0, y));
    return patch;
}

}  // namespace

SquareCode GetBitmapCode(const platform::PixelImage& patch) {
    const std::size_t bytes = std::min<std::size_t>(patch.bgrx.size(), 4096);
    return static_cast<SquareCode>(crc32(crc32(0L, Z_NULL, 0), patch.bgrx.data(), static_cast<uInt>(bytes)));
}

platform::PixelImage ReduceColours(const platform::PixelImage& patch, int bitsPerPixel) {
    platform::PixelImage reduced = patch;
    for (std::size_t i = 0; i < reduced.bgrx.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            std::uint8_t& value = reduced.bgrx[i + c];
            value = bitsPerPixel == 16 ? FiveBits(value) : CubeLevel(value);
        }
        reduced.bgrx[i + 3] = 0;
    }
    return reduced;
}

SquareCodes ComputeSquareCodes(platform::WindowSystem& windows, platform::WindowHandle window, ConnScheme& scheme,
                               BoardLayoutCode layout, const TemplateStrips& strips) {
    const LayoutRule rule = RuleOf(layout);
    if (rule.pitch) scheme.vw = *rule.pitch;
    if (rule.half) scheme.vr = *rule.half;
    if (rule.rule == CodeRule::Fixed) return FixedLayout4Codes();
    SquareCodes codes;
    codes.fill(kNoPieceCode);
    const int pitch = scheme.vw, half = scheme.vr;
    // A scheme's numbers come from a file: a geometry no board can have codes nothing rather
    // than overflow or ask for gigabytes of pixels.
    const auto beyond = [](int value, int limit) { return value < -limit || value > limit; };
    if (half <= 0 || half > kMaxHalf || beyond(pitch, kMaxPitch) || beyond(scheme.vx, kMaxOrigin) ||
        beyond(scheme.vy, kMaxOrigin)) {
        return codes;
    }
    const int side = 2 * half;

    std::array<std::pair<int, int>, 90> corners;
    for (int k = 0; k < 90; ++k) {
        const int row = k / 9, column = k % 9;
        int columnOffset = rule.columnOffset[column], rowOffset = rule.rowOffset[row];
        if (layout == 1 && (k == 35 || k == 56 || k == 58 || k == 60 || k == 62)) columnOffset = rowOffset = 1;
        corners[k] = {column * pitch - half + scheme.vx + columnOffset, row * pitch - half + scheme.vy + rowOffset};
    }
    const auto codeOf = [&](const platform::PixelImage& patch) -> SquareCode {
        switch (rule.rule) {
            case CodeRule::Reduce8:
                return GetBitmapCode(ReduceColours(patch, 8));
            case CodeRule::Reduce16:
                return GetBitmapCode(ReduceColours(patch, 16));
            case CodeRule::Strip:
                return StripCode(patch, layout, strips);
            default:
                return GetBitmapCode(patch);
        }
    };

    // One capture of the area holding every patch, or one per patch when that area is huge.
    int left = corners[0].first, top = corners[0].second, right = left, bottom = top;
    for (auto [x, y] : corners) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + side);
        bottom = std::max(bottom, y + side);
    }
    if (static_cast<long long>(right - left) * (bottom - top) > kMaxAreaPixels) {
        for (int k = 0; k < 90; ++k) {
            const auto patch = windows.Capture(window, corners[k].first, corners[k].second, side, side);
            if (patch) codes[k] = codeOf(*patch);
        }
        return codes;
    }
    const auto area = windows.Capture(window, left, top, right - left, bottom - top);
    if (!area) return codes;
    for (int k = 0; k < 90; ++k) {
        codes[k] = codeOf(Crop(*area, corners[k].first - left, corners[k].second - top, side, side));
    }
    return codes;
}
