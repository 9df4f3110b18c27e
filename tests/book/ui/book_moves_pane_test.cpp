// The book moves pane and the auxiliary book pane, offscreen, over a real book: the grid's rows,
// captions and selectors, and every book change read back from the file with sqlite3.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QTableView>
#include <QToolBar>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "base/shared_words.h"
#include "book/book_file.h"
#include "book/book_fixture.h"
#include "book/book_lookup.h"
#include "book/ui/book_moves_model.h"
#include "book/ui/book_moves_pane.h"
#include "book/ui/edit_book_dialog.h"
#include "book_ui_fixture.h"
#include "common/gbk_text.h"
#include "core/notation.h"
#include "platform/qt/qt_test_app.h"
#include "platform/window_messages.h"

namespace {

class BookPanes : public BookWindowTest {
protected:
    void SetUp() override {
        BookWindowTest::SetUp();
        OpenBook(0, "main.vyn");
        OpenBook(1, "second.vyn");
        // The first book offers a move, so it supplies the main list.
        game->m_bookSet.bOnlyShow = 0;
        RefreshBookLists(*game, *books);
        BookPaneServices services;
        services.game = game.get();
        services.books = *books;
        services.viewTurned = [this] { return turned; };
        services.selectMoveSource = [this](MOVE move) { selected.push_back(move); };
        services.playMove = [this](MOVE move) { played.push_back(move); };
        services.busy = [this](bool on) { busy.push_back(on); };
        services.chooseBook = [this]() -> std::optional<int> {
            ++chooserShown;
            return chooserAnswer;
        };
        services.runEntryDialog = [this](CEditBookDlg& dialog) {
            dialog.show();  // fills its controls, as opening it does
            if (shotName) SaveShot(dialog, shotName);
            dialog.hide();
            dialogMove = Utf8(dialog.m_strMove);
            dialogBookEnabled = dialog.findChild<QComboBox*>("bookCombo")->isEnabled();
            if (editDialog) editDialog(dialog);
            return dialogAnswer;
        };
        mainDock = new QDockWidget(&frame);
        auxDock = new QDockWidget(&frame);
        mainPane = new CCurMoveBar(BookListKind::Main, services, mainDock);
        auxPane = new CCurMoveBar(BookListKind::Aux, services, auxDock);
        mainDock->setWidget(mainPane);
        auxDock->setWidget(auxPane);
        frame.addDockWidget(Qt::RightDockWidgetArea, mainDock);
        frame.addDockWidget(Qt::RightDockWidgetArea, auxDock);
        mainPane->SetOtherPane(auxPane);
        auxPane->SetOtherPane(mainPane);
        frame.resize(720, 520);
        for (CCurMoveBar* pane : {mainPane, auxPane}) {
            Send(pane, platform::UM_VYNLIST_CHANGED);
            Send(pane, platform::UM_VYNMOVES_UPDATE);
        }
    }
    void Send(CCurMoveBar* pane, unsigned id) {
        platform::MainBus().Send(pane, id, reinterpret_cast<platform::WParam>(game.get()), game->m_nPly);
    }
    QString Cell(CCurMoveBar* pane, int row, int column) const {
        const QAbstractItemModel* model = pane->Grid()->model();
        return model->data(model->index(row, column)).toString();
    }
    QStringList Row(CCurMoveBar* pane, int row) const {
        QStringList cells;
        for (int column = 0; column < 10; ++column) cells << Cell(pane, row, column);
        return cells;
    }
    int RowOf(CCurMoveBar* pane, const char* iccs) const {
        for (int row = 0; row < 128; ++row)
            if (Cell(pane, row, 9) == iccs) return row;
        return -1;
    }
    void Choose(CCurMoveBar* pane, int row, int column = 1) {
        pane->Grid()->setCurrentIndex(pane->Grid()->model()->index(row, column));
    }
    void Key(CCurMoveBar* pane, Qt::Key key) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_N ? "n" : "y");
        QCoreApplication::sendEvent(pane->Grid(), &release);
    }
    std::vector<std::string> SelectorEntries(CCurMoveBar* pane) const {
        std::vector<std::string> entries;
        for (int i = 0; i < pane->Selector()->count(); ++i)
            entries.push_back(pane->Selector()->itemText(i).toStdString());
        return entries;
    }

    QMainWindow frame;
    QDockWidget* mainDock;
    QDockWidget* auxDock;
    CCurMoveBar* mainPane;
    CCurMoveBar* auxPane;
    bool turned = false;
    std::vector<MOVE> selected, played;
    std::vector<bool> busy;
    int chooserShown = 0;
    std::optional<int> chooserAnswer = 0;
    std::string dialogMove;
    bool dialogBookEnabled = false;
    bool dialogAnswer = true;
    std::function<void(CEditBookDlg&)> editDialog;
    const char* shotName = nullptr;
};

