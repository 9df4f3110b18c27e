// The book lists as the panes show them and change them: the cells of a real book's rows, the
// list names of the open books, and each book change read back from the file with sqlite3.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "book/book_entry_names.h"
#include "book/book_file.h"
#include "book/book_list_snapshot.h"
#include "book/book_lookup.h"
#include "book/book_pane_edits.h"
#include "book/book_slots.h"
#include "book_fixture.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "core/fen.h"
#include "core/notation.h"

namespace {

// GBK texts of the cells.
const std::string kCannonCentre = Gbk("炮二平五");
const std::string kCentreMemo = Gbk("中炮");
const std::string kYes = Gbk("√");
const std::string kNo = Gbk("×");

class BookPaneLists : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBookSlotWords();
        ASSERT_TRUE(CreateBookFile(Path("main.vyn")));
        game = std::make_unique<CChessGame>();
        ASSERT_EQ(SetPosition(START_FEN, game.get()), 1);
        game->ComputeKeys();
        game->m_bookSet.bOnlyShow = 1;  // the books only show their rows here
        slots = std::make_unique<std::array<CBookSlot, kBookSlots>>();
        Slot(0).Open(Path("main.vyn"));
        Slot(0).m_nSide = 3;
        ASSERT_TRUE(Slot(0).IsOpen());
        Store(BookRow(IccsToMove("h2e2"), 10, 3, 2, 5, 1, kCentreMemo));
        Store(BookRow(IccsToMove("h0g2"), 5, 1, 0, 0, 1));
        Store(BookRow(IccsToMove("c3c4"), 0, 0, 0, 0, 0));
        RefreshBookLists(*game, *slots);
    }
    void TearDown() override { ResetBookSlotWords(); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    CBookSlot& Slot(int i) { return (*slots)[static_cast<size_t>(i)]; }
    void Store(const BookMove& row) {
        ASSERT_TRUE(Slot(0).InsertMove(game->m_key, row, game->m_mirrorKey, MirrorBookMove(row.wMove)));
    }
    std::vector<std::string> Cells(const BookListSnapshot& list, int row) const {
        std::vector<std::string> cells;
        for (int column = 0; column < kBookListColumns; ++column) cells.push_back(BookListCell(list, row, column));
        return cells;
    }
    std::string StoredRow(const char* iccs) const {
        return RunSqlite3(folder / "main.vyn", "select vscore,vwin,vdraw,vlost,vvalid from qvvyn where vmove=" +
                                                   std::to_string(IccsToMove(iccs)) + ";");
    }
    BookEdit EditOf(const BookListSnapshot& list, const char* iccs, BookEditKind kind) const {
        const int entry = list.FindMove(IccsToMove(iccs));
        EXPECT_GE(entry, 0) << iccs;
        BookEdit edit;
        edit.kind = kind;
        edit.slot = 0;
        edit.row = list.rows[static_cast<size_t>(entry)];
        edit.row.wMove = static_cast<std::uint16_t>(IccsToMove(iccs));
        edit.row.nKey = list.key;
        return edit;
    }

    TempFolder folder;
    std::unique_ptr<CChessGame> game;
    std::unique_ptr<std::array<CBookSlot, kBookSlots>> slots;
};

TEST_F(BookPaneLists, CellsOfTheBookRowsThenTheMovesWithoutRowsThenBlankRows) {
    const BookListSnapshot list = TakeBookListSnapshot(*game, BookListKind::Main, false);
    ASSERT_EQ(list.moves, 44);
    EXPECT_EQ(list.bookRows, 3);
    using Row = std::vector<std::string>;
    EXPECT_EQ(Cells(list, 0), (Row{"1", kCannonCentre, "10", "40.0%", "3", "2", "5", kYes, kCentreMemo, "h2e2"}));
    EXPECT_EQ(Cells(list, 1), (Row{"2", Gbk("马二进三"), "5", "100.0%", "1", "0", "0", kYes, "", "h0g2"}));
    EXPECT_EQ(Cells(list, 2), (Row{"3", Gbk("兵七进一"), "0", "?", "0", "0", "0", kNo, "", "c3c4"}));
    const Row noRow = Cells(list, 3);
    EXPECT_EQ(noRow[0], "4");
    EXPECT_FALSE(noRow[1].empty());
    for (int column = 2; column <= 8; ++column) EXPECT_EQ(noRow[static_cast<size_t>(column)], "") << column;
    EXPECT_EQ(noRow[9].size(), 4u);
    for (int row : {44, 127})
        for (int column = 0; column < kBookListColumns; ++column) EXPECT_EQ(BookListCell(list, row, column), "");
    EXPECT_EQ(BookListHeader(0), "No.");
    EXPECT_EQ(BookListHeader(9), Gbk("坐标"));
}

