// The main window's place under a real window manager (openbox on a private X server of a common
// laptop's size): the whole frame, title bar included, lies on the screen at the first run, and the
// place the user left comes back exactly at every later start, maximised sessions between or not.
#include <gtest/gtest.h>
#include <QRect>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "platform/command_ids.h"
#include "running_copy.h"
#include "saved_layout.h"
#include "xvfb_display.h"

#include <X11/Xatom.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kOpenbox = "/usr/bin/openbox";

// openbox on the test's X server, ended with the object.
class Openbox {
public:
    explicit Openbox(const XvfbDisplay& x) {
        const std::string display = "DISPLAY=" + x.Name();
        std::vector<std::string> args{kOpenbox, "--sm-disable"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{display, "HOME=" + m_home.path().string()};
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, kOpenbox, &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Openbox() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    // Whether it manages the screen: it names itself on the root window then.
    bool Running(const XvfbDisplay& x) const {
        const Atom check = XInternAtom(x.X(), "_NET_SUPPORTING_WM_CHECK", False);
        return m_pid > 0 && XvfbDisplay::WaitFor([&] {
                   Atom type;
                   int format;
                   unsigned long items, after;
                   unsigned char* data = nullptr;
                   const bool named = XGetWindowProperty(x.X(), DefaultRootWindow(x.X()), check, 0, 1, False, XA_WINDOW,
                                                         &type, &format, &items, &after, &data) == Success &&
                                      data && items == 1;
                   if (data) XFree(data);
                   return named;
               });
    }

private:
    TempFolder m_home;  // its own settings folder, none of the user's
    pid_t m_pid = -1;
};

// The frame round a client window as the window manager gives it (_NET_FRAME_EXTENTS); an empty
// rectangle while the window is not framed.
QRect FrameOf(const XvfbDisplay& x, Window window) {
    const Atom extentsAtom = XInternAtom(x.X(), "_NET_FRAME_EXTENTS", False);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    long extents[4] = {0, 0, 0, 0};  // left, right, top, bottom
    const bool framed = XGetWindowProperty(x.X(), window, extentsAtom, 0, 4, False, XA_CARDINAL, &type, &format, &items,
                                           &after, &data) == Success &&
                        data && items == 4;
    if (framed)
        for (int i = 0; i < 4; ++i) extents[i] = reinterpret_cast<long*>(data)[i];
    if (data) XFree(data);
    if (!framed || extents[2] == 0) return {};
    XWindowAttributes attributes{};
    Window child = 0;
    int rootX = 0, rootY = 0;
    if (!XGetWindowAttributes(x.X(), window, &attributes) ||
        !XTranslateCoordinates(x.X(), window, DefaultRootWindow(x.X()), 0, 0, &rootX, &rootY, &child))
        return {};
    return QRect(rootX - static_cast<int>(extents[0]), rootY - static_cast<int>(extents[2]),
                 attributes.width + static_cast<int>(extents[0] + extents[1]),
                 attributes.height + static_cast<int>(extents[2] + extents[3]));
}

// A process's mapped windows, each inside the frame the window manager put round it.
std::vector<Window> FramedWindowsOf(const XvfbDisplay& x, pid_t pid) {
    std::vector<Window> found;
    const Atom pidAtom = XInternAtom(x.X(), "_NET_WM_PID", False);
    auto children = [&](Window parent) {
        std::vector<Window> list;
        Window root = 0, up = 0, *kids = nullptr;
        unsigned count = 0;
        if (XQueryTree(x.X(), parent, &root, &up, &kids, &count))
            for (unsigned i = 0; i < count; ++i) list.push_back(kids[i]);
        if (kids) XFree(kids);
        return list;
    };
    XSync(x.X(), False);
    for (Window frame : children(DefaultRootWindow(x.X())))
        for (Window window : children(frame)) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(x.X(), window, &attributes) || attributes.map_state != IsViewable) continue;
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(x.X(), window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                   &data) == Success &&
                data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
                found.push_back(window);
            if (data) XFree(data);
        }
    return found;
}

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Asks the window manager to maximise the window or to give it its normal size back, as its title
// bar's button does.
void SetMaximised(const XvfbDisplay& x, Window window, bool maximised) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x.X(), "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximised ? 1 : 0;  // add or remove
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(x.X(), "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(x.X(), "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;  // from an application
    XSendEvent(x.X(), DefaultRootWindow(x.X()), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x.X());
}