TEST_F(BookPanes, TheGridShowsTheBookRowsUnderTheCaptionOfTheSupplyingBook) {
    EXPECT_EQ(Row(mainPane, 0).join('|').toStdString(), "1|炮二平五|10|40.0%|3|2|5|√|中炮|h2e2");
    EXPECT_EQ(Row(mainPane, 1).join('|').toStdString(), "2|马二进三|5|100.0%|1|0|0|√||h0g2");
    EXPECT_EQ(Row(mainPane, 2).join('|').toStdString(), "3|兵七进一|0|?|0|0|0|×||c3c4");
    const QStringList plain = Row(mainPane, 3);
    EXPECT_EQ(plain[0], "4");
    for (int column = 2; column <= 8; ++column) EXPECT_TRUE(plain[column].isEmpty()) << column;
    EXPECT_TRUE(Row(mainPane, 127).join("").isEmpty());
    EXPECT_EQ(mainPane->Grid()->model()->rowCount(), 128);
    EXPECT_EQ(mainPane->Grid()->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "着法");
    EXPECT_EQ(mainDock->windowTitle().toStdString(), "主库：01");
    // The auxiliary pane shows the second book, slot 1.
    EXPECT_EQ(auxDock->windowTitle().toStdString(), "辅库：01");
    EXPECT_EQ(Row(auxPane, 0).join('|').toStdString(), "1|炮二平五|10|40.0%|3|2|5|√|中炮|h2e2");
    SaveShot(frame, "book_panes");
}

TEST_F(BookPanes, CaptionsFollowTheChosenBookNumber) {
    const std::pair<int, const char*> captions[] = {{0, "开局库"}, {1, "主库：01"}, {2, "辅库：01"}, {4, "辅库：03"}};
    for (const auto& [book, caption] : captions) {
        g_nMainBookSel = book;
        g_nMainBookSlot = 0;
        Send(mainPane, platform::UM_VYNMOVES_UPDATE);
        EXPECT_EQ(mainDock->windowTitle().toStdString(), caption) << book;
    }
}

TEST_F(BookPanes, TheSelectorsListTheOpenBooksAndChooseTheListsBook) {
    EXPECT_EQ(SelectorEntries(mainPane), (std::vector<std::string>{"自动依次查询", "main_zk01", "second_fk01"}));
    EXPECT_EQ(SelectorEntries(auxPane), (std::vector<std::string>{"second_fk01"}));
    EXPECT_EQ(mainPane->Selector()->currentIndex(), 0);
    EXPECT_EQ(mainPane->Selector()->objectName(), "selector33085");
    EXPECT_EQ(auxPane->Selector()->objectName(), "selector33131");

    mainPane->Selector()->setCurrentIndex(2);
    emit mainPane->Selector()->activated(2);
    EXPECT_EQ(g_nMainBookSel, 2);
    EXPECT_EQ(mainDock->windowTitle().toStdString(), "辅库：01");

    emit auxPane->Selector()->activated(0);
    EXPECT_EQ(g_nAuxBookSlot, 1);
}

