// The book list manager, offscreen, on a real "vyns.db" and real book files: loading, adding
// (written at once), deleting with the gap closed, moving up and down, use all and none, and OK
// rewriting the list and reopening the slots; a failure in the middle keeps the old list.
#include <QTableWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/config_databases.h"
#include "book/book_file.h"
#include "book/book_fixture.h"
#include "book/ui/vyn_manage_dialog.h"
#include "book_ui_fixture.h"
#include "common/temp_folder.h"
#include "platform/recording_target.h"
#include "platform/window_messages.h"

namespace {

class BookManager : public BookWindowTest {
protected:
    void SetUp() override {
        BookWindowTest::SetUp();
        OpenConfigDatabases(folder.path().string() + "/");
        for (auto* target : {&mainPane, &auxPane, &history}) platform::MainBus().Attach(*target);
        for (const char* name : {"a.vyn", "b.vyn", "c.vyn", "d.vyn", "e.vyn"})
            ASSERT_TRUE(CreateBookFile((folder / "VYN" / name).string()));
        g_dbVyns.exec(
            "insert into vyns values(NULL,1,'a','a.vyn',0,3,1);"
            "insert into vyns values(NULL,2,'b','b.vyn',2,1,0);"
            "insert into vyns values(NULL,3,'c','c.vyn',1,2,1);"
            "insert into vyns values(NULL,4,'d','d.vyn',0,3,1);"
            "insert into vyns values(NULL,5,'e','e.vyn',0,0,0);");
    }
    void TearDown() override {
        for (auto* target : {&mainPane, &auxPane, &history}) platform::MainBus().Detach(*target);
        CloseConfigDatabases();
        BookWindowTest::TearDown();
    }
    BookManagerServices Services() {
        BookManagerServices services;
        services.db = &g_dbVyns;
        services.game = game.get();
        services.books = *books;
        services.bookPanes[0] = &mainPane;
        services.bookPanes[1] = &auxPane;
        services.historyPane = &history;
        services.chooseFile = [this] { return chosenFile; };
        return services;
    }
    std::string Rows() const {
        return RunSqlite3(folder / "vyns.db", "select vidx,vname,vpath,vtype,vside,vuse from vyns order by vidx;");
    }
    static std::string Name(CVynManageDlg& dialog, int row) {
        return dialog.Grid()->item(row, CVynManageDlg::kNameColumn)->text().toStdString();
    }
    static void SelectRow(CVynManageDlg& dialog, int row) {
        dialog.Grid()->clearSelection();
        dialog.Grid()->setRangeSelected(QTableWidgetSelectionRange(row, 2, row, 2), true);
    }

    platform::RecordingTarget mainPane, auxPane, history;
    std::string chosenFile;
};

TEST_F(BookManager, TheGridShowsTheListWithItsNamedTypesAndSides) {
    CVynManageDlg dialog(Services());
    EXPECT_EQ(dialog.BookCount(), 5);
    QTableWidget* grid = dialog.Grid();
    EXPECT_EQ(grid->rowCount(), 64);
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text().toStdString(), "       名称       ");
    EXPECT_EQ(grid->item(1, CVynManageDlg::kTypeColumn)->text().toStdString(), "倚天库转换");
    EXPECT_EQ(grid->item(1, CVynManageDlg::kSideColumn)->text().toStdString(), "仅红");
    EXPECT_EQ(grid->item(2, CVynManageDlg::kTypeColumn)->text().toStdString(), "Gorse库转换");
    EXPECT_EQ(grid->item(4, CVynManageDlg::kSideColumn)->text().toStdString(), "无");
    EXPECT_EQ(grid->item(0, CVynManageDlg::kUseColumn)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(1, CVynManageDlg::kUseColumn)->checkState(), Qt::Unchecked);
    EXPECT_EQ(grid->item(63, CVynManageDlg::kIdColumn)->text().toStdString(), "64");
    SaveShot(dialog, "vyn_manage_dialog");
}

