#include "board_fixture_run.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <filesystem>

#include "common/test_paths.h"
#include "platform/x11_windows.h"

namespace {

template <class Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

}  // namespace

bool XvfbDisplay::Start() {
    // -displayfd 1: the server picks a free display and prints its number when it is ready.
    if (!m_server.Start({"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                         std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24"})) {
        return false;
    }
    std::vector<std::string> lines;
    const bool found = WaitUntil(
        [&] {
            m_server.WaitForOutput(50ms);
            m_server.ReadLines(lines);
            for (const std::string& line : lines) {
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                    m_name = ":" + line;
                    return true;
                }
            }
            return !m_server.IsRunning();
        },
        kX11Hang);
    if (!found || m_name.empty()) return false;
    platform::X11Windows windows(m_name);
    return windows.Connected();
}

XvfbDisplay& TestDisplay() {
    static XvfbDisplay display;
    static const bool started = display.Start();
    (void)started;
    return display;
}

bool BoardFixtureRun::Start(const std::string& display, const std::vector<std::string>& options) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::vector<std::string> argv{QORVEL_BOARD_FIXTURE};
    argv.insert(argv.end(), options.begin(), options.end());
    if (!m_process.Start(argv)) return false;
    const auto ready = Next("ready ");
    if (!ready) return false;
    const auto space = ready->find(' ');
    top = std::stoul(ready->substr(0, space));
    board = std::stoul(ready->substr(space + 1));
    // Input goes to the windows the display shows: wait until it shows them.
    platform::X11Windows windows(display);
    return WaitUntil([&] { return windows.IsVisible(top) && windows.IsVisible(board); }, kX11Hang);
}

BoardFixtureRun::~BoardFixtureRun() {
    m_process.Write("quit\n");
    m_process.Terminate(2s);
}

std::optional<std::string> BoardFixtureRun::Next(const std::string& prefix, std::chrono::milliseconds limit) {
    std::optional<std::string> found;
    WaitUntil(
        [&] {
            m_process.ReadLines(m_lines);
            for (; m_next < m_lines.size(); ++m_next) {
                if (m_lines[m_next].rfind(prefix, 0) == 0) {
                    found = m_lines[m_next++].substr(prefix.size());
                    return true;
                }
            }
            m_process.WaitForOutput(20ms);
            return !m_process.IsRunning() && m_process.OutputEnded();
        },
        limit);
    return found;
}

bool BoardFixtureRun::Command(const std::string& line) { return m_process.Write(line + "\n"); }

std::optional<std::string> BoardFixtureRun::Dump(const std::string& path) {
    if (!Command("dump " + path) || !Next("dumped ")) return std::nullopt;
    return path;
}

platform::PixelImage ReadPng(const std::string& path) {
    const cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
    platform::PixelImage image;
    if (bgr.empty()) return image;
    cv::Mat bgrx;
    cv::cvtColor(bgr, bgrx, cv::COLOR_BGR2BGRA);
    image.width = bgrx.cols;
    image.height = bgrx.rows;
    image.bgrx.assign(bgrx.data, bgrx.data + bgrx.total() * 4);
    for (std::size_t i = 3; i < image.bgrx.size(); i += 4) image.bgrx[i] = 0;
    return image;
}

std::string SaveScreenshot(const platform::PixelImage& image, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(BuildFolder()) / "tests" / "link" / "screens";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    const cv::Mat bgrx(image.height, image.width, CV_8UC4, const_cast<std::uint8_t*>(image.bgrx.data()));
    cv::Mat bgr;
    cv::cvtColor(bgrx, bgr, cv::COLOR_BGRA2BGR);
    cv::imwrite(path, bgr);
    return path;
}