TEST_F(BookPanes, KeysNAndYMarkTheSelectedMoveInTheChosenBook) {
    const int row = RowOf(mainPane, "h2e2");
    Choose(mainPane, row);
    EXPECT_EQ(mainPane->SelectedMove(), IccsToMove("h2e2"));
    EXPECT_EQ(selected, (std::vector<MOVE>{static_cast<MOVE>(IccsToMove("h2e2"))}));
    Key(mainPane, Qt::Key_N);
    EXPECT_EQ(StoredRow("main.vyn", "h2e2"), "10|3|2|5|0\n");
    EXPECT_EQ(StoredRow("second.vyn", "h2e2"), "10|3|2|5|1\n");
    EXPECT_EQ(Cell(mainPane, RowOf(mainPane, "h2e2"), 7).toStdString(), "×");
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));

    Choose(mainPane, RowOf(mainPane, "h2e2"));
    Key(mainPane, Qt::Key_Y);
    EXPECT_EQ(StoredRow("main.vyn", "h2e2"), "10|3|2|5|1\n");
    // A move without book row: nothing happens.
    Choose(mainPane, 5);
    Key(mainPane, Qt::Key_N);
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_EQ(chooserShown, 0);
}

// The auxiliary pane may show the very book the main list comes from: a move it marks not
// allowed is shown so in the book pane too, and the engine's book move, chosen from the main
// list, no longer takes it.
TEST_F(BookPanes, AnEditInTheAuxiliaryPaneReachesTheMainListOfTheSameBook) {
    mainPane->Selector()->setCurrentIndex(2);
    emit mainPane->Selector()->activated(2);  // second.vyn, slot 1, which the auxiliary pane shows too
    ASSERT_EQ(g_nAuxBookSlot, 1);
    ASSERT_EQ(Cell(mainPane, RowOf(mainPane, "h2e2"), 7).toStdString(), "√");
    Choose(auxPane, RowOf(auxPane, "h2e2"));
    Key(auxPane, Qt::Key_N);
    ASSERT_EQ(StoredRow("second.vyn", "h2e2"), "10|3|2|5|0\n");
    EXPECT_EQ(Cell(auxPane, RowOf(auxPane, "h2e2"), 7).toStdString(), "×");
    EXPECT_EQ(Cell(mainPane, RowOf(mainPane, "h2e2"), 7).toStdString(), "×");
    const BookMove* begin = game->m_bookMoves;
    const BookMove* end = begin + game->m_nBookMoves;
    const BookMove* row = std::find_if(begin, end, [](const BookMove& r) { return r.wMove == IccsToMove("h2e2"); });
    ASSERT_NE(row, end);
    EXPECT_EQ(row->sValid, 0);
}

TEST_F(BookPanes, ChoosingTheMoveCellAgainDoesNotSelectThePieceAgain) {
    Choose(mainPane, 0, 1);
    Choose(mainPane, 0, 1);
    EXPECT_EQ(selected.size(), 1u);
    Choose(mainPane, 0, 4);
    EXPECT_EQ(selected.size(), 2u);
}

TEST_F(BookPanes, EditInsertAndDeleteGoThroughTheEntryDialogIntoTheFile) {
    Choose(mainPane, RowOf(mainPane, "h0g2"));
    editDialog = [](CEditBookDlg& dialog) {
        EXPECT_EQ(dialog.m_nWin, 1);
        EXPECT_EQ(dialog.m_nScore, 5);
        dialog.m_nScore = 50;
        dialog.m_nDraw = 4;
        dialog.m_strMemo = Gbk("飞相");
    };
    shotName = "edit_book_dialog";
    mainPane->OnCommand(CCurMoveBar::kEditRow);
    shotName = nullptr;
    EXPECT_EQ(dialogMove, "编辑着法： 马二进三");
    EXPECT_FALSE(dialogBookEnabled);
    EXPECT_EQ(StoredRow("main.vyn", "h0g2"), "50|1|4|0|1\n");
    EXPECT_EQ(Cell(mainPane, RowOf(mainPane, "h0g2"), 8).toStdString(), "飞相");

    const int plain = RowOf(mainPane, "b2e2");
    ASSERT_GE(plain, 0);
    Choose(mainPane, plain);
    editDialog = nullptr;
    mainPane->OnCommand(CCurMoveBar::kAddRow);
    EXPECT_EQ(dialogMove, "插入着法： 炮八平五");
    EXPECT_TRUE(dialogBookEnabled);
    EXPECT_EQ(StoredRow("main.vyn", "b2e2"), "1|1|0|0|1\n");

    Choose(mainPane, RowOf(mainPane, "c3c4"));
    mainPane->OnCommand(CCurMoveBar::kDeleteRow);
    EXPECT_EQ(dialogMove, "删除着法：兵七进一");
    EXPECT_EQ(StoredRow("main.vyn", "c3c4"), "");
    EXPECT_EQ(StoredRow("second.vyn", "c3c4"), "0|0|0|0|0\n");

    // Cancel changes nothing.
    dialogAnswer = false;
    Choose(mainPane, RowOf(mainPane, "h2e2"));
    mainPane->OnCommand(CCurMoveBar::kDeleteRow);
    EXPECT_EQ(StoredRow("main.vyn", "h2e2"), "10|3|2|5|1\n");
}

