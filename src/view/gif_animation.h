#pragma once
// Animated GIF files through giflib: frames of 32-bit pixels reduced to one palette of at most 256
// colours (taken from the first frame, which shows every piece; no dithering), each frame shown
// for a fixed delay at its offset, the whole looping endlessly. The file gets the usual mode.
#include <cstdint>
#include <string>
#include <vector>

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row by row; alpha is ignored
};

// Writes the frames to the GBK path; false when the file cannot be written or there is no frame.
// delay is in hundredths of a second.
bool WriteGifAnimation(const std::string& gbkPath, const std::vector<GifFrame>& frames, int delay);
