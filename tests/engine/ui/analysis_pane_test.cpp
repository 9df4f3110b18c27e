// The analysis pane under an engine that sends many lines a second: fitting every row to its text
// on each line held up the window thread while the engine's clock ran. The rows are fitted a few
// times a second while the pane shows, and when it shows again after it was closed.
#include "engine/ui/engine_info_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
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

}  // namespace