TEST_F(BookPanes, TheEntryDialogsBookChoiceSendsAnInsertToAnotherBook) {
    Choose(mainPane, RowOf(mainPane, "b2e2"));
    editDialog = [](CEditBookDlg& dialog) { dialog.m_nBook = 1; };
    mainPane->OnCommand(CCurMoveBar::kAddRow);
    EXPECT_EQ(StoredRow("main.vyn", "b2e2"), "");
    EXPECT_EQ(StoredRow("second.vyn", "b2e2"), "1|1|0|0|1\n");
}

// The list shows one book; the entry dialog may send an insert to another, which may hold the
// move already. Its row stays as it was and the user is told so, not left to think the values
// typed in were written.
TEST_F(BookPanes, AnInsertIntoAnotherBookThatHoldsTheMoveKeepsItsRowAndSaysSo) {
    RunSqlite3(folder / "main.vyn", "delete from qvvyn where vmove=" + std::to_string(IccsToMove("h0g2")) + ";");
    RefreshBookLists(*game, *books);
    Send(mainPane, platform::UM_VYNMOVES_UPDATE);
    const int row = RowOf(mainPane, "h0g2");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(Cell(mainPane, row, 2).isEmpty()) << "the listed book holds no row for the move";
    const std::string kept = StoredRow("second.vyn", "h0g2");
    ASSERT_FALSE(kept.empty());
    Choose(mainPane, row);
    editDialog = [](CEditBookDlg& dialog) {
        dialog.m_nBook = 1;
        dialog.m_nScore = 50;
    };
    mainPane->OnCommand(CCurMoveBar::kAddRow);
    EXPECT_EQ(StoredRow("second.vyn", "h0g2"), kept);
    EXPECT_EQ(StoredRow("main.vyn", "h0g2"), "");
    EXPECT_EQ(Asked(), (std::vector<std::string>{"开局库中已经存在此记录，无需插入！"}));
}

// A book file deleted or replaced while the program holds it open still reads as it was, but a
// write went to the old file and its log, lost for good or read later as the new file's log. The
// pane writes nothing and says why.
TEST_F(BookPanes, ABookFileReplacedWhileOpenIsNotWrittenAndTheUserIsTold) {
    {
        ASSERT_TRUE(CreateBookFile(Path("fresh.vyn")));
        CBookSlot fresh;
        fresh.Open(Path("fresh.vyn"));
        ASSERT_TRUE(fresh.IsOpen());
        const BookMove row = BookRow(IccsToMove("h2e2"), 10, 3, 2, 5, 1);
        ASSERT_TRUE(fresh.InsertMove(game->m_key, row, game->m_mirrorKey, MirrorBookMove(row.wMove)));
    }
    std::filesystem::rename(Path("fresh.vyn"), Path("main.vyn"));
    Choose(mainPane, RowOf(mainPane, "h2e2"));
    Key(mainPane, Qt::Key_N);
    EXPECT_EQ(Asked(),
              (std::vector<std::string>{"开局库文件已被删除或替换，修改未写入！请在开局库管理中重新加载开局库。"}));
    EXPECT_EQ(StoredRow("main.vyn", "h2e2"), "10|3|2|5|1\n");
}

