// The qorvel program as a user starts it, on a private X server: a program folder holding only
// the executable and res/, the window mapped with the board, the first-run notice, a clean exit
// that writes the settings, the databases and the layout, and the global boss key.
#include <gtest/gtest.h>
#include <QColor>
#include <QRect>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "platform/codepage.h"
#include "running_copy.h"
#include "xvfb_display.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;

// Processes whose parent is pid.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == pid)
            children.push_back(std::stoi(name));
    }
    return children;
}

class ProgramX11Test : public ::testing::Test {
protected:
    ProgramX11Test() {
        fs::copy_file(BuildFolder() + "/bin/qorvel", folder / "qorvel");
        fs::copy(BuildFolder() + "/bin/res", folder / "res", fs::copy_options::recursive);
    }

    XvfbDisplay x;
    TempFolder folder;
};

TEST_F(ProgramX11Test, FirstStartShowsTheBoardAndTheNoticeAndEndsCleanly) {
    RunningCopy copy(folder.path(), x.Name());
    ASSERT_GT(copy.Pid(), 0);
    const auto main = x.MainWindowOf(copy.Pid());
    ASSERT_TRUE(main) << ReadBytes(folder / "output.txt");
    EXPECT_EQ(x.Title(*main), "新棋局 - QORVEL(test)");
    ASSERT_TRUE(x.CloseFirstRunNotice(copy.Pid(), *main));

    const QImage picture = x.Picture(*main);
    const fs::path shots = BuildFolder() + "/screenshots";
    fs::create_directories(shots);
    picture.save(QString::fromStdString((shots / "main_frame_xvfb.png").string()));
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x0 = 0; x0 < picture.width(); x0 += 3) colours.insert(picture.pixel(x0, y));
    EXPECT_GT(colours.size(), 20u);  // menus, bars, board and pieces, not a blank window

    const std::vector<pid_t> children = ChildrenOf(copy.Pid());
    x.Close(*main);
    EXPECT_EQ(copy.WaitForExit(), 0) << ReadBytes(folder / "output.txt");
    for (const char* file : {"setting.ini", "connect.db", "engines.db", "vyns.db", "account.db", "bcg.xml"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    for (pid_t child : children) EXPECT_TRUE(kill(child, 0) != 0 && errno == ESRCH) << child;
}

TEST_F(ProgramX11Test, TheBossKeyHidesAndShowsTheWindow) {
    WriteBytes(folder / "setting.ini", "[OTHER]\r\nVer=20160710\r\n[GHotKey]\r\nBossKey=3\r\n");
    WriteBytes(folder / "bcg.xml", "<QorvelWorkspace>\n</QorvelWorkspace>\n");  // not a first run
    RunningCopy copy(folder.path(), x.Name());
    const auto main = x.MainWindowOf(copy.Pid());
    ASSERT_TRUE(main) << ReadBytes(folder / "output.txt");
    auto press = [&] {
        const KeyCode control = XKeysymToKeycode(x.X(), XK_Control_L);
        const KeyCode f3 = XKeysymToKeycode(x.X(), XK_F3);
        XTestFakeKeyEvent(x.X(), control, True, 0);
        XTestFakeKeyEvent(x.X(), f3, True, 0);
        XTestFakeKeyEvent(x.X(), f3, False, 0);
        XTestFakeKeyEvent(x.X(), control, False, 0);
        XFlush(x.X());
    };
    press();
    EXPECT_TRUE(XvfbDisplay::WaitFor([&] { return x.WindowsOf(copy.Pid()).empty(); }));
    press();
    EXPECT_TRUE(XvfbDisplay::WaitFor([&] { return x.WindowsOf(copy.Pid()).size() == 1; }));
    x.Close(*main);
    EXPECT_EQ(copy.WaitForExit(), 0);
}

// The first copy's window is mapped long before its books and engines are loaded; the second copy
// is started at once, so it may arrive while the first is still starting.
TEST_F(ProgramX11Test, ASecondCopyHandsItsRecordToTheFirst) {
    WriteBytes(folder / "setting.ini", "[OTHER]\r\nVer=20160710\r\n");
    WriteBytes(folder / "bcg.xml", "<QorvelWorkspace>\n</QorvelWorkspace>\n");
    RunningCopy first(folder.path(), x.Name());
    const auto main = x.MainWindowOf(first.Pid());
    ASSERT_TRUE(main);
    // The second copy asks the first and ends; the first asks the user before it opens.
    RunningCopy second(folder.path(), x.Name(), {DataFolder() + "/pgn/chinese-notation-gbk.pgn"});
    EXPECT_EQ(second.WaitForExit(), 0);
    const Window question = x.DialogOf(first.Pid(), *main);
    ASSERT_NE(question, 0u);
    x.Close(question);  // Cancel: nothing is opened
    ASSERT_TRUE(XvfbDisplay::WaitFor([&] { return x.WindowsOf(first.Pid()).size() == 1; }));
    EXPECT_EQ(x.Title(*main), "新棋局 - QORVEL(test)");
    x.Close(*main);
    EXPECT_EQ(first.WaitForExit(), 0);
}

// The first start puts the window inside the screen; the window made as large as the screen (as a
// window manager maximises it) comes back at the next start at the same place and size.
TEST_F(ProgramX11Test, TheWindowAsLeftComesBackAtTheNextStart) {
    const fs::path shots = BuildFolder() + "/screenshots";
    fs::create_directories(shots);
    const QRect screen(0, 0, 1280, 1024);
    {
        RunningCopy copy(folder.path(), x.Name());
        const auto main = x.MainWindowOf(copy.Pid());
        ASSERT_TRUE(main) << ReadBytes(folder / "output.txt");
        ASSERT_TRUE(x.CloseFirstRunNotice(copy.Pid(), *main));
        const QImage first = x.SettledPicture(*main);
        first.save(QString::fromStdString((shots / "frame_x11_first_start.png").string()));
        EXPECT_TRUE(screen.contains(x.PlaceOf(*main)));

        XMoveResizeWindow(x.X(), *main, 0, 0, 1280, 1024);
        XFlush(x.X());
        ASSERT_TRUE(XvfbDisplay::WaitFor([&] { return x.PlaceOf(*main).size() == QSize(1280, 1024); }));
        x.SettledPicture(*main).save(QString::fromStdString((shots / "frame_x11_screen_sized.png").string()));
        x.Close(*main);
        ASSERT_EQ(copy.WaitForExit(), 0) << ReadBytes(folder / "output.txt");
    }
    RunningCopy again(folder.path(), x.Name());
    const auto main = x.MainWindowOf(again.Pid());
    ASSERT_TRUE(main) << ReadBytes(folder / "output.txt");
    ASSERT_TRUE(XvfbDisplay::WaitFor([&] { return x.WindowsOf(again.Pid()).size() == 1; }));
    const QImage restored = x.SettledPicture(*main);
    restored.save(QString::fromStdString((shots / "frame_x11_after_restart.png").string()));
    EXPECT_EQ(x.PlaceOf(*main), screen);
    x.Close(*main);
    EXPECT_EQ(again.WaitForExit(), 0);
}

// The moves a last-position log holds, one Chinese move a line (GBK in the log, UTF-8 here).
std::vector<std::string> LoggedMoves(const std::string& log) {
    std::vector<std::string> moves;
    std::istringstream lines(log);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (number <= 2) continue;  // the ply shown, the start position
        if (line.empty() || line.front() == '[') break;
        moves.push_back(platform::GbkToUtf8(line).value_or("?"));
    }
    return moves;
}