TEST_F(BookManager, AnAddedBookIsWrittenAtOnceAndListedUnused) {
    CVynManageDlg dialog(Services());
    chosenFile = (folder / "VYN" / "New.Book.vyn").string();
    dialog.OnAddBook();
    chosenFile = "/elsewhere/Big.vyn";
    dialog.OnAddBook();
    EXPECT_EQ(dialog.BookCount(), 7);
    EXPECT_EQ(Name(dialog, 5), "New.Book");
    EXPECT_EQ(dialog.Grid()->item(5, CVynManageDlg::kTypeColumn)->text().toStdString(), "Qorvel库");
    EXPECT_EQ(dialog.Grid()->item(5, CVynManageDlg::kSideColumn)->text().toStdString(), "红黑");
    EXPECT_EQ(dialog.Grid()->item(5, CVynManageDlg::kUseColumn)->checkState(), Qt::Unchecked);
    dialog.reject();
    EXPECT_NE(Rows().find("6|New.Book|New.Book.vyn|0|3|0\n7|Big|/elsewhere/Big.vyn|0|3|0\n"), std::string::npos);
}

TEST_F(BookManager, DeletingClosesTheGapAndMovesKeepTheirRows) {
    CVynManageDlg dialog(Services());
    QTableWidget* grid = dialog.Grid();
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 2, 2, 3), true);
    dialog.OnDeleteBooks();
    EXPECT_EQ(dialog.BookCount(), 3);
    EXPECT_EQ(Name(dialog, 0) + Name(dialog, 1) + Name(dialog, 2) + Name(dialog, 3), "ade");
    EXPECT_EQ(grid->item(1, CVynManageDlg::kUseColumn)->checkState(), Qt::Checked);

    SelectRow(dialog, 2);
    dialog.OnMoveUp();
    EXPECT_EQ(Name(dialog, 1) + Name(dialog, 2), "ed");
    SelectRow(dialog, 0);
    dialog.OnMoveUp();
    EXPECT_EQ(Name(dialog, 0), "a");
    SelectRow(dialog, 0);
    dialog.OnMoveDown();
    EXPECT_EQ(Name(dialog, 0) + Name(dialog, 1), "ea");
    SelectRow(dialog, 2);
    dialog.OnMoveDown();  // no book below
    EXPECT_EQ(Name(dialog, 2) + Name(dialog, 3), "d");
}

TEST_F(BookManager, MovingDownWorksForEveryRowButTheLast) {
    for (int i = 6; i <= 40; ++i)
        g_dbVyns.exec("insert into vyns values(NULL," + std::to_string(i) + ",'n" + std::to_string(i) + "','n" +
                      std::to_string(i) + ".vyn',0,3,0);");
    CVynManageDlg dialog(Services());
    SelectRow(dialog, 31);  // row 32 of the grid
    dialog.OnMoveDown();
    EXPECT_EQ(Name(dialog, 31) + "," + Name(dialog, 32), "n33,n32");
    SelectRow(dialog, 39);
    dialog.OnMoveUp();
    EXPECT_EQ(Name(dialog, 38), "n40");
}

TEST_F(BookManager, AFullListRefusesAnotherBook) {
    for (int i = 6; i <= 64; ++i)
        g_dbVyns.exec("insert into vyns values(NULL," + std::to_string(i) + ",'n','n.vyn',0,3,0);");
    CVynManageDlg dialog(Services());
    EXPECT_EQ(dialog.BookCount(), 64);
    chosenFile = (folder / "VYN" / "more.vyn").string();
    dialog.OnAddBook();
    EXPECT_EQ(dialog.BookCount(), 64);
    EXPECT_EQ(Asked(), (std::vector<std::string>{"开局库列表已满（64个），请先删除不用的开局库！"}));
    EXPECT_EQ(RunSqlite3(folder / "vyns.db", "select count(*) from vyns;"), "64\n");
}

TEST_F(BookManager, UseAllAndNoneTickOnlyTheBookRows) {
    CVynManageDlg dialog(Services());
    dialog.OnUseAll();
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(dialog.Grid()->item(row, CVynManageDlg::kUseColumn)->checkState(), Qt::Checked) << row;
    EXPECT_EQ(dialog.Grid()->item(5, CVynManageDlg::kUseColumn)->checkState(), Qt::Unchecked);
    dialog.OnUseNone();
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(dialog.Grid()->item(row, CVynManageDlg::kUseColumn)->checkState(), Qt::Unchecked) << row;
}