TEST_F(BookPaneLists, ATurnedViewTurnsOnlyTheCoordinateColumn) {
    const BookListSnapshot list = TakeBookListSnapshot(*game, BookListKind::Main, true);
    EXPECT_EQ(BookListCell(list, 0, 1), kCannonCentre);
    EXPECT_EQ(BookListCell(list, 0, 9), MoveToIccs(static_cast<MOVE>(0xFEFE - IccsToMove("h2e2"))));
}

TEST_F(BookPaneLists, KeysNAndYWriteTheAllowedFlagAndTheListFollowsTheFile) {
    BookListSnapshot list = TakeBookListSnapshot(*game, BookListKind::Main, false);
    BookEdit edit = EditOf(list, "h2e2", BookEditKind::Update);
    edit.row.sValid = 0;
    EXPECT_EQ(ApplyBookEdit(*game, *slots, edit), BookEditResult::Written);
    EXPECT_EQ(StoredRow("h2e2"), "10|3|2|5|0\n");
    list = TakeBookListSnapshot(*game, BookListKind::Main, false);
    EXPECT_EQ(BookListCell(list, list.FindMove(IccsToMove("h2e2")), 7), kNo);

    edit.row.sValid = 1;
    EXPECT_EQ(ApplyBookEdit(*game, *slots, edit), BookEditResult::Written);
    EXPECT_EQ(StoredRow("h2e2"), "10|3|2|5|1\n");
}

TEST_F(BookPaneLists, EditInsertDeleteAndPurgeChangeTheFile) {
    BookListSnapshot list = TakeBookListSnapshot(*game, BookListKind::Main, false);
    BookEdit edit = EditOf(list, "h0g2", BookEditKind::Update);
    edit.row.nScore = 77;
    edit.row.nWin = 4;
    edit.row.nLost = 1;
    edit.row.nTotal = 6;
    EXPECT_EQ(ApplyBookEdit(*game, *slots, edit), BookEditResult::Written);
    EXPECT_EQ(StoredRow("h0g2"), "77|4|1|1|1\n");

    BookEdit insert = EditOf(list, "b2e2", BookEditKind::Insert);
    insert.row = BookRow(IccsToMove("b2e2"), 1, 1, 0, 0, 1);
    insert.row.nKey = list.key;
    EXPECT_EQ(ApplyBookEdit(*game, *slots, insert), BookEditResult::Written);
    EXPECT_EQ(StoredRow("b2e2"), "1|1|0|0|1\n");
    list = TakeBookListSnapshot(*game, BookListKind::Main, false);
    EXPECT_EQ(list.bookRows, 4);

    EXPECT_EQ(ApplyBookEdit(*game, *slots, EditOf(list, "h0g2", BookEditKind::Delete)), BookEditResult::Written);
    EXPECT_EQ(StoredRow("h0g2"), "");

    BookEdit purge;
    purge.kind = BookEditKind::Purge;
    purge.slot = 0;
    EXPECT_EQ(ApplyBookEdit(*game, *slots, purge), BookEditResult::Written);
    EXPECT_EQ(StoredRow("c3c4"), "");
    EXPECT_EQ(RunSqlite3(folder / "main.vyn", "select count(*) from qvvyn;"), "2\n");
    EXPECT_EQ(TakeBookListSnapshot(*game, BookListKind::Main, false).bookRows, 2);
}

