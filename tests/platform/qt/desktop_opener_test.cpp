// The desktop's opener as a script of the test's own, found where the program looks for it (the
// search path): one that opens the file, one that ends reporting failure, and none at all. A
// failure is said in a box naming the file, and no opener is left behind unreaped.
#include "platform/qt/desktop_opener.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "platform/messages.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_prompter.h"
#include "qt_test_app.h"

namespace platform {
namespace {

// This process's children, zombies included, from /proc.
int ChildrenOfThisProcess() {
    int children = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        children += parent == ::getpid();
    }
    return children;
}

// Runs Qt's events until done() holds, for half a minute at most.
bool ProcessEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// An opener script on a search path of its own (set for the test's life), ending with the status
// given; nothing there when none is given.
class OpenerOnPath {
public:
    explicit OpenerOnPath(std::optional<int> exitCode) {
        if (exitCode) {
            const std::filesystem::path script = m_folder / "xdg-open";
            std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (m_folder / "opened.txt").string()
                                  << "'\nexit " << *exitCode << "\n";
            chmod(script.c_str(), 0755);
        }
        const char* path = getenv("PATH");
        m_savedPath = path ? path : "";
        setenv("PATH", m_folder.path().c_str(), 1);
    }
    ~OpenerOnPath() { setenv("PATH", m_savedPath.c_str(), 1); }
    OpenerOnPath(const OpenerOnPath&) = delete;
    OpenerOnPath& operator=(const OpenerOnPath&) = delete;

    std::string Opened() const { return ReadBytes(m_folder / "opened.txt"); }

private:
    TempFolder m_folder;
    std::string m_savedPath;
};

// Plays the user of the real boxes: notes each box's text and how many children this process had
// while it was up, and presses Ok.
class BoxUser {
public:
    BoxUser() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            texts.push_back(box->text());
            childrenWhileUp.push_back(ChildrenOfThisProcess());
            box->button(QMessageBox::Ok)->click();
        });
        m_poll.start(5);
    }
    std::vector<QString> texts;
    std::vector<int> childrenWhileUp;

private:
    QTimer m_poll;
};

class DesktopOpenerTest : public ::testing::Test {
protected:
    DesktopOpenerTest() {
        QtTestApp().setApplicationDisplayName("Qorvel");
        InstallPrompter(&prompter);
    }
    ~DesktopOpenerTest() override { InstallPrompter(nullptr); }

    MessageBus bus;
    QtPrompter prompter{bus};
};

// Whatever the desktop does with the file, by the time the user reads a box about it the opener
// has ended and been reaped.
TEST_F(DesktopOpenerTest, AFailureIsSaidNamingTheFileAndNoOpenerIsLeftBehind) {
    const std::string file = "/tmp/report.txt";
    const struct {
        const char* name;
        std::optional<int> exitCode;  // none: no opener on the path
        bool said;
    } cases[] = {
        {"opened", 0, false},
        {"no_program_for_the_file", 3, true},
        {"failed", 4, true},
        {"no_opener", std::nullopt, true},
    };
    const int childrenBefore = ChildrenOfThisProcess();
    BoxUser user;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t boxes = user.texts.size();
        OpenerOnPath opener(c.exitCode);
        OpenOnDesktop(file);
        if (c.exitCode) {
            ASSERT_TRUE(ProcessEventsUntil([&] { return !opener.Opened().empty(); }));
            EXPECT_EQ(opener.Opened(), file + "\n");
        }
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return ChildrenOfThisProcess() == childrenBefore && user.texts.size() == boxes + (c.said ? 1 : 0);
        })) << ChildrenOfThisProcess() - childrenBefore
            << " children left, " << user.texts.size() - boxes << " boxes";
        if (c.said) {
            EXPECT_EQ(user.texts.back(), GbkToQString(DesktopCannotOpenText(file)));
            EXPECT_EQ(user.childrenWhileUp.back(), childrenBefore) << "the opener was reaped before the box";
        }
    }
    // Nothing is said late.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(user.texts.size(), 3u);
}

}  // namespace
}  // namespace platform