// Whether the window manager holds the window maximised both ways (_NET_WM_STATE).
bool IsMaximised(const XvfbDisplay& x, Window window) {
    return x.HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
           x.HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

// Asks a program whether it still runs, as a window manager does (_NET_WM_PING): the program
// answers when it comes to the question in its queue of events, after the events before it. On a
// connection of its own, which hears the answers the program sends to the root window (Qt sends
// them to those that hear the root's own changes, the standard to those that hear its children's:
// both are heard).
class Ping {
public:
    explicit Ping(const XvfbDisplay& x) : m_display(XOpenDisplay(x.Name().c_str())) {
        if (m_display)
            XSelectInput(m_display, DefaultRootWindow(m_display), StructureNotifyMask | SubstructureNotifyMask);
    }
    ~Ping() {
        if (m_display) XCloseDisplay(m_display);
    }
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    // Whether the program of the window answers: it has taken every event the window had before.
    bool Answered(Window window) {
        if (!m_display) return false;
        const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(m_display, "_NET_WM_PING", False);
        const long asked = ++m_asked;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = asked;  // the time's place: the answer carries it back
        event.xclient.data.l[2] = static_cast<long>(window);
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
        return XvfbDisplay::WaitFor([&] {
            while (XPending(m_display)) {
                XEvent answer;
                XNextEvent(m_display, &answer);
                if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                    static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == asked)
                    return true;
            }
            return false;
        });
    }

private:
    Display* m_display;
    long m_asked = 0;
};

std::string Text(const std::optional<SavedPlace>& place) {
    return place ? Text(place->normalFrame) + (place->maximised ? " maximised" : " normal") : "none";
}

class WindowPlaceX11Test : public ::testing::Test {
protected:
    explicit WindowPlaceX11Test(int width = 1366, int height = 768)
        : screen(0, 0, width, height), x(std::to_string(width) + "x" + std::to_string(height) + "x24") {}

    void SetUp() override {
        if (!fs::exists(kOpenbox)) {
            GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";
        }
        m_openbox.emplace(x);
        ASSERT_TRUE(m_openbox->Running(x)) << "openbox did not start";
        fs::copy_file(BuildFolder() + "/bin/qorvel", folder / "qorvel");
        fs::copy(BuildFolder() + "/bin/res", folder / "res", fs::copy_options::recursive);
    }

    // Starts the program, waits until its main window stands framed and alone, lets `during` act
    // on it, closes it and returns the frame's place as it was after start-up.
    template <typename During>
    QRect Session(During during) {
        const bool firstRun = !fs::exists(folder / "bcg.xml");
        RunningCopy copy(folder.path(), x.Name());
        std::optional<Window> main;
        XvfbDisplay::WaitFor([&] {
            for (Window window : FramedWindowsOf(x, copy.Pid()))
                if (x.Title(window).find("QORVEL(test)") != std::string::npos) main = window;
            return main.has_value();
        });
        EXPECT_TRUE(main) << ReadBytes(folder / "output.txt");
        if (!main) return {};
        if (firstRun) {
            Window notice = 0;
            EXPECT_TRUE(XvfbDisplay::WaitFor([&] {
                for (Window window : FramedWindowsOf(x, copy.Pid()))
                    if (window != *main && x.IsDialog(window)) notice = window;
                return notice != 0;
            }));
            x.Close(notice);
            EXPECT_TRUE(XvfbDisplay::WaitFor([&] { return FramedWindowsOf(x, copy.Pid()).size() == 1; }));
        }
        x.SettledPicture(*main);
        // The first run fits its frame to the screen once the window manager has framed it; a
        // loaded machine can hold a settled picture of the window before that.
        if (firstRun) XvfbDisplay::WaitFor([&] { return screen.contains(FrameOf(x, *main)); });
        const QRect frame = FrameOf(x, *main);
        during(*main);
        x.Close(*main);
        EXPECT_EQ(copy.WaitForExit(), 0) << ReadBytes(folder / "output.txt");
        return frame;
    }
    QRect Session() {
        return Session([](Window) {});
    }

