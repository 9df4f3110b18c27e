#pragma once
// An Xvfb display of the test's own and board fixture programs shown on it.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/window_system.h"

using namespace std::chrono_literals;

// How long a test waits for the display or a fixture to do what it must: only a hang reaches it.
inline constexpr std::chrono::seconds kX11Hang{60};

// Xvfb on a display number it chooses itself, so tests never share one.
class XvfbDisplay {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    // Starts the server and waits until it takes connections; the name (":N") or "".
    bool Start();
    const std::string& Name() const { return m_name; }

private:
    platform::ChildProcess m_server;
    std::string m_name;
};

// The display of this test program, started on first use and ended with the program. One for
// all tests: connections are kept per thread and display name, and a display that has ended
// cannot be spoken to again.
XvfbDisplay& TestDisplay();

class BoardFixtureRun {
public:
    // Starts the fixture on the display with its options and waits for its windows.
    bool Start(const std::string& display, const std::vector<std::string>& options);
    ~BoardFixtureRun();

    // The next line starting with `prefix` after the last one taken, without the prefix.
    std::optional<std::string> Next(const std::string& prefix, std::chrono::milliseconds limit = kX11Hang);
    bool Command(const std::string& line);
    // The fixture's own picture of its board, as a PNG file's path, written on request.
    std::optional<std::string> Dump(const std::string& path);

    pid_t Pid() const { return m_process.Pid(); }
    platform::WindowHandle top = 0;
    platform::WindowHandle board = 0;

private:
    platform::ChildProcess m_process;
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
};

// A PNG file's pixels (the fixture's dump) as the window system gives them.
platform::PixelImage ReadPng(const std::string& path);
// Saves a capture where a person can look at it, under the build tree.
std::string SaveScreenshot(const platform::PixelImage& image, const std::string& name);
