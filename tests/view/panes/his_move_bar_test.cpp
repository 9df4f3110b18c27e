// The move-history pane offscreen, fed the messages the move handler and the board view send: its
// rows follow a real game, grow and are cut; a row chosen by the user moves the board unless
// engines play both sides; the text box keeps comments, typed alone or around the generated game
// text, but never that text.
#include "view/ui/his_move_bar.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/chess_types.h"
#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "core/records/record_play.h"
#include "platform/codepage.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"
#include "platform/recording_target.h"
#include "platform/window_messages.h"
#include "view/history_texts.h"
#include "view/memory_layout_values.h"
#include "view/splitter_state.h"
#include "view/ui/history_model.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

class HistoryPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::QtTestApp();
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::MainBus().Attach(view);
        platform::MainBus().Attach(curve);
        CChessRecord record;
        ASSERT_TRUE(record.ReadRecordFile(*game, DataFolder() + "/pgn/chinese-notation-gbk.pgn").ok);
        pane = std::make_unique<CHisMoveBar>(
            CHisMoveBar::Links{game.get(), &view, &curve, [this] { return sides; }, {}, nullptr});
        platform::MainBus().Attach(*pane);
        pane->resize(480, 520);
        pane->show();
    }
    void TearDown() override {
        pane.reset();
        platform::MainBus().DispatchPending();
        platform::MainBus().Detach(view);
        platform::MainBus().Detach(curve);
    }
    platform::LResult Send(unsigned id, int value) {
        return platform::MainBus().Send(pane.get(), id, reinterpret_cast<platform::WParam>(game.get()), value);
    }
    QString Cell(int row, int column) { return pane->Model().index(row, column).data().toString(); }
    QModelIndex Current() { return pane->Grid().selectionModel()->currentIndex(); }
    void UserChoosesRow(int row) {
        pane->Grid().selectionModel()->setCurrentIndex(pane->Model().index(row, 1),
                                                       QItemSelectionModel::ClearAndSelect);
    }
    void EditAndLeave(const char* utf8) {
        pane->TextBox().setPlainText(Text(utf8));
        pane->TextBox().document()->setModified(true);
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(&pane->TextBox(), &leave);
    }
    void Save(const char* name) {
        QDir().mkpath(QString::fromStdString(BuildFolder() + "/screenshots"));
        pane->grab().save(QString::fromStdString(BuildFolder() + "/screenshots/") + name);
    }

    std::unique_ptr<CChessGame> game = std::make_unique<CChessGame>();
    platform::RecordingTarget view, curve;
    int sides = 0;
    std::unique_ptr<CHisMoveBar> pane;
};

TEST_F(HistoryPaneTest, ShowFillsTheRowsOfARealGameAndSelectsTheLastMove) {
    EXPECT_EQ(Send(platform::UM_HISMOVE_SHOW, game->m_nPly), 1);
    Save("history_pane.png");
    EXPECT_EQ(Cell(0, 1), Text("==开始=="));
    EXPECT_EQ(Cell(1, 0), "1");
    EXPECT_EQ(Cell(1, 1), Text("炮二平五"));
    EXPECT_EQ(Cell(2, 1), Text("马２进３"));
    EXPECT_EQ(Cell(2, 0), "");
    EXPECT_EQ(Cell(game->m_nLastPly, 1), "");
    EXPECT_EQ(pane->Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), Text("着法"));
    EXPECT_EQ(Current().row(), game->m_nPly - 1);
    EXPECT_EQ(Current().column(), 1);
    // The selection the pane makes itself moves nothing.
    EXPECT_TRUE(view.Records().empty());
    // No ply, or a record out of range: nothing.
    EXPECT_EQ(Send(platform::UM_HISMOVE_SHOW, 0), 0);
}

TEST_F(HistoryPaneTest, ARecordShownWhileThePaneWasHiddenFillsTheListWhenItShows) {
    // Behind another dock's tab the pane has never been laid out when the record arrives.
    platform::MainBus().Detach(*pane);
    pane = std::make_unique<CHisMoveBar>(
        CHisMoveBar::Links{game.get(), &view, &curve, [this] { return sides; }, {}, nullptr});
    platform::MainBus().Attach(*pane);
    ASSERT_EQ(Send(platform::UM_HISMOVE_SHOW, game->m_nPly), 1);
    pane->resize(480, 520);
    pane->show();
    QApplication::processEvents();
    QTableView& grid = pane->Grid();
    const int chosen = Current().row();
    ASSERT_EQ(chosen, game->m_nPly - 1);
    const int top = grid.rowAt(0), bottom = grid.rowAt(grid.viewport()->height() - 1);
    Save("history_pane_after_hidden.png");
    EXPECT_GE(bottom - top, 5) << "the grid shows several rows";
    // The last move near the bottom (the row after it may peep in), the moves before it above.
    EXPECT_GE(chosen, top);
    EXPECT_LE(bottom, chosen + 2);
    EXPECT_LE(top, chosen - 5);
    EXPECT_EQ(grid.columnAt(0), 0) << "the move numbers are in sight";
    // Going on: a row the user then chooses stays where it is.
    UserChoosesRow(top + 1);
    EXPECT_EQ(grid.rowAt(0), top);
}

