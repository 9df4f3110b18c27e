#pragma once
// Square codes: a 32-bit number made from the pixels of one board square of the other
// program's window. Reading a board compares each square's code with the codes a scheme stores
// for the fourteen piece kinds. How the squares are cut out and coded depends on the kind of
// program (the board layout code).
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/conn_scheme.h"
#include "platform/window_system.h"

using SquareCode = std::uint32_t;
using BoardLayoutCode = int;
using SquareCodes = std::array<SquareCode, 90>;

// The code of a square that matches no template, and of one whose pixels could not be read
// (no stored piece code is ever made from it).
inline constexpr SquareCode kNoPieceCode = 255;

// Fourteen 14 x 14 piece pictures of one template-strip layout, in picture order.
using TemplateStrip = std::vector<platform::PixelImage>;

// The strips of layouts 11, 12 and 13. None ships with the program, so those layouts code
// every square kNoPieceCode unless a strip is given.
struct TemplateStrips {
    std::array<TemplateStrip, 3> strips;
};

// CRC-32 (zlib's) of the pixel bytes, at most the first 4096 of them.
SquareCode GetBitmapCode(const platform::PixelImage& patch);

// Colour reduction, as a display of that depth would show the pixels: 16 bits keep five bits of
// each channel, 8 bits map each pixel to the nearest colour of a fixed palette (the 6 x 6 x 6
// colour cube). Codes made from reduced pixels are only ever compared with codes made on the
// same machine.
platform::PixelImage ReduceColours(const platform::PixelImage& patch, int bitsPerPixel);

// The codes of the 90 squares in square order (row by row from the top of the other program's
// board). Some layouts use a fixed pitch and patch size and store them into `scheme`. A square
// whose pixels cannot be read gets kNoPieceCode.
SquareCodes ComputeSquareCodes(platform::WindowSystem& windows, platform::WindowHandle window, ConnScheme& scheme,
                               BoardLayoutCode layout, const TemplateStrips& strips = {});
