// Up and Down released step through an opened record in the whole program (offscreen windows,
// the real control thread) wherever the focus stands without its own use for them; a text box
// keeps them. The navigation menu names its keys.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

#include <chrono>
#include <thread>

#include "app/chess_doc.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/shared_words.h"
#include "common/test_paths.h"
#include "platform/command_ids.h"
#include "shell_fixture.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {

using shell_test::PumpUntil;

using namespace std::chrono_literals;

class NavigationKeysTest : public ShellFixture {
protected:
    void OpenRecordInTheMiddle() {
        Start(SourceFolder() + "/tests/data/pgn/chinese-notation-gbk.pgn");
        ASSERT_TRUE(PumpUntil([&] { return Doc().Game().m_nLastPly > 10; })) << "the record was read";
        // Keys reach the active window only.
        app->Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->Frame()));
        app->Frame()->OnCommand(ID_GAME_FIRST);
        ASSERT_TRUE(PumpUntil([&] { return g_bUserNavigate == 0 && Doc().PlayedPly() == 1; }));
        for (int ply = 2; ply <= 5; ++ply) {
            app->Frame()->OnCommand(ID_GAME_NEXT);
            ASSERT_TRUE(PumpUntil([&] { return g_bUserNavigate == 0 && Doc().PlayedPly() == ply; }));
        }
        ASSERT_TRUE(PumpUntil([&] { return View().Copy().ply == 5; }));
    }
    // A user's press and release of a key: Qt delivers both to the focus widget, or to the
    // window when nothing has the focus, and passes what a widget leaves on to its parents.
    static void Type(QWidget* target, Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    bool ShowsPly(int ply) {
        return PumpUntil([&] { return g_bUserNavigate == 0 && Doc().PlayedPly() == ply && View().Copy().ply == ply; });
    }
};

TEST_F(NavigationKeysTest, UpAndDownStepWhereverTheFocusHasNoUseForThem) {
    OpenRecordInTheMiddle();
    struct Place {
        const char* name;
        QWidget* focus;  // none: the frame itself
    };
    const Place places[] = {
        {"frame", nullptr},
        {"board", &View()},
        {"score curve pane", app->Frame()->Pane(ID_PANE_CURVE)->widget()},
        {"book pane's frame", app->Frame()->Pane(ID_PANE_BOOK)},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        if (place.focus) place.focus->setFocus();
        QWidget* target = place.focus ? place.focus : static_cast<QWidget*>(app->Frame());
        ASSERT_EQ(QApplication::focusWidget(), place.focus);
        Type(target, Qt::Key_Up);
        ASSERT_TRUE(ShowsPly(4)) << Doc().PlayedPly();
        Type(target, Qt::Key_Down);
        ASSERT_TRUE(ShowsPly(5)) << Doc().PlayedPly();
    }
}

TEST_F(NavigationKeysTest, ATextBoxKeepsItsArrowsAndAHeldKeyStepsOnlyOnItsRelease) {
    OpenRecordInTheMiddle();
    auto* text = app->Frame()->findChild<QTextEdit*>("HisMoveText");
    ASSERT_NE(text, nullptr);
    text->setPlainText("first line\nsecond line");
    text->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), text);
    const int asked = View().Shared().m_nReqPly;
    Type(text, Qt::Key_Up);
    EXPECT_EQ(g_bUserNavigate, 0) << "the text box moved its cursor; no step was asked";
    EXPECT_EQ(View().Shared().m_nReqPly, asked);

    // Auto-repeated presses and releases of a held key ask nothing; the last release does.
    app->Frame()->setFocus();
    QWidget* frame = app->Frame();
    for (int repeat = 0; repeat < 3; ++repeat) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), repeat > 0);
        QApplication::sendEvent(frame, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(frame, &release);
        EXPECT_EQ(g_bUserNavigate, 0);
    }
    QKeyEvent last(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(frame, &last);
    EXPECT_TRUE(ShowsPly(4)) << Doc().PlayedPly();
}

TEST_F(NavigationKeysTest, TheNavigationMenuNamesItsKeysAndTheKeysStep) {
    OpenRecordInTheMiddle();
    for (const auto& [command, key] : {std::pair{32772u, "Ctrl+S"}, std::pair{32773u, "Ctrl+U"},
                                       std::pair{32774u, "Ctrl+R"}, std::pair{32775u, "Ctrl+E"}}) {
        SCOPED_TRACE(command);
        QAction* action = app->Frame()->Action(command);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->text().contains(QString::fromLatin1(key))) << action->text().toStdString();
    }
    // The commands' states are those the menu showed last: the user looks at it first.
    QMenu* menu = app->Frame()->MenuOf(ID_GAME_LAST);
    ASSERT_NE(menu, nullptr);
    menu->aboutToShow();
    ASSERT_TRUE(app->Frame()->Action(ID_GAME_LAST)->isEnabled());
    QTest::keyClick(app->Frame(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(ShowsPly(Doc().Game().m_nLastPly));
    menu->aboutToShow();
    QTest::keyClick(app->Frame(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(ShowsPly(Doc().Game().m_nLastPly - 1));
}

}  // namespace