TEST_F(BookPaneLists, ARowOfAnotherPositionOrAClosedBookIsNotWritten) {
    const BookListSnapshot list = TakeBookListSnapshot(*game, BookListKind::Main, false);
    BookEdit stale = EditOf(list, "h2e2", BookEditKind::Update);
    stale.row.nKey ^= 1;  // the list no longer belongs to the position
    stale.row.sValid = 0;
    EXPECT_EQ(ApplyBookEdit(*game, *slots, stale), BookEditResult::NotApplied);
    BookEdit insert = EditOf(list, "b2e2", BookEditKind::Insert);
    insert.row.nKey ^= 1;
    EXPECT_EQ(ApplyBookEdit(*game, *slots, insert), BookEditResult::NotApplied);
    BookEdit closed = EditOf(list, "h2e2", BookEditKind::Update);
    closed.slot = 5;
    EXPECT_EQ(ApplyBookEdit(*game, *slots, closed), BookEditResult::NotApplied);
    EXPECT_EQ(StoredRow("h2e2"), "10|3|2|5|1\n");
    EXPECT_EQ(StoredRow("b2e2"), "");
}

TEST_F(BookPaneLists, AWriteTheFileRefusesIsReportedAndTheListKeepsWhatTheFileHolds) {
    RunSqlite3(folder / "main.vyn",
               "create trigger refuse before update on qvvyn begin select raise(abort,'refused'); end;");
    const BookListSnapshot before = TakeBookListSnapshot(*game, BookListKind::Main, false);
    BookEdit edit = EditOf(before, "h2e2", BookEditKind::Update);
    edit.row.sValid = 0;
    edit.row.nScore = 99;
    EXPECT_EQ(ApplyBookEdit(*game, *slots, edit), BookEditResult::Failed);
    EXPECT_EQ(StoredRow("h2e2"), "10|3|2|5|1\n");
    const BookListSnapshot after = TakeBookListSnapshot(*game, BookListKind::Main, false);
    EXPECT_EQ(BookListCell(after, after.FindMove(IccsToMove("h2e2")), 2), "10");
    EXPECT_EQ(BookListCell(after, after.FindMove(IccsToMove("h2e2")), 7), kYes);
}

TEST_F(BookPaneLists, TheOpenBooksAreListedUnderTheirTitlesUpToTheFirstEmptySlot) {
    ASSERT_TRUE(CreateBookFile(Path("big.book.vyn")));
    Slot(1).Open(Path("big.book.vyn"));
    Slot(0).m_szPath = (folder / "abc.vyn").string();
    const std::string all = Gbk("自动依次查询");
    EXPECT_EQ(MainSelectorEntries(*slots), (std::vector<std::string>{all, "abc_zk01", "big.book_fk01"}));
    EXPECT_EQ(AuxSelectorEntries(*slots), (std::vector<std::string>{"big.book_fk01"}));
    EXPECT_EQ(NumberedBookEntries(*slots), (std::vector<std::string>{"abc_01", "big.book_02"}));
    EXPECT_EQ(EntryDialogBooks(*slots, false), (std::vector<std::string>{"abc_zk01", "big.book_fk01"}));

    Slot(1).Close();
    ASSERT_TRUE(CreateBookFile(Path("third.vyn")));
    Slot(2).Open(Path("third.vyn"));
    EXPECT_EQ(NumberedBookEntries(*slots), (std::vector<std::string>{"abc_01"}));
    EXPECT_EQ(EntryDialogBooks(*slots, true), (std::vector<std::string>{}));

    const std::pair<const char*, const char*> titles[] = {
        {"/x/abc.vyn", "abc"}, {"/x/.hidden", ".hidden"}, {"/x/noext", "noext"}, {"/x/a.b.c", "a.b"}, {"/x/", "/x/"}};
    for (const auto& [path, title] : titles) EXPECT_EQ(BookTitle(path), title) << path;
}

TEST_F(BookPaneLists, ThePaneBookNumbersName1BasedBooksInTheMainPaneAndSlotsInTheAuxiliaryPane) {
    g_nMainBookSlot = 1;
    EXPECT_EQ(PaneChosenBook(BookListKind::Main), 1);
    g_nMainBookSel = 3;
    EXPECT_EQ(PaneChosenBook(BookListKind::Main), 3);
    EXPECT_EQ(SlotOfPaneBook(BookListKind::Main, 3), 2);
    g_nAuxBookSlot = 2;
    EXPECT_EQ(PaneChosenBook(BookListKind::Aux), 2);
    EXPECT_EQ(SlotOfPaneBook(BookListKind::Aux, 2), 2);
}

}  // namespace
