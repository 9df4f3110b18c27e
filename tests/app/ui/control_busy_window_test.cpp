// The busy window the control thread asks for while it switches engines, in the running program:
// shown over a disabled main window while the switch runs, gone and the window usable afterwards.
#include <QApplication>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "app/ui/busy_window.h"
#include "app/ui/main_frame.h"
#include "base/shared_words.h"
#include "shell_fixture.h"

namespace {

using shell_test::PumpUntil;

// Keeps, for each show and hide of the busy window, whether the main window took input then.
class BusyWatcher : public QObject {
public:
    explicit BusyWatcher(QWidget& mainWindow) : m_mainWindow(mainWindow) {}
    struct Seen {
        QEvent::Type type;
        bool mainEnabled;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            seen.push_back({event->type(), m_mainWindow.isEnabled()});
        return false;
    }

private:
    QWidget& m_mainWindow;
};

class ControlBusyWindowTest : public ShellFixture {};

TEST_F(ControlBusyWindowTest, AnEngineShiftRunsUnderTheBusyWindow) {
    Start();
    ASSERT_NE(g_pRunWaitWnd, nullptr);
    CMainFrame& frame = *app->Frame();
    BusyWatcher watcher(frame);
    g_pRunWaitWnd->installEventFilter(&watcher);
    // Entry 0 of the engine list holds no engine: the shift fails to load one, under the busy
    // window all the same.
    g_nEngineShiftIndex = 0;
    {
        std::lock_guard lock(g_csEngineShift);
        g_bEngineShift = 1;
    }
    ASSERT_TRUE(PumpUntil([] {
        std::lock_guard lock(g_csEngineShift);
        return g_bEngineShift == 0;
    }));
    ASSERT_TRUE(PumpUntil([&] { return watcher.seen.size() >= 2; }));
    g_pRunWaitWnd->removeEventFilter(&watcher);
    EXPECT_EQ(watcher.seen, (std::vector<BusyWatcher::Seen>{{QEvent::Show, false}, {QEvent::Hide, false}}));
    EXPECT_FALSE(g_pRunWaitWnd->isVisible());
    EXPECT_TRUE(frame.isEnabled());
}

}  // namespace