TEST_F(BookPanes, CommandsOnRowsThatCannotTakeThemSaySo) {
    Choose(mainPane, RowOf(mainPane, "b2e2"));
    mainPane->OnCommand(CCurMoveBar::kEditRow);
    mainPane->OnCommand(CCurMoveBar::kDeleteRow);
    Choose(mainPane, RowOf(mainPane, "h2e2"));
    mainPane->OnCommand(CCurMoveBar::kAddRow);
    EXPECT_EQ(Asked(), (std::vector<std::string>{"此记录不在开局库中，无法修改！", "此记录不在开局库中，无需删除！",
                                                 "开局库中已经存在此记录，无需插入！"}));
    EXPECT_TRUE(dialogMove.empty());
}

TEST_F(BookPanes, PurgeAsksFirstThenRemovesTheNotAllowedRows) {
    prompter.Expect(platform::Answer::Cancel);
    mainPane->OnCommand(CCurMoveBar::kPurge);
    EXPECT_EQ(StoredRow("main.vyn", "c3c4"), "0|0|0|0|0\n");
    prompter.Expect(platform::Answer::Ok);
    mainPane->OnCommand(CCurMoveBar::kPurge);
    EXPECT_EQ(StoredRow("main.vyn", "c3c4"), "");
    EXPECT_EQ(StoredRow("second.vyn", "c3c4"), "0|0|0|0|0\n");
    EXPECT_EQ(Asked(), (std::vector<std::string>{"清除当前库中所有无效着法较费时!\n确定继续吗？",
                                                 "清除当前库中所有无效着法较费时!\n确定继续吗？"}));
    EXPECT_EQ(RowOf(mainPane, "c3c4") >= 2, true);
    EXPECT_TRUE(Cell(mainPane, RowOf(mainPane, "c3c4"), 2).isEmpty());
}

TEST_F(BookPanes, WithoutAChosenBookTheChooserAsksAndWithoutAnOpenBookPurgeSaysSo) {
    g_nMainBookSel = 0;
    g_nMainBookSlot = 0;
    chooserAnswer = 1;
    Choose(mainPane, RowOf(mainPane, "h2e2"));
    Key(mainPane, Qt::Key_N);
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(StoredRow("second.vyn", "h2e2"), "10|3|2|5|0\n");

    g_nMainBookSel = 0;
    g_nMainBookSlot = 0;
    chooserAnswer = 7;  // a closed slot
    mainPane->OnCommand(CCurMoveBar::kPurge);
    EXPECT_EQ(Asked().back(), "未发现开局库，请检查设置!");
    chooserAnswer.reset();
    Choose(mainPane, RowOf(mainPane, "h2e2"));
    Key(mainPane, Qt::Key_Y);
    EXPECT_EQ(StoredRow("second.vyn", "h2e2"), "10|3|2|5|0\n");
}

TEST_F(BookPanes, AWriteTheBookRefusesIsReportedAndTheGridKeepsTheFilesRow) {
    RunSqlite3(folder / "main.vyn",
               "create trigger refuse before update on qvvyn begin select raise(abort,'refused'); end;");
    Choose(mainPane, RowOf(mainPane, "h2e2"));
    Key(mainPane, Qt::Key_N);
    EXPECT_EQ(Asked(), (std::vector<std::string>{"写入开局库失败，开局库保持原样！"}));
    EXPECT_EQ(StoredRow("main.vyn", "h2e2"), "10|3|2|5|1\n");
    EXPECT_EQ(Cell(mainPane, RowOf(mainPane, "h2e2"), 7).toStdString(), "√");
}

