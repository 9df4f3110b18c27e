#pragma once
// A drawn picture as the window system's capture would hand it over: BGRX rows, the X byte 0.
#include <QImage>

#include <cstddef>

#include "platform/window_system.h"

inline platform::PixelImage PixelsOf(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    platform::PixelImage pixels{image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = image.constScanLine(y);
        pixels.bgrx.insert(pixels.bgrx.end(), line, line + image.width() * 4);
    }
    for (std::size_t i = 3; i < pixels.bgrx.size(); i += 4) pixels.bgrx[i] = 0;
    return pixels;
}
