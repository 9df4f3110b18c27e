// The book panes in the frame's docks: the program's start-up loads the book list of
// "vyns.db", the panes list the books in their selectors and show the start position's book rows,
// and a double click hands the move to the control thread as its pending move.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "app/chess_doc.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "book/book_file.h"
#include "book/book_slot.h"
#include "book/book_slots.h"
#include "book/ui/book_moves_pane.h"
#include "common/gbk_text.h"
#include "core/fen.h"
#include "core/notation.h"
#include "listed_book.h"
#include "platform/command_ids.h"
#include "shell_fixture.h"

using namespace platform::command_ids;

namespace {

class BookPanesInFrame : public ShellFixture {
protected:
    // A book in the program's book folder with one row for the start position, listed in use.
    void ListBook() { shell_test::ListStartPositionBook(folder, "h2e2", 30, 2); }
    CCurMoveBar* PaneIn(unsigned dock) const { return dynamic_cast<CCurMoveBar*>(app->Frame()->Pane(dock)->widget()); }
};

TEST_F(BookPanesInFrame, TheBookListFillsThePanesAtStartUp) {
    ListBook();
    Start();
    CCurMoveBar* pane = PaneIn(ID_PANE_BOOK);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(PaneIn(ID_PANE_AUX_BOOK), nullptr);
    EXPECT_EQ(pane->Selector()->count(), 2);
    EXPECT_EQ(pane->Selector()->itemText(1).toStdString(), "opening_zk01");
    const QAbstractItemModel* model = pane->Grid()->model();
    EXPECT_EQ(model->data(model->index(0, 1)).toString().toStdString(), "炮二平五");
    EXPECT_EQ(model->data(model->index(0, 2)).toString().toStdString(), "30");
    EXPECT_EQ(app->Frame()->Pane(ID_PANE_BOOK)->windowTitle().toStdString(), "主库：01");

    // A double click on the move hands it to the control thread as its pending move, which
    // wakes the thread: the move is played at once, as the user's own (with no engine loaded a
    // move of the flagged origin, a linked board's, would not be played).
    pane->Grid()->setCurrentIndex(model->index(0, 1));
    emit pane->Grid()->doubleClicked(model->index(0, 1));
    CChessDoc& doc = *app->Document();
    ASSERT_TRUE(shell_test::PumpUntil([&] { return doc.PlayedPly() == 2; }));
    EXPECT_EQ(doc.Game().m_history[1] & 0xFFFF, IccsToMove("h2e2"));
}

TEST_F(BookPanesInFrame, TheBookCommandsOfTheMenuOpenTheirDialogs) {
    Start();
    const std::pair<unsigned, const char*> commands[] = {{ID_FILE_BOOK_MANAGER, "开局库管理器"},
                                                         {ID_FILE_BUILD_BOOK, "开局/对局库制作工具"},
                                                         {ID_FILE_ADD_TO_BOOK, nullptr}};
    for (const auto& [id, title] : commands) {
        QString shown;
        // Looks for the dialog once its own event loop runs, and closes it.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = dialog->windowTitle();
                dialog->close();
            }
        });
        closer.start(10);
        EXPECT_TRUE(app->Frame()->OnCommand(id)) << id;
        closer.stop();
        if (title) {
            EXPECT_EQ(shown.toStdString(), title) << id;
        }
    }
    // Adding the game before any move was played says so.
    EXPECT_EQ(prompter.Asked().back().text, Gbk("还没走棋?"));
}

// The builder may merge into a book that is open (it asks first): once the builder is closed the
// book pane shows the position's row as the file holds it now.
TEST_F(BookPanesInFrame, AfterTheBuilderTheBookPaneShowsTheBookAsItIsNow) {
    ListBook();
    Start();
    const QAbstractItemModel* model = PaneIn(ID_PANE_BOOK)->Grid()->model();
    ASSERT_EQ(model->data(model->index(0, 4)).toString().toStdString(), "2");
    bool closed = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || closed) return;
        // What a merging run leaves in the file: more wins and a higher score for the row.
        Sqlite3(folder.file("VYN/opening.vyn"), "update qvvyn set vwin=vwin+3, vscore=vscore+6;");
        closed = true;
        dialog->close();
    });
    closer.start(10);
    EXPECT_TRUE(app->Frame()->OnCommand(ID_FILE_BUILD_BOOK));
    closer.stop();
    ASSERT_TRUE(closed);
    EXPECT_EQ(model->data(model->index(0, 1)).toString().toStdString(), "炮二平五");
    EXPECT_EQ(model->data(model->index(0, 2)).toString().toStdString(), "36");
    EXPECT_EQ(model->data(model->index(0, 4)).toString().toStdString(), "5");
}