TEST_F(BookManager, OkRewritesTheListAndReopensTheBooksInGridOrder) {
    std::filesystem::remove(folder / "VYN" / "a.vyn");  // a used book that no longer opens
    {
        CVynManageDlg dialog(Services());
        SelectRow(dialog, 3);
        dialog.OnMoveUp();
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Rows(), "1|a|a.vyn|0|3|1\n2|b|b.vyn|2|1|0\n3|d|d.vyn|0|3|1\n4|c|c.vyn|1|2|1\n5|e|e.vyn|0|0|0\n");
    EXPECT_EQ(Slot(0).m_szPath, (folder / "VYN" / "d.vyn").string());
    EXPECT_EQ(Slot(1).m_szPath, (folder / "VYN" / "c.vyn").string());
    EXPECT_EQ(Slot(1).m_nType, 1);
    EXPECT_EQ(Slot(1).m_nSide, 2);
    EXPECT_FALSE(Slot(2).IsOpen());
    EXPECT_EQ(Slot(2).m_szPath, "");
    EXPECT_EQ(g_nMainBookSel, 0);
    for (platform::RecordingTarget* pane : {&mainPane, &auxPane}) {
        ASSERT_EQ(pane->Records().size(), 2u);
        EXPECT_EQ(pane->Records()[0].message.id, platform::UM_VYNLIST_CHANGED);
        EXPECT_EQ(pane->Records()[1].message.id, platform::UM_VYNMOVES_UPDATE);
    }
    ASSERT_EQ(history.Records().size(), 1u);
    EXPECT_EQ(history.Records()[0].message.id, platform::UM_HISMOVE_SHOW);
}

TEST_F(BookManager, AFailureWhileRewritingKeepsTheOldListAndTheOpenBooks) {
    Slot(0).Open((folder / "VYN" / "a.vyn").string());
    const std::string before = Rows();
    RunSqlite3(
        folder / "vyns.db",
        "create trigger refuse before insert on vyns when new.vidx=3 begin select raise(abort,'disk full'); end;");
    CVynManageDlg dialog(Services());
    dialog.OnUseAll();
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Rows(), before);
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0].rfind("开局库列表保存失败，原列表未改变：", 0), 0u);
    EXPECT_TRUE(Slot(0).IsOpen());
    EXPECT_TRUE(mainPane.Records().empty());
}

TEST_F(BookManager, OkWithAnEmptyGridLeavesAnEmptyListAndNoOpenBook) {
    Slot(0).Open((folder / "VYN" / "a.vyn").string());
    CVynManageDlg dialog(Services());
    dialog.Grid()->setRangeSelected(QTableWidgetSelectionRange(0, 1, 4, 5), true);
    dialog.OnDeleteBooks();
    EXPECT_EQ(dialog.BookCount(), 0);
    dialog.accept();
    EXPECT_EQ(Rows(), "");
    EXPECT_FALSE(Slot(0).IsOpen());
}

// A file that is no book (another program's file) and a book cut short, both ticked for use: OK
// names them in one warning, keeps their rows and leaves both files as they were; the books that
// open take the slots.
TEST_F(BookManager, OkNamesTheTickedFilesThatAreNoBooksAndLeavesThemAsTheyWere) {
    const std::filesystem::path foreign = folder / "VYN" / "foreign.vyn";
    const std::filesystem::path damaged = folder / "VYN" / "damaged.vyn";
    WriteBytes(foreign, std::string(8192, '\x5A'));
    std::string book = ReadBytes(folder / "VYN" / "d.vyn");
    ASSERT_GT(book.size(), 4096u);
    WriteBytes(damaged, book.substr(0, 4096));  // the table's pages are lost
    {
        CVynManageDlg dialog(Services());
        for (const auto& file : {foreign, damaged}) {
            chosenFile = file.string();
            dialog.OnAddBook();
        }
        dialog.OnUseAll();
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0], "下列开局库无法打开（文件不存在、已损坏或不是开局库），未被使用：\n" + foreign.string() +
                              "\n" + damaged.string());
    EXPECT_EQ(ReadBytes(foreign), std::string(8192, '\x5A'));
    EXPECT_EQ(ReadBytes(damaged), book.substr(0, 4096));
    EXPECT_NE(Rows().find("6|foreign|foreign.vyn|0|3|1\n7|damaged|damaged.vyn|0|3|1\n"), std::string::npos);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Slot(i).IsOpen()) << i;
    EXPECT_FALSE(Slot(5).IsOpen());
}

}  // namespace
