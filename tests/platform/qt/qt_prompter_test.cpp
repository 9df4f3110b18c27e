// Message boxes on Qt's offscreen platform: a timer plays the user and presses a button.
#include "platform/qt/qt_prompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <thread>

#include "common/gbk_text.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_message_loop.h"
#include "qt_test_app.h"

namespace platform {
namespace {

struct SeenBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int width = 0;
    int titleWidth = 0;  // the title's width in a title bar's bold letters
};

// Waits for the next modal message box, notes what it shows and presses `press`.
void PressWhenShown(QMessageBox::StandardButton press, SeenBox& seen) {
    auto* poll = new QTimer(&QtTestApp());
    QObject::connect(poll, &QTimer::timeout, [poll, press, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        QFont bold = box->font();
        bold.setBold(true);
        seen = {box->text(),  box->windowTitle(),
                box->icon(),  box->standardButtons(),
                box->width(), QFontMetrics(bold).horizontalAdvance(box->windowTitle())};
        poll->stop();
        poll->deleteLater();
        box->button(press)->click();
    });
    poll->start(1);
}

class QtPrompterTest : public ::testing::Test {
protected:
    QtPrompterTest() { QtTestApp().setApplicationDisplayName("Qorvel"); }

    MessageBus bus;
    QtMessageLoop loop{bus};
    QtPrompter prompter{bus};
};

TEST_F(QtPrompterTest, ShowsTheQuestionAndReturnsTheButtonPressed) {
    struct Case {
        Question question;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        Answer answer;
    };
    const Case cases[] = {
        // GBK text and caption, as the program holds them: "是否悔棋？" and "引擎".
        {{Gbk("是否悔棋？"), Gbk("引擎"), Buttons::YesNo, Icon::Question},
         QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question,
         QMessageBox::No,
         Answer::No},
        {{"Save?", "Files", Buttons::YesNoCancel, Icon::Warning},
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Warning,
         QMessageBox::Cancel,
         Answer::Cancel},
        {{"Engine lost", "Engines", Buttons::Ok, Icon::Error},
         QMessageBox::Ok,
         QMessageBox::Critical,
         QMessageBox::Ok,
         Answer::Ok},
        {{"Retry?", "Net", Buttons::RetryCancel, Icon::Information},
         QMessageBox::Retry | QMessageBox::Cancel,
         QMessageBox::Information,
         QMessageBox::Retry,
         Answer::Retry},
        {{"Disk?", "Net", Buttons::AbortRetryIgnore, Icon::None},
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
         QMessageBox::NoIcon,
         QMessageBox::Ignore,
         Answer::Ignore},
        {{"Go on?", "", Buttons::OkCancel, Icon::Question},
         QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Question,
         QMessageBox::Ok,
         Answer::Ok},
    };
    ASSERT_EQ(GbkToQString(cases[0].question.text), QString::fromUtf8("是否悔棋？"));
    for (const Case& c : cases) {
        SeenBox seen;
        PressWhenShown(c.press, seen);
        EXPECT_EQ(prompter.Ask(c.question), c.answer) << c.question.text;
        EXPECT_EQ(seen.text, GbkToQString(c.question.text));
        EXPECT_EQ(seen.caption, c.question.caption.empty() ? QString("Qorvel") : GbkToQString(c.question.caption));
        EXPECT_EQ(seen.icon, c.icon) << c.question.text;
        EXPECT_EQ(seen.buttons, c.buttons) << c.question.text;
    }
}

// A window manager spends some 70 pixels of a title bar on the window's icon and buttons, on
// each side where it centres the title: a short notice was cut to "Q... el" under Openbox.
TEST_F(QtPrompterTest, AShortNoticeIsWideEnoughForItsTitle) {
    const Question questions[] = {
        {Gbk("还没走棋?"), "", Buttons::Ok, Icon::Question},
        {"OK", Gbk("开局库管理"), Buttons::Ok, Icon::None},
        {"?", "Qorvel engine settings", Buttons::Ok, Icon::Warning},
    };
    for (const Question& question : questions) {
        SeenBox seen;
        PressWhenShown(QMessageBox::Ok, seen);
        prompter.Ask(question);
        EXPECT_GE(seen.width, seen.titleWidth + 2 * 70) << seen.caption.toStdString();
    }
}

// Closes the window once a box is up over it, and once the window is deleted presses Ok on that
// box if it is still there; notes whether it was.
void CloseUnderTheBox(QPointer<QWidget> window, bool& boxOutlivedWindow) {
    auto* poll = new QTimer(&QtTestApp());
    QObject::connect(poll, &QTimer::timeout,
                     [poll, window, &boxOutlivedWindow, closed = false, box = QPointer<QMessageBox>()]() mutable {
                         if (!closed) {
                             box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                             if (box.isNull() || !box->isVisible()) return;
                             closed = true;
                             window->close();
                             return;
                         }
                         if (!window.isNull()) return;  // deleted a little later
                         poll->stop();
                         poll->deleteLater();
                         boxOutlivedWindow = !box.isNull() && box->isVisible();
                         if (boxOutlivedWindow) box->button(QMessageBox::Ok)->click();
                     });
    poll->start(1);
}

// A window that closes itself and is deleted (a league's result window, by its timer) while a box
// is up over it: the box belongs to the main window the closing one came from, so it stays up
// through the close and gives the button pressed.
TEST_F(QtPrompterTest, ABoxStaysUpWhenTheWindowItWasShownOverDeletesItself) {
    QWidget mainWindow;
    mainWindow.show();
    QPointer<QWidget> notice = new QDialog(&mainWindow);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->show();
    QApplication::setActiveWindow(notice);
    ASSERT_EQ(QApplication::activeWindow(), notice.data());
    bool boxOutlivedWindow = false;
    CloseUnderTheBox(notice, boxOutlivedWindow);
    EXPECT_EQ(prompter.Ask({"The desktop cannot open the report", "", Buttons::Ok, Icon::Error}), Answer::Ok);
    EXPECT_TRUE(notice.isNull());
    EXPECT_TRUE(boxOutlivedWindow);
}

// A window of nobody's that deletes itself under a box: the box goes with it, and the question
// has no answer; nothing is freed twice.
TEST_F(QtPrompterTest, ABoxWhoseOnlyOwnerDeletesItselfGoesWithItUnanswered) {
    QPointer<QWidget> notice = new QDialog();
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->show();
    QApplication::setActiveWindow(notice);
    ASSERT_EQ(QApplication::activeWindow(), notice.data());
    bool boxOutlivedWindow = false;
    CloseUnderTheBox(notice, boxOutlivedWindow);
    EXPECT_EQ(prompter.Ask({"The desktop cannot open the report", "", Buttons::Ok, Icon::Error}), Answer::None);
    EXPECT_TRUE(notice.isNull());
    EXPECT_FALSE(boxOutlivedWindow);
    // The next box is shown and answered as ever.
    SeenBox seen;
    PressWhenShown(QMessageBox::Ok, seen);
    EXPECT_EQ(prompter.Ask({"Next", "", Buttons::Ok, Icon::None}), Answer::Ok);
    EXPECT_EQ(seen.text, "Next");
}

TEST_F(QtPrompterTest, AQuestionFromAWorkerIsShownByTheEventLoop) {
    SeenBox seen;
    PressWhenShown(QMessageBox::Yes, seen);
    std::atomic<int> answer{-1};
    std::thread worker([&] {
        answer = static_cast<int>(prompter.Ask({"Draw offered. Accept?", "LAN", Buttons::YesNo, Icon::Question}));
    });
    QEventLoop wait;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (answer != -1) {
            wait.quit();
        }
    });
    check.start(1);
    QTimer::singleShot(10000, &wait, &QEventLoop::quit);
    wait.exec();
    worker.join();
    EXPECT_EQ(answer, static_cast<int>(Answer::Yes));
    EXPECT_EQ(seen.text, "Draw offered. Accept?");
}

}  // namespace
}  // namespace platform