TEST_F(BookPanes, ADoubleClickOnTheSelectedMovePlaysItThroughTheControlThreadsPendingMove) {
    const QModelIndex cell = mainPane->Grid()->model()->index(1, 1);
    Choose(mainPane, 1);
    emit mainPane->Grid()->doubleClicked(cell);
    EXPECT_EQ(played, (std::vector<MOVE>{static_cast<MOVE>(IccsToMove("h0g2"))}));
    EXPECT_EQ(mainPane->SelectedMove(), 0);

    // Book-move-only mode: a move without an allowed row is refused.
    g_bOnlyVynMove = 1;
    Choose(mainPane, RowOf(mainPane, "c3c4"));
    mainPane->OnCommand(CCurMoveBar::kPlay);
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(Asked().back(), "已设置'库招模式',请走本地主库有效着法！");

    // A linked game in human-machine mode at an earlier ply keeps its recorded move.
    g_bOnlyVynMove = 0;
    g_bLinkActive = 1;
    g_bManualPlay = 1;
    g_nSyncPly = 5;
    game->m_history[game->m_nPly] = IccsToMove("h2e2");
    Send(mainPane, platform::UM_VYNMOVES_UPDATE);
    Choose(mainPane, RowOf(mainPane, "h0g2"));
    mainPane->OnCommand(CCurMoveBar::kPlay);
    EXPECT_EQ(Asked().back(), "人机模式下不允许修改已走棋步!");
    EXPECT_EQ(mainPane->SelectedMove(), 0);
    Choose(mainPane, RowOf(mainPane, "h2e2"));
    mainPane->OnCommand(CCurMoveBar::kPlay);
    EXPECT_EQ(played.back(), IccsToMove("h2e2"));
}

