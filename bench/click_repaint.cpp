// A move clicked on the board of the real program, timed to the screen: qorvel runs on a private
// X server, the X pointer (XTest) clicks a piece and then its target, and the time from the
// target's click until the target square's pixels change is the move's way to the screen (the
// view, the control thread, the move handler and the repaint). The pieces are chosen by clicks on
// the board as a user's, with a pause of 20-60 ms before each click so that the clicks fall at
// every point of the control thread's period. Three runs of the program, 40 moves each (the
// knights going out and back, no engine: the user plays both sides), and the selection clicks
// reported apart. Goal: the move click under 16 ms at the 95th percentile.
#include <benchmark/benchmark.h>
#include <QImage>
#include <QString>

#include "common/x11_windows.h"
#include "common/xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRuns = 3;
constexpr int kMovesPerRun = 40;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The program in a program folder of its own under TMPDIR, its output in output.txt there.
class Program {
public:
    Program(const std::string& display) {
        std::string pattern = (fs::temp_directory_path() / "qorvel-click-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
        m_folder = pattern;
        fs::copy_file(QORVEL_PROGRAM, m_folder / "qorvel");
        fs::copy(QORVEL_RES, m_folder / "res", fs::copy_options::recursive);
        std::ofstream(m_folder / "setting.ini", std::ios::binary) << "[OTHER]\r\nVer=20160710\r\n";
        std::ofstream(m_folder / "bcg.xml", std::ios::binary) << "<QorvelWorkspace>\n</QorvelWorkspace>\n";

        const std::string program = (m_folder / "qorvel").string();
        std::vector<std::string> args{program};
        std::vector<std::string> env{"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "HOME=" + m_folder.string()};
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            if (!entry.starts_with("DISPLAY=") && !entry.starts_with("QT_QPA_PLATFORM=") && !entry.starts_with("HOME="))
                env.emplace_back(entry);
        }
        std::vector<char*> argv{args[0].data(), nullptr}, envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (m_folder / "output.txt").string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (m_pid <= 0) throw std::runtime_error("cannot start " + program);
    }
    ~Program() {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    pid_t Pid() const { return m_pid; }

private:
    fs::path m_folder;
    pid_t m_pid = -1;
};

// Polls until the condition holds; false after the limit.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit = 60s) {
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The client side: the program's window, its pixels, the pointer.
class Screen {
public:
    explicit Screen(const std::string& name) : m_x(XOpenDisplay(name.c_str())) {
        if (!m_x) throw std::runtime_error("cannot open " + name);
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Screen() { XCloseDisplay(m_x); }

    // The program's biggest mapped top-level window (its main window), once there is one.
    Window MainWindowOf(pid_t pid) {
        Window main = 0;
        WaitFor([&] {
            int biggest = 0;
            for (Window w : MappedWindowsOf(m_x, pid)) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(m_x, w, &a) && a.width * a.height > biggest) {
                    biggest = a.width * a.height;
                    main = w;
                }
            }
            return main != 0 && biggest > 400 * 400;
        });
        return main;
    }

    // The window's pixels in the rectangle, 0xRRGGBB each.
    std::vector<std::uint32_t> Pixels(Window w, int x, int y, int width, int height) {
        std::vector<std::uint32_t> pixels;
        XImage* image =
            XGetImage(m_x, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) return pixels;
        pixels.reserve(static_cast<std::size_t>(width * height));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
        XDestroyImage(image);
        return pixels;
    }

    void Click(Window w, int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_x, w, DefaultRootWindow(m_x), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(m_x, -1, rootX, rootY, 0);
        XTestFakeButtonEvent(m_x, 1, True, 0);
        XTestFakeButtonEvent(m_x, 1, False, 0);
        XFlush(m_x);
    }

    void Size(Window w, int& width, int& height) {
        XWindowAttributes a{};
        XGetWindowAttributes(m_x, w, &a);
        width = a.width;
        height = a.height;
    }

private:
    Display* m_x;
};

// The board's place in the window: the centre of a0 and the distance of two points, found as
// the X tests find it: red's and black's kings of the program's own piece set, nine ranks apart.
struct Board {
    int left = 0, bottom = 0, pitch = 0;
    int X(int file) const { return left + file * pitch; }
    int Y(int rank) const { return bottom - rank * pitch; }
};

// A piece picture of the program's own set: its opaque pixels.
class PieceTemplate {
public:
    explicit PieceTemplate(const char* name) {
        m_picture.load(QString(QORVEL_RES) + "/pieces/" + name + ".png");
        m_picture = m_picture.convertToFormat(QImage::Format_ARGB32);
        if (m_picture.isNull()) throw std::runtime_error(std::string("no piece picture ") + name);
    }
    // The centre where the picture fits best.
    QPoint Find(const QImage& screen) const {
        double best = 1e18;
        QPoint at;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (const double d = Distance(screen, x, y); d < best) {
                    best = d;
                    at = {x, y};
                }
        return at;
    }

private:
    // Mean colour distance over every fourth opaque pixel with the picture centred at (cx, cy).
    double Distance(const QImage& screen, int cx, int cy) const {
        const int left = cx - m_picture.width() / 2, top = cy - m_picture.height() / 2;
        long total = 0, count = 0;
        for (int y = 0; y < m_picture.height(); y += 4)
            for (int x = 0; x < m_picture.width(); x += 4) {
                const QRgb p = m_picture.pixel(x, y);
                if (qAlpha(p) < 250) continue;
                if (!screen.valid(left + x, top + y)) return 1e9;
                const QRgb s = screen.pixel(left + x, top + y);
                total += std::abs(qRed(p) - qRed(s)) + std::abs(qGreen(p) - qGreen(s)) + std::abs(qBlue(p) - qBlue(s));
                ++count;
            }
        return count ? static_cast<double>(total) / count : 1e9;
    }
    QImage m_picture;
};

std::optional<Board> FindBoard(Screen& screen, Window window) {
    int width = 0, height = 0;
    screen.Size(window, width, height);
    const std::vector<std::uint32_t> pixels = screen.Pixels(window, 0, 0, width, height);
    if (pixels.size() != static_cast<std::size_t>(width * height)) return std::nullopt;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, pixels[static_cast<std::size_t>(y * width + x)]);
    const QPoint e0 = PieceTemplate("rk").Find(picture), e9 = PieceTemplate("bk").Find(picture);
    const int pitch = (e0.y() - e9.y()) / 9;
    if (pitch < 20 || std::abs(e0.x() - e9.x()) > 2) return std::nullopt;
    return Board{e0.x() - 4 * pitch, e0.y(), pitch};
}

