// The table pane and the information pane, offscreen: the rows they show from the session, the
// user's table in red, empty rows, the commands that need a selection and a connection, and the
// log that a hidden pane or the pause switch leaves alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QTableView>
#include <QTextEdit>

#include <filesystem>
#include <map>
#include <thread>

#include "common/gbk_text.h"
#include "common/screenshots.h"
#include "common/test_paths.h"
#include "online/platform_panes.h"
#include "online/platform_send.h"
#include "online/ui/yt_info_bar.h"
#include "online/ui/yt_table_bar.h"
#include "online/yt_session.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"
#include "platform/window_messages.h"

namespace fs = std::filesystem;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace online_panes_cases {

using online::g_ytSession;

QString Cell(QTableView* grid, int row, int column, int role = Qt::DisplayRole) {
    return grid->model()->data(grid->model()->index(row, column), role).toString();
}

class OnlinePanesTest : public ::testing::Test {
protected:
    OnlinePanesTest() {
        platform::QtTestApp();
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        g_ytSession.Reset();
    }
    ~OnlinePanesTest() override { g_ytSession.Reset(); }

    static void FillTables() {
        g_ytSession.Texts([](online::SessionTexts& t) {
            t.m_szTable = "12";
            for (int i = 0; i < 8; ++i) {
                online::YTTableInfo& table = t.m_tables[i];
                table.m_nTable = 11 + i;
                table.m_szRed = i % 3 == 2 ? "" : Gbk("红棋手") + std::to_string(i);
                table.m_szRedLevel = std::to_string(7 + i);
                table.m_szBlack = "black" + std::to_string(i);
                table.m_szBlackLevel = "9";
                table.m_szType = Gbk("快棋 5-0-10");
                table.m_nObservers = i == 3 ? -4 : i;
            }
        });
    }

    std::map<std::string, std::string> m_layouts;
};

TEST_F(OnlinePanesTest, TheTablePaneShowsTheRoomsTablesWithTheUsersInRed) {
    FillTables();
    CYTTableBar pane({[this](const std::string& name) -> std::optional<std::string> {
                          const auto found = m_layouts.find(name);
                          return found == m_layouts.end() ? std::nullopt : std::optional(found->second);
                      },
                      [this](const std::string& name, const std::string& layout) { m_layouts[name] = layout; }});
    pane.resize(520, 300);
    pane.show();
    EXPECT_EQ(platform::MainBus().Send(&pane, platform::UM_TABLELIST), 1);
    QTableView* grid = pane.Grid();
    EXPECT_EQ(grid->model()->rowCount(), online::kTableCount);
    EXPECT_EQ(Cell(grid, 0, 0), "11");
    EXPECT_EQ(Cell(grid, 0, 1), QString::fromUtf8("红棋手0"));
    EXPECT_EQ(Cell(grid, 2, 1), "");
    EXPECT_EQ(Cell(grid, 3, 6), "0");  // a negative count shows as 0
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(grid->model()->data(grid->model()->index(0, 0), Qt::ForegroundRole).isValid());
    for (int column = 0; column < 7; ++column) EXPECT_EQ(Cell(grid, 9, column), "") << column;
    EXPECT_EQ(grid->model()->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8("观"));
    // The picture as it stands: letting the view take focus first would select a row.
    SaveShot(pane.grab().toImage(), "yt_table_pane");

    // The table commands need a selected table and an open socket.
    EXPECT_EQ(pane.SelectedTable(), 0);
    EXPECT_FALSE(pane.IsEnabled(CYTTableBar::kObserve));
    pane.SelectRow(4);
    EXPECT_EQ(pane.SelectedTable(), 15);
    EXPECT_FALSE(pane.IsEnabled(CYTTableBar::kJoin));  // not connected
    EXPECT_TRUE(pane.IsEnabled(CYTTableBar::kCopy));
    EXPECT_EQ(pane.ContextMenu()->actions().size(), 4);
    // A new list keeps the selected row; an empty row selects no table.
    g_ytSession.Texts([](online::SessionTexts& t) { t.m_tables[4].m_nTable = 40; });
    pane.OnTableList();
    EXPECT_EQ(Cell(grid, 4, 0), "40");
    pane.SelectRow(20);
    EXPECT_EQ(pane.SelectedTable(), 0);
}

TEST_F(OnlinePanesTest, TheInformationPaneLogsWhileShownAndNotPaused) {
    bool paused = false;
    CYTInfoBar pane({[&] { return paused; }, {}, {}});
    pane.resize(420, 300);
    online::InfoPaneUpdate update;
    update.text = Gbk("< 12 你好 >\r\n");  // 你好
    update.rows[0].m_szTable = "12";
    update.rows[0].m_szName = "redplayer";
    update.rows[0].m_nRating = 1850;
    update.rows[0].m_nDefendScore = 3;
    update.rows[0].m_nTimeLeft = 590;
    update.rows[0].m_nGameTime = 600;
    // Hidden: nothing happens.
    EXPECT_EQ(platform::MainBus().Send(&pane, platform::UM_INFOTEXT, 0, 0, update), 0);
    EXPECT_EQ(pane.Log()->toPlainText(), "");
    pane.show();
    EXPECT_EQ(platform::MainBus().Send(&pane, platform::UM_INFOTEXT, 0, 0, update), 1);
    EXPECT_EQ(pane.Log()->toPlainText(), QString::fromUtf8("< 12 你好 >\n"));
    QTableView* grid = pane.Grid();
    EXPECT_EQ(Cell(grid, 0, 1), "redplayer");
    EXPECT_EQ(Cell(grid, 0, 2), "1850");
    EXPECT_EQ(Cell(grid, 0, 4), "590");
    EXPECT_EQ(Cell(grid, 0, 5), "600");
    EXPECT_EQ(Cell(grid, 1, 1), "");  // no table, no row
    ASSERT_EQ(grid->model()->rowCount(), 3);
    for (int column = 0; column < 6; ++column) EXPECT_EQ(Cell(grid, 2, column), "") << "the third row stays empty";
    // Paused: the grid follows, the log stays.
    paused = true;
    update.rows[1].m_szTable = "12";
    update.rows[1].m_szName = "blackplayer";
    update.text = "second\r\n";
    platform::MainBus().Send(&pane, platform::UM_INFOTEXT, 0, 0, update);
    EXPECT_EQ(pane.Log()->toPlainText(), QString::fromUtf8("< 12 你好 >\n"));
    EXPECT_EQ(Cell(grid, 1, 1), "blackplayer");
    paused = false;
    for (int i = 0; i < 20; ++i) {
        update.text = "line " + std::to_string(i) + "\r\n";
        platform::MainBus().Send(&pane, platform::UM_INFOTEXT, 0, 0, update);
    }
    EXPECT_TRUE(pane.Log()->toPlainText().endsWith("line 19\n"));
    SaveShot(pane.grab().toImage(), "yt_info_pane");
}

}  // namespace online_panes_cases
}  // namespace