TEST_F(BookPanes, AnalysingMarkedMovesBansEveryOtherMoveOfTheMainList) {
    const int first = RowOf(mainPane, "h2e2"), second = RowOf(mainPane, "h0g2");
    QItemSelectionModel* selection = mainPane->Grid()->selectionModel();
    selection->select(mainPane->Grid()->model()->index(first, 0), QItemSelectionModel::Select);
    selection->select(mainPane->Grid()->model()->index(second, 3), QItemSelectionModel::Select);
    mainPane->OnCommand(CCurMoveBar::kAnalyseMarked);
    EXPECT_EQ(mainPane->MarkCount(), 2);
    EXPECT_EQ(g_nAnalysisRequest, 2);
    EXPECT_EQ(game->m_bOnlyMarked, 1);
    const std::string ban = game->BuildBanMoves();
    EXPECT_EQ(ban.rfind("banmoves", 0), 0u);
    EXPECT_EQ(ban.find("h2e2"), std::string::npos);
    EXPECT_EQ(ban.find("h0g2"), std::string::npos);
    EXPECT_NE(ban.find("c3c4"), std::string::npos);
    EXPECT_NE(ban.find("b2e2"), std::string::npos);
    const QAbstractItemModel* model = mainPane->Grid()->model();
    EXPECT_EQ(model->data(model->index(first, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    SaveShot(frame, "book_panes_marked");

    mainPane->OnCommand(CCurMoveBar::kClearMarks);
    EXPECT_EQ(game->m_bOnlyMarked, 0);
    EXPECT_EQ(game->BuildBanMoves(), "");
}

TEST_F(BookPanes, TheHiddenAuxiliaryPaneIgnoresRefreshes) {
    g_bPauseAuxBook = 1;
    g_nAuxBookSlot = 5;
    EXPECT_EQ(platform::MainBus().Send(auxPane, platform::UM_VYNMOVES_UPDATE, 0, 1), 0);
    EXPECT_EQ(auxDock->windowTitle().toStdString(), "辅库：01");
    g_bPauseAuxBook = 0;
    EXPECT_EQ(platform::MainBus().Send(auxPane, platform::UM_VYNMOVES_UPDATE, 0, 1), 1);
    EXPECT_EQ(auxDock->windowTitle().toStdString(), "辅库：05");
}

TEST_F(BookPanes, ARefreshWhileAnotherThreadHoldsTheListsReturnsAndCatchesUpAfterwards) {
    std::promise<void> locked, release;
    std::thread holder([&] {
        std::lock_guard lock(g_csBookMoves);
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    game->m_bookMoves[0].nScore = 4321;  // what the rebuild under the lock left
    Send(mainPane, platform::UM_VYNMOVES_UPDATE);
    EXPECT_EQ(Cell(mainPane, 0, 2).toStdString(), "10");
    release.set_value();
    holder.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Cell(mainPane, 0, 2) != "4321" && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Cell(mainPane, 0, 2).toStdString(), "4321");
}

TEST_F(BookPanes, ToolBarAndMenuCommandsFollowTheSelectionAndTheChosenBook) {
    auto enabled = [this](unsigned id) { return mainPane->Action(id)->isEnabled(); };
    EXPECT_EQ(mainPane->Action(CCurMoveBar::kPurge)->toolTip().toStdString(), "清理当前库无效着法");
    EXPECT_EQ(mainPane->ToolBar()->actions().size(), 9);  // eight buttons and a separator; the selector has its row
    EXPECT_FALSE(enabled(CCurMoveBar::kPlay));
    EXPECT_FALSE(enabled(CCurMoveBar::kEditRow));
    EXPECT_FALSE(enabled(CCurMoveBar::kAddRow));
    EXPECT_FALSE(enabled(CCurMoveBar::kClearMarks));
    EXPECT_TRUE(enabled(CCurMoveBar::kPurge));
    Choose(mainPane, RowOf(mainPane, "h2e2"));
    for (unsigned id : {CCurMoveBar::kPlay, CCurMoveBar::kAnalyseMarked, CCurMoveBar::kAnalyseReverse,
                        CCurMoveBar::kEditRow, CCurMoveBar::kAddRow, CCurMoveBar::kDeleteRow})
        EXPECT_TRUE(enabled(id)) << id;
    g_bEngineThinking = 1;
    Choose(mainPane, RowOf(mainPane, "h0g2"));
    EXPECT_FALSE(enabled(CCurMoveBar::kAnalyseReverse));
    mainPane->OnCommand(CCurMoveBar::kAnalyseMarked);
    EXPECT_TRUE(enabled(CCurMoveBar::kClearMarks));

    QStringList menu;
    for (QAction* action : mainPane->ContextMenu()->actions())
        if (!action->isSeparator()) menu << action->text();
    EXPECT_EQ(
        menu.join('|').toStdString(),
        "复制(&C)|全选(&A) Ctrl+A|走你！(双击)|分析选择着法(&M)|修改开局库(&R)|添加到开局库(&I)|删除开局库记录(&D)");

    // Without an open chosen book neither insert nor purge is offered.
    g_nMainBookSel = 9;
    Send(mainPane, platform::UM_VYNMOVES_UPDATE);
    Choose(mainPane, RowOf(mainPane, "b2e2"));
    EXPECT_FALSE(enabled(CCurMoveBar::kAddRow));
    EXPECT_FALSE(enabled(CCurMoveBar::kPurge));
}

TEST_F(BookPanes, TheGridKeepsItsColumnLayoutUnderThePanesName) {
    std::map<std::string, std::string> store;
    BookPaneServices services;
    services.game = game.get();
    services.books = *books;
    services.loadGridLayout = [&](const std::string& name) -> std::optional<std::string> {
        const auto found = store.find(name);
        return found == store.end() ? std::nullopt : std::optional(found->second);
    };
    services.saveGridLayout = [&](const std::string& name, const std::string& layout) { store[name] = layout; };
    {
        CCurMoveBar pane(BookListKind::Main, services);
        pane.Grid()->setColumnWidth(8, 333);
    }
    ASSERT_EQ(store.count("CurMoveGrid"), 1u);
    CCurMoveBar again(BookListKind::Main, services);
    EXPECT_EQ(again.Grid()->columnWidth(8), 333);
    { CCurMoveBar aux(BookListKind::Aux, services); }
    EXPECT_EQ(store.count("NVynGrid"), 1u);
}

TEST_F(BookPanes, ATurnedViewTurnsTheCoordinateColumn) {
    turned = true;
    Send(mainPane, platform::UM_VYNMOVES_UPDATE);
    EXPECT_EQ(Cell(mainPane, 0, 1).toStdString(), "炮二平五");
    EXPECT_EQ(Cell(mainPane, 0, 9).toStdString(), MoveToIccs(static_cast<MOVE>(0xFEFE - IccsToMove("h2e2"))));
}

}  // namespace