class ClickTimer {
public:
    ClickTimer(Screen& screen, Window window, const Board& board) : m_s(screen), m_w(window), m_b(board) {}

    // The point's square (the selection marks are drawn at its corners).
    std::vector<std::uint32_t> Picture(int file, int rank) {
        const int size = m_b.pitch - 2;
        return m_s.Pixels(m_w, m_b.X(file) - size / 2, m_b.Y(rank) - size / 2, size, size);
    }

    // Clicks the first point and waits until the second point's pixels differ from before the
    // click: the time taken, or nothing when they did not change within ten seconds.
    std::optional<double> ClickUntilChanged(int file, int rank, int watchedFile, int watchedRank) {
        const std::vector<std::uint32_t> before = Picture(watchedFile, watchedRank);
        const Clock::time_point start = Clock::now();
        m_s.Click(m_w, m_b.X(file), m_b.Y(rank));
        while (Clock::now() - start < 10s)
            if (Picture(watchedFile, watchedRank) != before) return Ms(Clock::now() - start);
        return std::nullopt;
    }

private:
    Screen& m_s;
    Window m_w;
    Board m_b;
};

struct Point {
    int file, rank;
};
struct Move {
    Point from, to;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void ClickToScreen(benchmark::State& state) {
    state.SetLabel("goal: move_click p95 < 16 ms");
    // Both knights out and back: no capture and no end of the game for any number of moves.
    const Move cycle[] = {{{1, 0}, {2, 2}}, {{1, 9}, {2, 7}}, {{2, 2}, {1, 0}}, {{2, 7}, {1, 9}}};
    std::mt19937 random(68);
    std::uniform_int_distribution<int> pauseMs(20, 60);
    std::vector<double> moves, selections;
    int missed = 0;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            XvfbServer server;
            Screen screen(server.Name());
            Program program(server.Name());
            const Window window = screen.MainWindowOf(program.Pid());
            if (window == 0) throw std::runtime_error("the program showed no window");
            std::optional<Board> board;
            WaitFor([&] { return (board = FindBoard(screen, window)).has_value(); });
            if (!board) throw std::runtime_error("no board found in the window");
            ClickTimer timer(screen, window, *board);
            // The window takes no clicks until the program has ended its start-up: red's knight
            // is clicked until its selection shows, and the first move goes on from there.
            if (!WaitFor([&] { return timer.ClickUntilChanged(1, 0, 1, 0).has_value(); }))
                throw std::runtime_error("the board took no click");
            for (int i = 0; i < kMovesPerRun; ++i) {
                const Move& m = cycle[i % 4];
                if (i > 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
                    const auto selected = timer.ClickUntilChanged(m.from.file, m.from.rank, m.from.file, m.from.rank);
                    if (selected) selections.push_back(*selected);
                    missed += !selected;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
                const auto moved = timer.ClickUntilChanged(m.to.file, m.to.rank, m.to.file, m.to.rank);
                if (moved) moves.push_back(*moved);
                missed += !moved;
                // The panes and the marks of the last move settle before the next click.
                std::this_thread::sleep_for(100ms);
            }
        }
    }
    state.counters["move_click_median_ms"] = Percentile(moves, 0.5);
    state.counters["move_click_p95_ms"] = Percentile(moves, 0.95);
    state.counters["move_click_max_ms"] = Percentile(moves, 1);
    state.counters["move_clicks"] = static_cast<double>(moves.size());
    state.counters["select_click_median_ms"] = Percentile(selections, 0.5);
    state.counters["select_click_p95_ms"] = Percentile(selections, 0.95);
    state.counters["clicks_not_shown"] = missed;
}

BENCHMARK(ClickToScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
