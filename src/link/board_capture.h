#pragma once
// The capture every recogniser starts from: the whole client area of the other program's
// window as a three-channel image in blue, green, red order.
#include <opencv2/core.hpp>

#include <optional>

#include "platform/window_system.h"

std::optional<cv::Mat> CaptureClient(platform::WindowSystem& windows, platform::WindowHandle window);

// A capture as a three-channel image (the fourth byte of each pixel dropped).
cv::Mat ToBgrImage(const platform::PixelImage& pixels);
