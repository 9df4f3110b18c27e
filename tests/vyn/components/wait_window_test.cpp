// The default handlers of the maintenance and whole-table operations on real files: without a
// handler of the application each operation asks for its wait window under its caption, moves its
// bar and closes it; a silent database, a temporary table or a handler of its own asks for none,
// and the window's cancel stops the operation as the progress event's flag does. The windows here
// only note what they are told; the converter's real window has its own test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maintenance_test_support.h"
#include "vyn/components/wait_window.h"
#include "vyn/engine_error_matchers.h"

namespace vyn {
namespace {

using testing::ComponentTest;
using testing::SomeItems;

// What every window was told: its caption, the percentages, whether it was closed.
struct WindowLog {
    std::string caption;
    std::vector<int> percents;
    bool closed = false;
};

class NotingWindow : public TVDBWaitWindow {
public:
    NotingWindow(WindowLog& log, int cancelAt) : m_log(log), m_cancelAt(cancelAt) {}
    ~NotingWindow() override { m_log.closed = true; }
    bool Progress(int percent) override {
        m_log.percents.push_back(percent);
        return m_cancelAt < 0 || static_cast<int>(m_log.percents.size()) < m_cancelAt;
    }

private:
    WindowLog& m_log;
    int m_cancelAt;
};

class WaitWindows : public ComponentTest {
protected:
    void SetUp() override {
        testing::Name(database, file);
        testing::WriteItemsFile(database, SomeItems(30));
        SetWaitWindowMaker([this](const std::string& caption) -> std::unique_ptr<TVDBWaitWindow> {
            windows.push_back(std::make_unique<WindowLog>());
            windows.back()->caption = caption;
            return std::make_unique<NotingWindow>(*windows.back(), cancelAt);
        });
    }
    void TearDown() override {
        SetWaitWindowMaker({});
        database.Close();
        ComponentTest::TearDown();
    }

    std::string file = m_folder.File("shelf.vdb");
    TVDBDatabase database;
    std::vector<std::unique_ptr<WindowLog>> windows;
    int cancelAt = -1;  // the progress step whose answer is cancel; none when negative
};

TEST_F(WaitWindows, EachMaintenanceShowsItsCaptionMovesTheBarAndClosesTheWindow) {
    const struct {
        const char* caption;
        std::function<void()> run;
    } cases[] = {
        {"Compacting Database...", [&] { database.CompactDatabase(); }},
        {"Repairing Database...", [&] { database.RepairDatabase(); }},
        {"Changing Database Settings...",
         [&] {
             std::string log;
             EXPECT_TRUE(database.ChangeDatabaseSettings(log, false, "", craRijndael_128, 4096, 8, 100)) << log;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        windows.clear();
        c.run();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]->caption, c.caption);
        ASSERT_FALSE(windows[0]->percents.empty());
        EXPECT_EQ(windows[0]->percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(windows[0]->percents.begin(), windows[0]->percents.end()));
        EXPECT_TRUE(windows[0]->closed);
        EXPECT_EQ(testing::ReadItems(file), SomeItems(30));
    }
    // The password change is refused (no cipher here), and its window still closes.
    windows.clear();
    EXPECT_ANY_THROW(database.ChangePassword("secret"));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->caption, "Changing Database Password...");
    EXPECT_TRUE(windows[0]->closed);
}

TEST_F(WaitWindows, ASilentDatabaseOrAHandlerOfTheApplicationShowsNoWindow) {
    database.SilentMode = true;
    database.CompactDatabase();
    EXPECT_TRUE(windows.empty());
    database.SilentMode = false;
    int before = 0;
    database.BeforeCompact = [&](TVDBDatabase&) { ++before; };
    database.CompactDatabase();
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(windows.empty()) << "the progress default has no window to move";
    EXPECT_EQ(testing::ReadItems(file), SomeItems(30));
}

TEST_F(WaitWindows, CancellingTheMaintenanceWindowStopsTheCopyAndKeepsTheFile) {
    cancelAt = 2;
    const std::string copy = m_folder.File("copy.vdb");
    const auto raised = testing::RaisedBy([&] { database.CompactDatabase(copy); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30456);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->percents.size(), 2u) << "no step after the cancel";
    EXPECT_TRUE(windows[0]->closed);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(testing::ReadItems(file), SomeItems(30));
}

TEST_F(WaitWindows, TableCopiesShowTheirWindowUnlessSilentOrTemporaryAndStopOnCancel) {
    TVDBTable table;
    testing::Name(table);
    ASSERT_TRUE(table.CopyTable("copy"));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->caption, "Copy Table...");
    EXPECT_FALSE(windows[0]->percents.empty());
    EXPECT_TRUE(windows[0]->closed);
    EXPECT_EQ(testing::ReadItems(file, "idx_id", "copy"), SomeItems(30));

    // The database component of the table's name is silent.
    database.SilentMode = true;
    ASSERT_TRUE(table.CopyTable("quiet"));
    EXPECT_EQ(windows.size(), 1u);
    database.SilentMode = false;

    // Cancel after the third record: the copy holds what was copied and the log says why.
    windows.clear();
    cancelAt = 3;
    std::string log;
    bool carryOn = true;
    EXPECT_TRUE(table.CopyTable("part", log, carryOn, "", "", true, false, true, 0, 100));
    EXPECT_EQ(log, "Terminated by User.\r\n");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->caption, "Copy Table...");
    EXPECT_TRUE(windows[0]->closed);
    EXPECT_EQ(testing::ReadItems(file, "idx_id", "part").size(), 3u);
}

}  // namespace
}  // namespace vyn
