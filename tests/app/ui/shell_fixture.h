#pragma once
// The whole program in this test process: a fresh program folder, Qt's offscreen windows, the
// message bus on Qt's event loop and a scripted prompter that answers OK and keeps what it was
// asked. Start() runs the program's start-up; the fixture shuts it down at the end.
// On a machine busy with other work an engine at the lowest priority may get no CPU for seconds
// and miss the program's identification and load waits: engines run at the normal priority
// here and are given far longer.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "app/chess_doc.h"
#include "app/ui/chess_app.h"
#include "base/config_databases.h"
#include "base/ctrl_states.h"
#include "base/program_folder.h"
#include "base/request_codes.h"
#include "base/shared_words.h"
#include "common/screenshots.h"
#include "common/test_folder.h"
#include "common/test_paths.h"
#include "engine/engine_timings.h"
#include "platform/messages.h"
#include "platform/qt/qt_message_loop.h"
#include "platform/scripted_prompter.h"
#include "view/ui/chess_view.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline QApplication& ShellTestApp() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "shell_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture() : savedEngineTimings(engine::engineTimings()) {
        engine::EngineTimings& engines = engine::engineTimings();
        engines.lowPriority = false;
        engines.addIdleFailPolls = 1200;
        engines.loadIdleFailPolls = 1200;
        ShellTestApp();
        ResetSharedWords();
        SetProgramFolder(folder.path());
        std::filesystem::create_directory_symlink(BuildFolder() + "/bin/res", folder.file("res"));
        loop = std::make_unique<platform::QtMessageLoop>(platform::MainBus());
        prompter.SetFallback(platform::Answer::Ok);
        platform::InstallPrompter(&prompter);
    }
    ~ShellFixture() override {
        if (app) app->Shutdown();
        app.reset();
        EndMainLoop();
        // A window left open would close later inside another test's program, where closing the last
        // window ends Qt's loop: that program's next dialog would then close as soon as it opened.
        EXPECT_EQ(ShownWindows(), "") << "the program ended with these windows still shown";
        CloseConfigDatabases();
        platform::MainBus().EndShutdown();  // the next test's windows are served again without a start
        platform::InstallPrompter(nullptr);
        loop.reset();
        SetProgramFolder("");
        engine::engineTimings() = savedEngineTimings;
    }

    void Start(const std::string& recordFile = {}, StartupHooks hooks = {}) {
        // The configuration databases stay open for the process, as the program's own; each start
        // here opens this test's folder's, so a restart reads what the run before left there.
        CloseConfigDatabases();
        // A program shut down before in this process told the event loop to end, which would end
        // every modal dialog's loop at once; a run of the application's loop clears that.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
        app = std::make_unique<CChessApp>(recordFile, std::move(hooks));
        ASSERT_TRUE(app->InitInstance());
        QApplication::processEvents();
    }
    // Ends the program as closing its window does; the next Start is a second start.
    void Stop() {
        app->Shutdown();
        app.reset();
        EndMainLoop();
        ResetSharedWords();
    }
    // A shut-down program asks the application's loop to end (QCoreApplication::exit), and Qt
    // keeps that request until the loop has run: every later modal dialog's loop would end at
    // once. Here the test stands where the program's main loop stood, so it runs that loop once.
    static void EndMainLoop() {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    }

    // The class names of the top-level windows shown, one a line.
    static std::string ShownWindows() {
        std::string names;
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) names += std::string(window->metaObject()->className()) + "\n";
        return names;
    }

    CChessDoc& Doc() { return *app->Document(); }
    CChessView& View() { return *app->View(); }

    // The user's choice: the first move of the list our rules build (captures come first).
    MOVE FirstListedMove();
    // Clicks a square as a user does and waits until the control thread has taken the click.
    void ClickSquare(int square, Qt::KeyboardModifiers modifiers = {});
    // Clicks the move's two squares, each click served by the control thread.
    void ClickMove(MOVE move);

    // fairy-stockfish loaded into the side's slot; it plays no side until one is asked for.
    void LoadFairyStockfish(int side) {
        ASSERT_GT(Doc().Ctrl().LoadEngine(side, PROTOCOL_UCCI, FairyStockfishPath(), nullptr), 0);
    }
    // fairy-stockfish loaded and asked to play the side, searching to a small depth.
    void LetFairyStockfishPlay(int side) {
        ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(side));
        Doc().Clocks().m_nTimeMode = TM_DEPTH;
        Doc().Clocks().m_nDepth = 3;
        std::lock_guard lock(g_csRequest);
        g_nEngineSideRequest = side;
    }

    engine::EngineTimings savedEngineTimings;
    TestFolder folder;
    platform::ScriptedPrompter prompter{platform::MainBus()};
    std::unique_ptr<platform::QtMessageLoop> loop;
    std::unique_ptr<CChessApp> app;
};

namespace shell_test {

// Runs the window thread's events until the condition holds; false after the limit without it (an
// engine on a loaded machine may take long).
inline bool PumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Acts on the modal dialog named objectName once it is open (the program opens it later, in its
// own loop); sets *seen.
inline void OnModal(const QString& objectName, std::function<void(QDialog&)> action, std::shared_ptr<bool> seen) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [objectName, action, seen, poll] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal && modal->objectName() == objectName) {
            *seen = true;
            action(*modal);
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

}  // namespace shell_test

inline MOVE ShellFixture::FirstListedMove() {
    auto scratch = std::make_unique<CChessGame>(Doc().Game());
    scratch->RefreshMoveList();
    return scratch->m_nMoves > 0 ? static_cast<MOVE>(scratch->m_moves[0] & 0xFFFF) : 0;
}

inline void ShellFixture::ClickSquare(int square, Qt::KeyboardModifiers modifiers) {
    // A user clicks the board as it shows: the window has first handled what the control thread
    // posted it before the test saw the game move on (the view's move message, whose refresh ends
    // a selection).
    QApplication::processEvents();
    // The board may be drawn scaled to the room the panes leave.
    const QPointF at = View().WidgetPoint(View().Geometry().SquareCentre(square));
    QMouseEvent press(QEvent::MouseButtonPress, at, View().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&View(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, View().mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(&View(), &release);
    // The control thread polls every millisecond: on a busy machine it may have served the
    // click before this thread runs again. What the click did is checked by the callers.
    ASSERT_TRUE(g_nCtrlEvent == kRequestBoardClick || g_nCtrlEvent == 0) << g_nCtrlEvent;
    ASSERT_TRUE(shell_test::PumpUntil([] { return g_nCtrlEvent == 0; })) << "the click was served";
}

inline void ShellFixture::ClickMove(MOVE move) {
    ASSERT_NO_FATAL_FAILURE(ClickSquare(move >> 8));
    ASSERT_NO_FATAL_FAILURE(ClickSquare(move & 0xFF));
}