TEST_F(HistoryPaneTest, ARowTheUserChoosesMovesTheBoardAndShowsTheGameText) {
    Send(platform::UM_HISMOVE_SHOW, game->m_nPly);
    UserChoosesRow(3);
    ASSERT_EQ(view.Ids(), (std::vector<unsigned>{platform::UM_GOTOPLY}));
    EXPECT_EQ(view.Records()[0].message.wparam, 4u);
    platform::MainBus().DispatchPending();
    EXPECT_EQ(curve.Ids(), (std::vector<unsigned>{platform::UM_CURVE_UPDATE}));
    const QString text = pane->TextBox().toPlainText();
    EXPECT_TRUE(text.startsWith("[FEN \"")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(Text("1.炮二平五 马２进３\n2.马二进三\n"))) << text.toStdString();
    EXPECT_EQ(pane->SelectedPly(), 3);
    // Engines on both sides: the text only.
    sides = SIDE_BOTH;
    UserChoosesRow(5);
    EXPECT_EQ(view.Records().size(), 1u);
    EXPECT_TRUE(pane->TextBox().toPlainText().endsWith(Text("3.车一进一\n")));
    // Rows past the record do nothing.
    sides = 0;
    UserChoosesRow(game->m_nLastPly + 3);
    EXPECT_EQ(view.Records().size(), 1u);
}

TEST_F(HistoryPaneTest, CommentsTypedInTheBoxAreKeptWithoutTheGameText) {
    Send(platform::UM_HISMOVE_SHOW, game->m_nPly);
    game->m_comments[4] = "old";
    EXPECT_EQ(Send(platform::UM_HISMOVE_SELECT, 5), 0);
    EXPECT_EQ(pane->TextBox().toPlainText(), "old");
    EditAndLeave("新的评注\n第二行");
    EXPECT_EQ(game->m_comments[4], platform::Utf8ToGbk("新的评注\r\n第二行").value());
    // After a row choice the box holds the game text: what the user types around it is the
    // comment, the generated lines are not.
    UserChoosesRow(6);
    QString gameText = pane->TextBox().toPlainText();
    ASSERT_TRUE(gameText.startsWith("[FEN \"")) << gameText.toStdString();
    EditAndLeave((gameText + Text("好棋")).toUtf8().constData());
    EXPECT_EQ(game->m_comments[6], platform::Utf8ToGbk("好棋").value());
    EXPECT_EQ(game->m_comments[4], platform::Utf8ToGbk("新的评注\r\n第二行").value());
    // Chosen again, the row shows that comment in its braces; changed there, it is replaced.
    UserChoosesRow(4);
    UserChoosesRow(6);
    gameText = pane->TextBox().toPlainText();
    ASSERT_TRUE(gameText.startsWith(Text("{好棋}\n[FEN"))) << gameText.toStdString();
    gameText.replace(Text("{好棋}"), Text("{妙手}"));
    EditAndLeave(gameText.toUtf8().constData());
    EXPECT_EQ(game->m_comments[6], platform::Utf8ToGbk("妙手").value());
}

TEST_F(HistoryPaneTest, AnotherGameShownLeavesNoCommentOfTheFormerInTheBox) {
    Send(platform::UM_HISMOVE_SHOW, game->m_nPly);
    game->m_comments[4] = "former game";
    Send(platform::UM_HISMOVE_SELECT, 5);
    ASSERT_EQ(pane->TextBox().toPlainText(), "former game");
    // A new game in the same place, as the document sets one up on opening a record.
    game->Clear();
    ASSERT_EQ(SetPosition(START_FEN, game.get()), 1);
    for (const char* move : {"h2e2", "h9g7", "h0g2"}) ASSERT_TRUE(records::PlayRecordMove(*game, IccsToMove(move)));
    game->m_comments[3] = "third";
    Send(platform::UM_HISMOVE_SHOW, game->m_nPly);
    EXPECT_EQ(pane->TextBox().toPlainText(), "third");
    EditAndLeave("third, annotated");
    EXPECT_EQ(game->m_comments[3], "third, annotated");
    EXPECT_TRUE(game->m_comments[4].empty());
    // At the start the box shows the comment before the first move.
    game->m_comments[0] = "before";
    Send(platform::UM_HISMOVE_SHOW, -1);
    EXPECT_EQ(pane->TextBox().toPlainText(), "before");
}

TEST_F(HistoryPaneTest, AddedMovesGrowTheVirtualRows) {
    EXPECT_EQ(pane->Model().VirtualRows(), kHistoryFirstRows);
    game->m_comments[3] = "three";
    EXPECT_EQ(Send(platform::UM_HISMOVE_ADD, 4), 3);
    EXPECT_EQ(pane->LastAdded(), 3);
    EXPECT_EQ(pane->TextBox().toPlainText(), "three");
    EXPECT_EQ(Current().row(), 3);
    EXPECT_EQ(Send(platform::UM_HISMOVE_ADD, 2046), 2045);
    EXPECT_EQ(pane->Model().VirtualRows(), 2048);
    EXPECT_EQ(Send(platform::UM_HISMOVE_ADD, 2048), 2047);
    EXPECT_EQ(pane->Model().VirtualRows(), 2112);
    pane->hide();
    EXPECT_EQ(Send(platform::UM_HISMOVE_ADD, 5), 0);
}

