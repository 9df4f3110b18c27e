#pragma once
// A board window on the fake window system, painted from an OpenCV picture, and a recognition
// context over it.
#include <opencv2/imgproc.hpp>

#include "link/recognition_context.h"
#include "platform/fake_windows.h"

inline platform::PixelImage PixelsOf(const cv::Mat& bgr) {
    cv::Mat bgrx;
    cv::cvtColor(bgr, bgrx, cv::COLOR_BGR2BGRA);
    platform::PixelImage image{bgrx.cols, bgrx.rows,
                               std::vector<std::uint8_t>(bgrx.data, bgrx.data + bgrx.total() * 4)};
    for (std::size_t i = 3; i < image.bgrx.size(); i += 4) image.bgrx[i] = 0;
    return image;
}

struct FakeBoardWindow {
    explicit FakeBoardWindow(const cv::Mat& picture, std::string windowClass = "BoardFixture") {
        platform::FakeWindows::Window w;
        w.title = "board";
        w.windowClass = {windowClass, windowClass};
        w.geometry = {10, 20, picture.cols, picture.rows};
        w.picture = PixelsOf(picture);
        windows.SetScreenSize(4000, 4000);
        window = windows.Add(w);
    }
    void Show(const cv::Mat& picture) { windows.SetPicture(window, PixelsOf(picture)); }
    RecognitionContext Context() { return RecognitionContext{windows, scheme, data, MainGameTurn{}, 0}; }

    platform::FakeWindows windows;
    platform::WindowHandle window = 0;
    CurrentScheme::Snapshot scheme;
    RecognitionData data;
};