// The cloud and auxiliary book panes share a tab group with the book pane: shown from the menu,
// each becomes the tab in front, where the user sees it.
TEST_F(BookPanesInFrame, ShowingABookPaneFromTheMenuBringsItsTabToTheFront) {
    Start();
    CMainFrame* frame = app->Frame();
    // The tab in front of the group that holds a tab with this caption.
    auto frontTab = [&](const QString& caption) {
        for (QTabBar* bar : frame->findChildren<QTabBar*>())
            for (int i = 0; i < bar->count(); ++i)
                if (bar->tabText(i) == caption) return bar->tabText(bar->currentIndex()).toStdString();
        return std::string("no tab ") + caption.toStdString();
    };
    for (unsigned id : {33083u, 33118u}) {
        ASSERT_FALSE(frame->Pane(id)->isVisibleTo(frame)) << id;
        // The layout a user keeps: the pane in a tab behind the book pane.
        frame->tabifyDockWidget(frame->Pane(ID_PANE_BOOK), frame->Pane(id));
        frame->Pane(ID_PANE_BOOK)->raise();
        QApplication::processEvents();
        frame->OnCommand(id);
        QApplication::processEvents();
        const QString caption = frame->Pane(id)->windowTitle();
        EXPECT_EQ(frontTab(caption), caption.toStdString()) << id;
    }
}

// Closed by the button on its own title bar, the auxiliary pane is as closed as by the menu: its
// lookups pause, and the next start leaves it closed (it came back at every start).
TEST_F(BookPanesInFrame, TheAuxiliaryPaneClosedByItsOwnButtonStaysClosedAfterARestart) {
    ListBook();
    Start();
    CMainFrame* frame = app->Frame();
    frame->OnCommand(ID_PANE_AUX_BOOK);
    QApplication::processEvents();
    ASSERT_TRUE(frame->Pane(ID_PANE_AUX_BOOK)->isVisibleTo(frame));
    ASSERT_EQ(g_bPauseAuxBook, 0);
    // Behind another tab it is still open.
    frame->tabifyDockWidget(frame->Pane(ID_PANE_BOOK), frame->Pane(ID_PANE_AUX_BOOK));
    frame->Pane(ID_PANE_BOOK)->raise();
    QApplication::processEvents();
    EXPECT_EQ(g_bPauseAuxBook, 0);
    frame->Pane(ID_PANE_AUX_BOOK)->raise();
    frame->Pane(ID_PANE_AUX_BOOK)->close();
    QApplication::processEvents();
    EXPECT_EQ(g_bPauseAuxBook, 1);
    Stop();
    Start();
    EXPECT_FALSE(app->Frame()->Pane(ID_PANE_AUX_BOOK)->isVisibleTo(app->Frame()));
    EXPECT_EQ(g_bPauseAuxBook, 1);
    // The menu shows it again.
    app->Frame()->OnCommand(ID_PANE_AUX_BOOK);
    QApplication::processEvents();
    EXPECT_EQ(g_bPauseAuxBook, 0);
    EXPECT_TRUE(app->Frame()->Pane(ID_PANE_AUX_BOOK)->isVisibleTo(app->Frame()));
}

// Adding the game to a book may write the position on the board (a game looked at from one of
// its earlier moves, added to its end): the book pane shows the new row at once, as the engine's
// book move reads it, not the rows read before.
TEST_F(BookPanesInFrame, AGameAddedToTheBookShowsItsRowAtThePositionOnTheBoard) {
    ListBook();
    const std::string record = folder.file("game.pgn");
    {
        std::ofstream out(record);
        out << "[Event \"t\"]\n[Red \"R\"]\n[Black \"B\"]\n\n1. h2e2 h9g7 2. h0g2 i9h9\n";
    }
    // The record opens where it was left: after its first move, black to move.
    const SettingFile settings;
    settings.WriteSettingString("Engines", "LastChessFile", record);
    settings.WriteSettingInt("Engines", "LastChessFilePos", 2);
    Start(record);
    // The control thread reads the record.
    ASSERT_TRUE(shell_test::PumpUntil([] { return g_bDocOpened == 0; }));
    ASSERT_EQ(Doc().Game().m_nLastPly, 5);
    ASSERT_EQ(Doc().Game().m_nPly, 2);
    const QAbstractItemModel* model = PaneIn(ID_PANE_BOOK)->Grid()->model();
    auto rowOf = [&](const char* iccs) {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->data(model->index(row, 9)).toString() == QLatin1String(iccs)) return row;
        return -1;
    };
    ASSERT_GE(rowOf("h9g7"), 0);
    ASSERT_TRUE(model->data(model->index(rowOf("h9g7"), 2)).toString().isEmpty());
    bool added = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || added || dialog->objectName() != "InsertDlg") return;
        dialog->findChild<QSpinBox*>("endPlyEdit")->setValue(4);
        for (QRadioButton* side : dialog->findChildren<QRadioButton*>())
            if (side->text() == QString::fromUtf8("插入红黑")) side->setChecked(true);
        added = true;
        dialog->accept();
    });
    answer.start(10);
    EXPECT_TRUE(app->Frame()->OnCommand(ID_FILE_ADD_TO_BOOK));
    answer.stop();
    ASSERT_TRUE(added);
    ASSERT_EQ(Sqlite3(folder.file("VYN/opening.vyn"),
                      "select count(*) from qvvyn where vmove=" + std::to_string(IccsToMove("h9g7")) + ";"),
              "1\n");
    ASSERT_GE(rowOf("h9g7"), 0);
    EXPECT_FALSE(model->data(model->index(rowOf("h9g7"), 2)).toString().isEmpty());
}

}  // namespace
