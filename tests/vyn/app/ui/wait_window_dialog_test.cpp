// The table engine's progress window on Qt's offscreen platform: its bar follows the operation,
// its cancel button stops it, and installed for the process it is what a maintenance without a
// handler of the application shows, closed again at the end.
#include "vyn/app/ui/wait_window_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "common/screenshots.h"
#include "common/test_paths.h"
#include "platform/qt/qt_test_app.h"
#include "vyn/components/maintenance_test_support.h"
#include "vyn/engine_error_matchers.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace wait_window_dialog_cases {

namespace fs = std::filesystem;

TEST(WaitWindow, TheBarFollowsTheOperationUntilCancelIsPressed) {
    platform::QtTestApp();
    TVDBWaitDialog window(QStringLiteral("Import Table..."));
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Import Table..."));
    EXPECT_EQ(window.findChild<QLabel*>("caption")->text(), QStringLiteral("Import Table..."));
    EXPECT_EQ(window.Bar()->value(), 0);
    EXPECT_TRUE(window.Progress(40));
    EXPECT_EQ(window.Bar()->value(), 40);
    SaveShot(window, "vyn_wait_window");
    window.CancelButton()->click();
    EXPECT_FALSE(window.Progress(50));
    EXPECT_EQ(window.Bar()->value(), 50);
    EXPECT_FALSE(window.Progress(60)) << "cancelled stays cancelled";
}

TEST(WaitWindow, AMaintenanceWithoutHandlersShowsItAndItsCancelStopsTheCopy) {
    platform::QtTestApp();
    InstallWaitWindows();
    vyn::testing::ScratchFolder folder;
    const std::string file = folder.File("shelf.vdb");
    const std::string copy = folder.File("copy.vdb");
    vyn::TVDBDatabase database;
    vyn::testing::Name(database, file);
    vyn::testing::WriteItemsFile(database, vyn::testing::SomeItems(40));

    // The user presses cancel as soon as the window shows.
    QString caption;
    int seen = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = dynamic_cast<TVDBWaitDialog*>(widget);
            if (!window || !window->isVisible()) continue;
            ++seen;
            caption = window->windowTitle();
            window->CancelButton()->click();
        }
    });
    watcher.start(0);
    const auto raised = vyn::testing::RaisedBy([&] { database.CompactDatabase(copy); });
    watcher.stop();
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30456);
    EXPECT_GE(seen, 1);
    EXPECT_EQ(caption, QStringLiteral("Compacting Database..."));
    EXPECT_FALSE(fs::exists(copy));
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<TVDBWaitDialog*>(widget), nullptr) << "the window is closed and gone";
    EXPECT_EQ(vyn::testing::ReadItems(file), vyn::testing::SomeItems(40));

    // Not cancelled, the copy runs to its end and the window goes again.
    database.CompactDatabase(copy);
    EXPECT_EQ(vyn::testing::ReadItems(copy), vyn::testing::SomeItems(40));
    for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<TVDBWaitDialog*>(widget), nullptr);
    vyn::SetWaitWindowMaker({});
    database.Close();
    vyn::Session().Close();
}

}  // namespace wait_window_dialog_cases
}  // namespace
