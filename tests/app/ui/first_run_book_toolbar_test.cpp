// The book panes' own toolbars in the first-run window on common screens: every button shows at
// the panes' first width, none of them waits behind the toolbar's overflow ("»") button.
// Qt's offscreen screen takes its size when the process starts, so each screen size runs in a
// process of its own, started by this same case with the screen described in a file.
#include <QComboBox>
#include <QDockWidget>
#include <QProcess>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <string>

#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "book/ui/book_moves_pane.h"
#include "platform/command_ids.h"
#include "shell_fixture.h"

namespace {

struct Screen {
    int width;
    int height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.Name(); }

class FirstRunBookToolBar : public ShellFixture, public ::testing::WithParamInterface<Screen> {
protected:
    // Runs this case again in a new process whose offscreen screen has the size asked for;
    // answers what it printed when it failed.
    std::string RunOnScreen(const Screen& screen) {
        const std::string config = folder.file("screen.json");
        std::ofstream(config) << R"({"screens": [{"name": "shown", "x": 0, "y": 0, "width": )" << screen.width
                              << R"(, "height": )" << screen.height << R"(, "logicalDpi": 96}]})";
        const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + config));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QString::fromStdString(std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name())});
        if (!child.waitForFinished(300000)) return "the process on the screen did not end";
        const std::string output = child.readAll().toStdString();
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) return output;
        if (output.find("[  PASSED  ] 1 test") == std::string::npos) return "the case did not run:\n" + output;
        return {};
    }

    // The actions of the toolbar that it does not show in its row.
    static QStringList HiddenActions(QToolBar& bar) {
        QStringList hidden;
        for (QAction* action : bar.actions()) {
            const QWidget* shown = bar.widgetForAction(action);
            if (!shown || !shown->isVisible())
                hidden << (action->text().isEmpty() && shown ? shown->objectName() : action->text());
        }
        return hidden;
    }
};

TEST_P(FirstRunBookToolBar, EveryButtonShowsAtThePanesFirstWidth) {
    const Screen screen = GetParam();
    if (QGuiApplication::primaryScreen()->size() != QSize(screen.width, screen.height)) {
        // Already the process on the screen: the platform did not take the size, so asking again
        // would never end.
        ASSERT_FALSE(qgetenv("QT_QPA_PLATFORM").contains("configfile"))
            << "the offscreen screen is " << QGuiApplication::primaryScreen()->size().width() << " wide";
        const std::string failure = RunOnScreen(screen);
        EXPECT_TRUE(failure.empty()) << failure;
        return;
    }
    Start();
    CMainFrame* frame = app->Frame();
    QApplication::processEvents();
    SaveShot(frame->grab().toImage(), "book_toolbar_first_run_" + screen.Name());

    for (unsigned id : {32800u, 33118u}) {
        SCOPED_TRACE(id);
        QDockWidget* dock = frame->Pane(id);
        auto* pane = dynamic_cast<CCurMoveBar*>(dock->widget());
        ASSERT_NE(pane, nullptr);
        // The auxiliary pane starts hidden; shown, it takes the width the book pane has.
        const bool shownAtFirst = dock->isVisibleTo(frame);
        if (!shownAtFirst) {
            dock->resize(frame->Pane(platform::ID_PANE_BOOK)->width(), dock->height());
            dock->show();
            QApplication::processEvents();
        }
        QToolBar& bar = *pane->ToolBar();
        EXPECT_EQ(HiddenActions(bar), QStringList()) << "pane " << dock->width() << " wide, toolbar " << bar.width();
        const auto* overflow = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!overflow || !overflow->isVisible()) << "the overflow button shows";
        const QWidget* selector = pane->Selector();
        EXPECT_TRUE(selector->isVisible());
        EXPECT_TRUE(dock->rect().contains(QRect(selector->mapTo(dock, QPoint(0, 0)), selector->size())))
            << "the book selector lies inside the pane";
        SaveShot(dock->grab().toImage(), "book_toolbar_pane_" + std::to_string(id) + "_" + screen.Name());
        if (!shownAtFirst) dock->hide();
    }
    Stop();
}

INSTANTIATE_TEST_SUITE_P(CommonScreens, FirstRunBookToolBar, ::testing::Values(Screen{1366, 768}, Screen{1920, 1080}),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