TEST_F(HistoryPaneTest, TruncationClearsTheLaterRowsAndTheirComments) {
    while (game->m_nPly > 5) game->UndoMove();
    for (int ply = 1; ply < game->m_nLastPly; ++ply) game->m_comments[ply] = "c" + std::to_string(ply);
    const int last = game->m_nLastPly;
    Send(platform::UM_HISMOVE_SHOW, 5);
    EXPECT_EQ(Send(platform::UM_HISMOVE_TRUNCATE, 0), 0);
    EXPECT_EQ(game->m_comments[4], "c4");
    for (int ply = 5; ply < last; ++ply) EXPECT_TRUE(game->m_comments[ply].empty()) << ply;
    EXPECT_EQ(Cell(5, 1), Text("车一进一"));
    EXPECT_EQ(Cell(6, 1), "");
    EXPECT_EQ(Current().row(), 4);
    EXPECT_EQ(pane->TextBox().toPlainText(), "c4");
}

TEST(HistoryPaneCaptures, CapturedRedPieceIsOrangeAndCheckIsMarked) {
    platform::QtTestApp();
    platform::MainBus().SetGuiThread(std::this_thread::get_id());
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition("r2k5/9/9/9/3p5/9/P8/9/9/3R1K3 w - - 0 1", game.get()), 1);
    for (const char* move : {"d0d5", "d9e9", "f0f1", "a9a3"})
        ASSERT_TRUE(records::PlayRecordMove(*game, IccsToMove(move)));
    CHisMoveBar::Links links;
    links.game = game.get();
    CHisMoveBar pane(links);
    platform::MainBus().Attach(pane);
    platform::MainBus().Send(&pane, platform::UM_HISMOVE_SHOW, reinterpret_cast<platform::WParam>(game.get()),
                             game->m_nPly);
    const QModelIndex black = pane.Model().index(1, 2), red = pane.Model().index(4, 2);
    EXPECT_EQ(black.data().toString(), Text("卒!!"));
    EXPECT_FALSE(black.data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(red.data().toString(), Text("兵"));
    EXPECT_EQ(red.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 96, 0));
    platform::MainBus().Detach(pane);
}

}  // namespace

namespace {

TEST(HistoryPaneLayout, TheSplitterRowIsKeptAcrossPanesAndRowsAreTaller) {
    platform::QtTestApp();
    MemoryValues store;
    CHisMoveBar::Links links;
    links.layout = &store;
    {
        CHisMoveBar pane(links);
        pane.resize(400, 600);
        pane.show();
        QApplication::processEvents();
        const auto* splitter = pane.findChild<QSplitter*>();
        ASSERT_NE(splitter, nullptr);
        EXPECT_EQ(splitter->sizes().front(), 230);  // nothing stored yet
        EXPECT_EQ(pane.Grid().verticalHeader()->defaultSectionSize(), pane.Grid().fontMetrics().height() + 8);
        pane.findChild<QSplitter*>()->setSizes({150, 440});
    }
    EXPECT_EQ(store.values.at(SplitterPosKey("HisMoveSplit")), 150);
    CHisMoveBar again(links);
    again.resize(400, 600);
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.findChild<QSplitter*>()->sizes().front(), 150);
}

// A pane whose tab was never shown keeps nothing of its splitter; a height saved from a collapsed
// pane comes back with the move list showing its header and three rows.
TEST(HistoryPaneLayout, ANeverShownPaneSavesNothingAndACollapsedRowComesBackWithThreeRows) {
    platform::QtTestApp();
    MemoryValues store;
    CHisMoveBar::Links links;
    links.layout = &store;
    { CHisMoveBar never(links); }
    EXPECT_EQ(store.values.count(SplitterPosKey("HisMoveSplit")), 0u);

    store.values[SplitterPosKey("HisMoveSplit")] = 150;
    { CHisMoveBar stillNever(links); }
    EXPECT_EQ(store.values.at(SplitterPosKey("HisMoveSplit")), 150) << "what was stored stays";

    store.values[SplitterPosKey("HisMoveSplit")] = 30;
    CHisMoveBar pane(links);
    pane.resize(400, 600);
    pane.show();
    QApplication::processEvents();
    const QTableView& grid = pane.Grid();
    const int threeRows = grid.horizontalHeader()->height() + 3 * grid.verticalHeader()->defaultSectionSize();
    EXPECT_GE(pane.findChild<QSplitter*>()->sizes().front(), threeRows);
    EXPECT_GE(grid.viewport()->height(), 3 * grid.verticalHeader()->defaultSectionSize());
}

}  // namespace
