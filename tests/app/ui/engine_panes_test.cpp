// The two engine panes in the running program, fed by fairy-stockfish: the analysis grid while
// the engine analyses, and the engine's own lines in the output pane.
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <chrono>
#include <thread>

#include "app/chess_doc.h"
#include "app/ui/empty_pane.h"
#include "app/ui/engine_bar.h"
#include "app/ui/main_frame.h"
#include "app/ui/rich_edit_ext.h"
#include "base/setting_file.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "engine/engine_text_log.h"
#include "engine/ui/analysis_model.h"
#include "engine/ui/engine_info_bar.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "shell_fixture.h"
#include "view/ui/mini_board.h"

using namespace platform::command_ids;

namespace {

using shell_test::PumpUntil;

class EnginePanesTest : public ShellFixture {
protected:
    // Red's engine is fairy-stockfish, spoken to in UCCI, loaded by start-up.
    void StartWithEngine() {
        g_nEngineTextSide = 0;
        folder.write("setting.ini", "[OTHER]\r\nVer=20160710\r\n");
        SettingFile settings;
        settings.WriteSettingString("Engines", "RedEnginePathName", FairyStockfishPath());
        settings.WriteSettingInt("Engines", "RedProtocol", 2);
        Start();
        ASSERT_NE(app->Document()->Ctrl().m_nRunning.load(), 0);
    }
    CEngineInfoBar* AnalysisPane() const {
        return static_cast<CEngineInfoBar*>(app->Frame()->Pane(ID_PANE_ANALYSIS)->widget());
    }
    CEngineBar* OutputPane() const {
        return static_cast<CEngineBar*>(app->Frame()->Pane(ID_PANE_ENGINE_OUTPUT)->widget());
    }
};

// One start for both panes: two copies starting the engine at once on a loaded machine have
// missed its answers.
TEST_F(EnginePanesTest, BothPanesShowWhatTheEngineSays) {
    StartWithEngine();
    CMainFrame* frame = app->Frame();
    frame->resize(1000, 800);
    frame->OnCommand(ID_PANE_ENGINE_OUTPUT);  // show the engine output pane
    CEngineInfoBar* pane = AnalysisPane();
    ASSERT_NE(pane, nullptr);
    const QAbstractItemModel* model = pane->Grid()->model();
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("红方分数"));
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(pane->Grid()->columnWidth(0), 58);
    EXPECT_EQ(pane->Grid()->columnWidth(3), 64);

    frame->OnCommand(ID_ENGINE_ANALYSIS);  // analysis mode
    ASSERT_TRUE(PumpUntil([&] { return pane->Model().Rows().Shown() >= 3; }));
    EXPECT_TRUE(app->Document()->Ctrl().m_bAnalysis);
    const int shown = pane->Model().Rows().Shown();
    EXPECT_EQ(model->rowCount(), std::max(shown, 3));
    // The newest line is on top: its depth is at least that of the line below it.
    EXPECT_GE(model->index(0, 1).data().toInt(), model->index(1, 1).data().toInt());
    EXPECT_EQ(model->index(0, 0).data().toString().left(2), QStringLiteral("分析"));
    // The time has one decimal; the line is in Chinese notation, moves 8 bytes and a blank.
    EXPECT_TRUE(model->index(0, 2).data().toString().contains('.'));
    const std::string line = platform::QStringToGbk(model->index(0, 4).data().toString());
    ASSERT_GE(line.size(), 9u);
    EXPECT_EQ(line[8], ' ');
    EXPECT_EQ(static_cast<unsigned char>(line[0]) & 0x80, 0x80);
    QApplication::processEvents();
    SaveShot(frame->grab().toImage(), "engine_analysis_frame");
    SaveShot(frame->Pane(ID_PANE_ANALYSIS)->grab().toImage(), "engine_analysis_pane");

    // A double-click on a line replays it from the board's position.
    const std::string clicked = platform::QStringToGbk(model->index(0, 4).data().toString());
    emit pane->Grid()->doubleClicked(model->index(0, 4));
    auto* preview = frame->findChild<CMiniBoard*>("MiniBoard");
    ASSERT_NE(preview, nullptr);
    const int moves = static_cast<int>(clicked.size() + 1) / 9;
    EXPECT_EQ(preview->Line().Count(), moves + 1);
    EXPECT_EQ(preview->Line().Ply(), 0);
    preview->OnLast();
    EXPECT_EQ(preview->Line().Ply(), moves + 1);
    preview->OnPrev();
    EXPECT_EQ(preview->Line().Ply(), moves);
    QApplication::processEvents();
    SaveShot(preview->grab().toImage(), "engine_line_preview");
    // Not on the line column: no second window.
    emit pane->Grid()->doubleClicked(model->index(0, 1));
    EXPECT_EQ(frame->findChildren<CMiniBoard*>().size(), 1);
    preview->close();

