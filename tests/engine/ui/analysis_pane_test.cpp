// The analysis pane under an engine that sends many lines a second: fitting every row to its text
// on each line held up the window thread while the engine's clock ran. The rows are fitted a few
// times a second while the pane shows, and when it shows again after it was closed.
#include "engine/ui/engine_info_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/gbk_text.h"
#include "engine/analysis_cells.h"
#include "engine/engine_output.h"
#include "engine/ui/analysis_model.h"
#include "platform/qt/qt_test_app.h"
#include "platform/window_messages.h"

namespace {

// One analysis record whose line is `moves` moves long (each move 8 bytes and a blank).
ENGINE_INFO Record(int depth, int moves) {
    ENGINE_INFO record;
    std::snprintf(record.depthText, sizeof record.depthText, "%d", depth);
    record.time = 0.5f;
    record.score = 30;
    record.kind = 7;
    const std::string move = Gbk("炮二平五");
    for (int i = 0; i < moves; ++i) record.line += move + " ";
    return record;
}

// What the control thread posts after an engine line: the records so far, and their count.
void Update(CEngineInfoBar& pane, std::vector<ENGINE_INFO> records) {
    const int count = static_cast<int>(records.size());
    platform::Message message{platform::UM_ENGINEINFO_UPDATE, 0, count, EngineInfoUpdate{{}, std::move(records)}};
    pane.OnMessage(message);
}

bool RunEventsUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(AnalysisPane, RowsAreFittedAFewTimesASecondAndOnlyWhileThePaneShows) {
    platform::QtTestApp();
    QWidget window;
    window.resize(420, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new CEngineInfoBar(&window);
    layout->addWidget(pane);
    pane->resize(420, 300);  // the width it shows at: a fit while closed would wrap the long lines
    QTimer* fit = pane->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(fit, nullptr);
    const auto topRow = [&] { return pane->Grid()->rowHeight(0); };

    // Closed: the engine's lines fill the grid, nothing is fitted and no fit is pending.
    std::vector<ENGINE_INFO> records;
    for (int depth = 1; depth <= 20; ++depth) {
        records.push_back(Record(depth, 30));
        Update(*pane, records);
    }
    EXPECT_EQ(pane->Model().Rows().Shown(), 20);
    EXPECT_EQ(topRow(), kAnalysisRowHeight);
    EXPECT_FALSE(fit->isActive()) << "a closed pane does no work for the lines";

    // Shown: fitted at once, the long line over several text lines.
    window.show();
    ASSERT_TRUE(RunEventsUntil([&] { return pane->isVisible(); }));
    const int tall = topRow();
    EXPECT_GT(tall, kAnalysisRowHeight);

    // While it shows, a burst of lines is fitted once, soon after, not on each line.
    for (int depth = 21; depth <= 40; ++depth) {
        records.push_back(Record(depth, 2));
        Update(*pane, records);
        EXPECT_EQ(topRow(), tall) << "fitted on line " << depth;
    }
    EXPECT_TRUE(fit->isActive());
    ASSERT_TRUE(RunEventsUntil([&] { return topRow() == kAnalysisRowHeight; })) << topRow();
    EXPECT_FALSE(fit->isActive());

    // Past it: the next lines after the fit are fitted again.
    records.push_back(Record(41, 30));
    Update(*pane, records);
    EXPECT_EQ(topRow(), kAnalysisRowHeight);
    ASSERT_TRUE(RunEventsUntil([&] { return topRow() == tall; })) << topRow();

    // Closed again: lines come, no fit is pending; shown again, the rows fit the newest line.
    window.hide();
    records.push_back(Record(42, 2));
    Update(*pane, records);
    EXPECT_FALSE(fit->isActive());
    EXPECT_EQ(topRow(), tall);
    window.show();
    ASSERT_TRUE(RunEventsUntil([&] { return pane->isVisible(); }));
    EXPECT_EQ(topRow(), kAnalysisRowHeight);
}

// The texts of a grid row, tab between its cells.
QString RowText(const QAbstractItemModel& model, int row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) cells << model.index(row, column).data().toString();
    return cells.join('\t');
}

// The application holds the modifiers of the last key pressed: a key without Control, pressed as
// the test ends, leaves the next test's clicks selecting rows rather than toggling them.
struct LetGoOfControl {
    QWindow* window;
    ~LetGoOfControl() { QTest::keyClick(window, Qt::Key_Escape); }
};

// The grid's edit keys: copy and cut put the selected rows on the clipboard and leave the
// read-only grid as it was; clear empties the selected rows' texts until the next update fills
// them again. Without a selection none of them does anything.
TEST(AnalysisPane, EditKeysCopyCutAndClearTheSelectedRows) {
    platform::QtTestApp();
    CEngineInfoBar pane;
    pane.resize(420, 300);
    std::vector<ENGINE_INFO> records{Record(7, 1), Record(8, 2), Record(9, 3)};
    Update(pane, records);
    const QAbstractItemModel& model = *pane.Grid()->model();
    const QString line = QString::fromUtf8("炮二平五 ");
    const QString rows[] = {"分析\t9\t0.5\t30\t" + line.repeated(3), "分析\t8\t0.5\t30\t" + line.repeated(2),
                            "分析\t7\t0.5\t30\t" + line};
    for (int row = 0; row < 3; ++row) ASSERT_EQ(RowText(model, row), rows[row]) << row;
    // The keys come to the window, whose focus is in the grid, as a user's do.
    pane.show();
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    pane.Grid()->setFocus();
    QWindow* window = pane.windowHandle();
    const LetGoOfControl atTheEnd{window};

    QClipboard& clipboard = *QApplication::clipboard();
    clipboard.setText(QStringLiteral("before"));
    for (Qt::Key key : {Qt::Key_C, Qt::Key_X}) QTest::keyClick(window, key, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_EQ(clipboard.text(), QStringLiteral("before")) << "nothing selected, nothing copied";
    EXPECT_EQ(RowText(model, 0), rows[0]) << "nothing selected, nothing cleared";

    QItemSelectionModel& selection = *pane.Grid()->selectionModel();
    selection.select(model.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString firstTwo = rows[0] + "\r\n" + rows[1] + "\r\n";
    QTest::keyClick(window, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), firstTwo);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(RowText(model, row), rows[row]) << "a cut removes nothing";
    clipboard.setText(QStringLiteral("before"));
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), firstTwo);

    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_EQ(RowText(model, 0), QStringLiteral("\t\t\t\t"));
    EXPECT_EQ(RowText(model, 1), QStringLiteral("\t\t\t\t"));
    EXPECT_EQ(RowText(model, 2), rows[2]) << "the row outside the selection keeps its texts";
    EXPECT_EQ(pane.Model().Rows().Shown(), 3) << "the records stay";

    records.push_back(Record(10, 1));
    Update(pane, records);
    EXPECT_EQ(RowText(model, 1), rows[0]) << "the next update fills the rows again";

    selection.clear();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection.selectedRows().size(), 4);
}

}  // namespace