std::vector<std::string> ListedMoves(const std::string& file) {
    std::vector<std::string> moves;
    std::istringstream lines(ReadBytes(DataFolder() + "/xqf/" + file));
    std::string line;
    std::getline(lines, line);  // the start position
    while (std::getline(lines, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();                           // the list pads its columns
        if (line.size() == 12) moves.push_back(line);  // four characters; the list ends with the result (黑胜)
    }
    return moves;
}

// A name is bytes. A record whose name is GBK (copied from a Windows collection) opens from the
// command line, as a file manager starts the program, as that very file, not the file whose UTF-8
// name has the same characters; the title shows its characters. The UTF-8 one opens by its own name.
TEST_F(ProgramX11Test, ARecordNamedOnTheCommandLineOpensExactlyThatFile) {
    WriteBytes(folder / "setting.ini", "[OTHER]\r\nVer=20160710\r\n[Engines]\r\nAutoRestore=1\r\n");
    WriteBytes(folder / "bcg.xml", "<QorvelWorkspace>\n</QorvelWorkspace>\n");  // not a first run
    const fs::path gbkNamed = folder / Gbk("棋谱.xqf");                         // 棋谱 in GBK
    const fs::path utf8Named = folder / "棋谱.xqf";                             // 棋谱 in UTF-8
    fs::copy_file(DataFolder() + "/xqf/test1.xqf", gbkNamed);
    fs::copy_file(DataFolder() + "/xqf/ucci_test1.xqf", utf8Named);
    const struct {
        fs::path file;
        const char* moves;
    } cases[] = {{gbkNamed, "test1.moves.txt"}, {utf8Named, "ucci_test1.moves.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves);
        fs::remove(folder / "lastpos.log");
        RunningCopy copy(folder.path(), x.Name(), {c.file.string()});
        const auto main = x.MainWindowOf(copy.Pid());
        ASSERT_TRUE(main) << ReadBytes(folder / "output.txt");
        EXPECT_TRUE(x.Title(*main).starts_with(folder.path().string() + "/棋谱.xqf - ")) << x.Title(*main);
        x.SettledPicture(*main);
        x.Close(*main);
        ASSERT_EQ(copy.WaitForExit(), 0) << ReadBytes(folder / "output.txt");
        // The game left at exit is the named file's.
        const std::vector<std::string> logged = LoggedMoves(ReadBytes(folder / "lastpos.log"));
        const std::vector<std::string> listed = ListedMoves(c.moves);
        EXPECT_EQ(logged.size(), listed.size());
        for (std::size_t i = 0; i < std::min(logged.size(), listed.size()); ++i)
            ASSERT_EQ(logged[i], listed[i]) << "move " << i + 1;
    }
}

// Xvfb has no window manager: the test maximises the window as one does, setting the window's
// maximised state and giving it the whole screen.
void MaximiseAsWindowManager(Display* display, Window window) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom maximised[] = {XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                              XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(maximised), 2);
    XMoveResizeWindow(display, window, 0, 0, 1280, 1024);
    XFlush(display);
}

// The share of pixels two pictures of one size have alike, above the status bar (whose texts
// tell what start-up is doing).
double AlikeAboveStatusBar(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 0;
    const int bottom = a.height() - 30;
    long alike = 0;
    for (int y = 0; y < bottom; ++y)
        for (int x0 = 0; x0 < a.width(); ++x0) alike += a.pixel(x0, y) == b.pixel(x0, y);
    return static_cast<double>(alike) / (static_cast<double>(a.width()) * bottom);
}

// A session left maximised comes back maximised at the next starts with the layout it had: the
// same panes' sizes and the board's room, picture for picture.
TEST_F(ProgramX11Test, AMaximisedSessionComesBackAsLeft) {
    WriteBytes(folder / "setting.ini", "[OTHER]\r\nVer=20160710\r\n");
    WriteBytes(folder / "bcg.xml", "<QorvelWorkspace>\n</QorvelWorkspace>\n");  // not a first run
    const fs::path shots = BuildFolder() + "/screenshots";
    fs::create_directories(shots);
    const QRect screen(0, 0, 1280, 1024);
    QImage left;
    {
        RunningCopy copy(folder.path(), x.Name());
        const auto main = x.MainWindowOf(copy.Pid());
        ASSERT_TRUE(main) << ReadBytes(folder / "output.txt");
        x.SettledPicture(*main);
        MaximiseAsWindowManager(x.X(), *main);
        ASSERT_TRUE(XvfbDisplay::WaitFor([&] { return x.PlaceOf(*main) == screen; }));
        left = x.SettledPicture(*main);
        left.save(QString::fromStdString((shots / "frame_x11_maximised.png").string()));
        x.Close(*main);
        ASSERT_EQ(copy.WaitForExit(), 0) << ReadBytes(folder / "output.txt");
    }
    for (const std::string start : {"second", "third"}) {
        SCOPED_TRACE(start);
        RunningCopy copy(folder.path(), x.Name());
        const auto main = x.MainWindowOf(copy.Pid());
        ASSERT_TRUE(main) << ReadBytes(folder / "output.txt");
        // The program asked for its window to be maximised, as a window manager reads it when the
        // window is mapped.
        EXPECT_TRUE(x.HasAtom(*main, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT"));
        MaximiseAsWindowManager(x.X(), *main);
        ASSERT_TRUE(XvfbDisplay::WaitFor([&] { return x.PlaceOf(*main) == screen; }));
        // Waited for: on a busy machine a picture can hold still for a moment half painted.
        QImage restored;
        const bool alike = XvfbDisplay::WaitFor([&] {
            restored = x.SettledPicture(*main);
            return AlikeAboveStatusBar(left, restored) > 0.97;
        });
        restored.save(QString::fromStdString((shots / ("frame_x11_maximised_" + start + "_start.png")).string()));
        EXPECT_TRUE(alike) << AlikeAboveStatusBar(left, restored);
        x.Close(*main);
        ASSERT_EQ(copy.WaitForExit(), 0) << ReadBytes(folder / "output.txt");
    }
}

}  // namespace