    platform::MainBus().Send(frame->Pane(ID_PANE_ANALYSIS), platform::UM_ENGINEINFO_RESET);
    frame->OnCommand(ID_FILE_NEW);  // a new game ends the analysis
    ASSERT_TRUE(PumpUntil([&] { return !app->Document()->Ctrl().m_bAnalysis; }));
    platform::MainBus().Send(frame->Pane(ID_PANE_ANALYSIS), platform::UM_ENGINEINFO_RESET);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("*"));
    EXPECT_FALSE(model->index(0, 4).data().isValid());

    // The output pane, shown from the start, has the engine's lines under red's heading.

    CEngineBar* output = OutputPane();
    ASSERT_TRUE(output->isVisible());
    ASSERT_GE(output->Edit()->toPlainText().count(QStringLiteral(" pv ")), 3);
    const QString text = output->Edit()->toPlainText();
    // Red's engine after black's (the start side): one heading, then the lines.
    EXPECT_TRUE(text.startsWith(QStringLiteral("红方引擎信息:\n")));
    EXPECT_EQ(text.count(QStringLiteral("引擎信息:")), 1);
    // Search progress without a variation stays out.
    EXPECT_FALSE(text.contains(QStringLiteral("currmove")));
    EXPECT_EQ(output->Edit()->palette().color(QPalette::Base), QColor(204, 255, 204));
    frame->Pane(ID_PANE_ENGINE_OUTPUT)->setFloating(true);
    frame->Pane(ID_PANE_ENGINE_OUTPUT)->resize(640, 320);
    QApplication::processEvents();
    SaveShot(frame->Pane(ID_PANE_ENGINE_OUTPUT)->grab().toImage(), "engine_output_pane");

    // While the pane is hidden, lines are dropped.
    frame->OnCommand(ID_PANE_ENGINE_OUTPUT);
    ASSERT_FALSE(output->isVisible());
    const int before = output->Edit()->document()->blockCount();
    platform::MainBus().Send(frame->Pane(ID_PANE_ENGINE_OUTPUT), platform::UM_ENGINETEXT, 0, 0,
                             std::string("info depth 1 pv h2e2"));
    EXPECT_EQ(output->Edit()->document()->blockCount(), before);
    EXPECT_EQ(g_nEngineTextSide, 1);
}

// The engine ponders in the person's time, and the person's clock runs out: the end stops the
// ponder search, whose lines follow a move never played, and the analysis pane shows none of them
// after the end, nor later.
TEST_F(EnginePanesTest, TheEndLeavesNoLinesOfTheStoppedPonderSearch) {
    StartWithEngine();
    CMainFrame* frame = app->Frame();
    frame->resize(1000, 800);
    CEngineInfoBar* pane = AnalysisPane();
    ASSERT_NE(pane, nullptr);
    const QAbstractItemModel* model = pane->Grid()->model();
    const QString pondering = QStringLiteral("后台");
    const auto ponderRows = [&] {
        int rows = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            rows += model->index(row, 0).data().toString().startsWith(pondering);
        return rows;
    };
    CTimeCtrl& clocks = app->Document()->Clocks();
    clocks.m_nTimeMode = TM_BASE;
    clocks.m_nBaseTime = 8000;  // room for the engine's first move on a loaded machine
    clocks.m_nByoTime = clocks.m_nStepTime = clocks.m_nIncrement = 0;
    clocks.m_nDelayTime = 0;
    clocks.m_bAskForTimeOut = 1;
    clocks.ResetGameClocks();
    app->Document()->Ctrl().m_bPonder = 1;
    {
        std::lock_guard lock(g_csRequest);
        g_nEngineSideRequest = SIDE_RED;
    }
    ASSERT_TRUE(PumpUntil([&] { return ponderRows() > 0 || g_nGameResult != RESULT_NONE; }, std::chrono::seconds(60)));
    ASSERT_GT(ponderRows(), 0) << "the engine pondered in black's time";
    ASSERT_TRUE(PumpUntil([&] { return g_nGameResult != RESULT_NONE; }, std::chrono::seconds(60)));
    ASSERT_EQ(g_nGameResult, RESULT_REDWIN) << "black, the person, ran out of time";
    EXPECT_TRUE(PumpUntil([&] { return ponderRows() == 0; })) << ponderRows();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ponderRows(), 0);
    EXPECT_EQ(g_bEngineThinking, 0);
    SaveShot(frame->grab().toImage(), "analysis_pane_after_a_loss_on_time");
}

}  // namespace