    // Asks the window manager to maximise the window or to give it its normal size back, and
    // waits until it holds that state at `frame` and the program has taken the news of it. A
    // window that comes back maximised asks the window manager for that state itself; on a loaded
    // machine that request can arrive after ours and undo it, so ours is made again after a
    // while, as a user clicks the button again when the first click did nothing.
    // A program that reads its events late and finds the news of two states in its queue never
    // stands in the first: Qt drops a frame change that a later one supersedes, and reads the
    // state as it is when it comes to the news. A window given its normal size back and at once
    // maximised again would never have stood at its normal size in the program, and the test
    // clicks far faster than a user: it goes on only once the program has caught up.
    bool MakeState(Window main, bool maximised, const QRect& frame) {
        auto nextAsk = std::chrono::steady_clock::now();
        auto holds = [&] { return IsMaximised(x, main) == maximised && FrameOf(x, main) == frame; };
        return XvfbDisplay::WaitFor([&] {
            if (holds() && ping.Answered(main) && holds()) return true;
            if (std::chrono::steady_clock::now() >= nextAsk) {
                SetMaximised(x, main, maximised);
                nextAsk = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            }
            return false;
        });
    }
    bool MakeNormal(Window main, const QRect& normal) { return MakeState(main, false, normal); }
    // A maximised frame covers the whole screen here (no panel takes a part of it); the normal
    // frame of the first run is as tall as the screen, so the frame's height alone cannot tell.
    bool MakeMaximised(Window main) { return MakeState(main, true, screen); }

    std::optional<SavedPlace> Saved() const { return ReadSavedPlace(ReadBytes(folder / "bcg.xml")); }

    const QRect screen;
    XvfbDisplay x;
    Ping ping{x};
    std::optional<Openbox> m_openbox;
    TempFolder folder;
};

TEST_F(WindowPlaceX11Test, TheFirstRunsFrameLiesOnTheScreenAndComesBackAtEveryStart) {
    const QRect first = Session();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(screen.contains(first)) << Text(first);
    // The board and the panes ask for more height than this screen has: the window takes all of it.
    EXPECT_EQ(first.height(), screen.height()) << Text(first);
    for (int start = 2; start <= 4; ++start) EXPECT_EQ(Text(Session()), Text(first)) << "start " << start;
}

TEST_F(WindowPlaceX11Test, MaximisedSessionsLeaveTheNormalPlaceWhereItWas) {
    const QRect normal = Session();
    ASSERT_FALSE(normal.isEmpty());
    ASSERT_EQ(Text(Saved()), Text(normal) + " normal");
    auto maximise = [&](Window main) { EXPECT_TRUE(MakeMaximised(main)) << Text(FrameOf(x, main)); };
    Session(maximise);
    EXPECT_EQ(Text(Saved()), Text(normal) + " maximised");
    for (int start = 2; start <= 3; ++start) {
        // The window comes back maximised; given its normal size back, it stands where it stood.
        Session([&](Window main) {
            EXPECT_TRUE(MakeNormal(main, normal))
                << "start " << start << ": " << Text(FrameOf(x, main)) << " against " << Text(normal);
            maximise(main);
        });
        EXPECT_EQ(Text(Saved()), Text(normal) + " maximised") << "start " << start;
    }
    // Left normal at last, the next start shows it normal at that place.
    Session([&](Window main) { EXPECT_TRUE(MakeNormal(main, normal)) << Text(FrameOf(x, main)); });
    EXPECT_EQ(Text(Saved()), Text(normal) + " normal");
    EXPECT_EQ(Text(Session()), Text(normal));
}

// At twice the scale (QT_SCALE_FACTOR=2, as on a high-density screen) the program's toolbars, board
// and panes ask for twice the pixels: the first run's frame still lies on the screen, title bar
// and all, and so does the next start's, at the place the first left.
class ScaledWindowPlaceX11Test : public WindowPlaceX11Test {
protected:
    ScaledWindowPlaceX11Test() : WindowPlaceX11Test(1600, 1000) { setenv("QT_SCALE_FACTOR", "2", 1); }
    ~ScaledWindowPlaceX11Test() override { unsetenv("QT_SCALE_FACTOR"); }
};

// The score curve, first sized in a window this short, still has the height for its curve and
// scale (it was a strip showing only "+500/-500"). A place is kept in the program's pixels, two of
// the screen's each way: the next start's frame may stand one screen pixel off the first's.
TEST_F(ScaledWindowPlaceX11Test, TheFirstRunsFrameLiesOnTheScreenAtTwiceTheScale) {
    const QRect first = Session();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(screen.contains(first)) << Text(first);
    constexpr unsigned kCurvePane = platform::ID_PANE_CURVE;
    EXPECT_GE(SavedPaneSize(ReadBytes(folder / "bcg.xml"), kCurvePane).height(), 60) << ReadBytes(folder / "bcg.xml");
    const QRect second = Session();
    EXPECT_TRUE(screen.contains(second)) << Text(second);
    EXPECT_EQ(second.size(), first.size()) << Text(second) << " against " << Text(first);
    EXPECT_LE(std::abs(second.x() - first.x()), 1) << Text(second) << " against " << Text(first);
    EXPECT_LE(std::abs(second.y() - first.y()), 1) << Text(second) << " against " << Text(first);
}

}  // namespace
