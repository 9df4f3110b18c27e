#include "link/board_capture.h"

#include <opencv2/imgproc.hpp>

std::optional<cv::Mat> CaptureClient(platform::WindowSystem& windows, platform::WindowHandle window) {
    const auto geometry = windows.Geometry(window);
    if (!geometry) return std::nullopt;
    const auto pixels = windows.Capture(window, 0, 0, geometry->width, geometry->height);
    if (!pixels) return std::nullopt;
    return ToBgrImage(*pixels);
}

cv::Mat ToBgrImage(const platform::PixelImage& pixels) {
    if (pixels.width == 0 || pixels.height == 0) return cv::Mat(pixels.height, pixels.width, CV_8UC3);
    const cv::Mat bgrx(pixels.height, pixels.width, CV_8UC4, const_cast<std::uint8_t*>(pixels.bgrx.data()));
    cv::Mat bgr;
    cv::cvtColor(bgrx, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}
