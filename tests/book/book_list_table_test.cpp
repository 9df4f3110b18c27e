// The book list in "vyns.db": reading, adding a row at once, rewriting the whole list in one
// transaction (a failure keeps the old list), how chosen files are listed and how the listed
// books fill the slots.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "base/config_databases.h"
#include "base/program_folder.h"
#include "book/book_file.h"
#include "book/book_list_table.h"
#include "book/book_slots.h"
#include "book_fixture.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"

namespace {

namespace fs = std::filesystem;

BookListEntry Entry(const std::string& name, const std::string& path, bool use, int type = 0, int side = 3) {
    BookListEntry entry;
    entry.name = name;
    entry.path = path;
    entry.use = use;
    entry.type = type;
    entry.side = side;
    return entry;
}

class BookListTable : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(folder.path().string() + "/");
        fs::create_directories(folder / "VYN");
        OpenConfigDatabases(ProgramFolder());
    }
    void TearDown() override {
        CloseConfigDatabases();
        SetProgramFolder("");
    }
    std::string Rows() const {
        return RunSqlite3(folder / "vyns.db", "select vidx,vname,vpath,vtype,vside,vuse from vyns order by vidx;");
    }

    TempFolder folder;
};

TEST_F(BookListTable, TheListIsRewrittenWholeAndNumberedInItsOrder) {
    ASSERT_TRUE(AppendBookListRow(g_dbVyns, 1, Entry("first", "first.vyn", true)));
    EXPECT_EQ(Rows(), "1|first|first.vyn|0|3|1\n");
    const BookListEntry list[] = {Entry("b", "b.vyn", false, 2, 1), Entry(Gbk("中炮"), "/abs/C.vyn", true, 1, 2)};
    EXPECT_EQ(RewriteBookList(g_dbVyns, list), "");
    EXPECT_EQ(Rows(), "1|b|b.vyn|2|1|0\n2|中炮|/abs/C.vyn|1|2|1\n");
    const std::vector<BookListEntry> read = ReadBookList(g_dbVyns);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].name, Gbk("中炮"));
    EXPECT_EQ(read[1].path, "/abs/C.vyn");
    EXPECT_TRUE(read[1].use);
    EXPECT_EQ(read[0].type, 2);
    EXPECT_EQ(read[0].side, 1);
    EXPECT_EQ(RewriteBookList(g_dbVyns, {}), "");
    EXPECT_EQ(Rows(), "");
}

TEST_F(BookListTable, AFailureInTheMiddleOfARewriteKeepsTheOldList) {
    const BookListEntry old[] = {Entry("a", "a.vyn", true), Entry("b", "b.vyn", false)};
    ASSERT_EQ(RewriteBookList(g_dbVyns, old), "");
    const std::string before = Rows();
    RunSqlite3(
        folder / "vyns.db",
        "create trigger refuse before insert on vyns when new.vidx=2 begin select raise(abort,'disk full'); end;");
    const BookListEntry changed[] = {Entry("x", "x.vyn", true), Entry("y", "y.vyn", true), Entry("z", "z.vyn", true)};
    EXPECT_NE(RewriteBookList(g_dbVyns, changed).find("disk full"), std::string::npos);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(ReadBookList(g_dbVyns).size(), 2u);
}

TEST_F(BookListTable, AChosenFileIsListedByItsBareNameOnlyInsideTheBookFolderAndNeverLowerCased) {
    const std::string books = ProgramFolder() + "VYN/";
    const std::pair<std::string, std::string> cases[] = {
        {books + "abc.vyn", "abc.vyn"},
        {books + "Big.VYN", "Big.VYN"},
        {books + "sub/x.vyn", books + "sub/x.vyn"},
        {"/D/Books/Big.vyn", "/D/Books/Big.vyn"},
        {ProgramFolder() + "vyn/abc.vyn", ProgramFolder() + "vyn/abc.vyn"},
    };
    for (const auto& [chosen, stored] : cases) EXPECT_EQ(StoredBookPath(chosen), stored) << chosen;
    EXPECT_EQ(ListedBookPath("abc.vyn"), books + "abc.vyn");
    EXPECT_EQ(ListedBookPath("/D/Books/Big.vyn"), "/D/Books/Big.vyn");
}

TEST_F(BookListTable, UsedBooksThatOpenTakeTheFirstSlotsInListOrder) {
    ASSERT_TRUE(CreateBookFile((folder / "VYN" / "one.vyn").string()));
    ASSERT_TRUE(CreateBookFile((folder / "elsewhere.vyn").string()));
    auto slots = std::make_unique<std::array<CBookSlot, kBookSlots>>();
    (*slots)[5].Open((folder / "elsewhere.vyn").string());  // an old book that the new list drops
    const BookListEntry list[] = {Entry("missing", "missing.vyn", true), Entry("unused", "one.vyn", false),
                                  Entry("one", "one.vyn", true, 2, 1),
                                  Entry("abs", (folder / "elsewhere.vyn").string(), true, 0, 3)};
    const ListedBooksOpened opened = OpenListedBooks(*slots, list);
    EXPECT_EQ(opened.opened, 2);
    EXPECT_EQ(opened.unopened, std::vector<std::string>{(folder / "VYN" / "missing.vyn").string()});
    EXPECT_TRUE((*slots)[0].IsOpen());
    EXPECT_EQ((*slots)[0].m_szPath, (folder / "VYN" / "one.vyn").string());
    EXPECT_EQ((*slots)[0].m_nType, 2);
    EXPECT_EQ((*slots)[0].m_nSide, 1);
    EXPECT_EQ((*slots)[0].m_bInUse, 1);
    EXPECT_EQ((*slots)[1].m_szPath, (folder / "elsewhere.vyn").string());
    for (int i = 2; i < kBookSlots; ++i) {
        EXPECT_FALSE((*slots)[static_cast<size_t>(i)].IsOpen()) << i;
        EXPECT_EQ((*slots)[static_cast<size_t>(i)].m_szPath, "") << i;
    }
}

TEST_F(BookListTable, TypesAndSidesByNameAndCode) {
    EXPECT_EQ(BookTypeName(0), Gbk("Qorvel库"));
    EXPECT_EQ(BookTypeName(2), Gbk("倚天库转换"));
    EXPECT_EQ(BookSideName(3), Gbk("红黑"));
    EXPECT_STREQ(BookTypeName(7), "");
    for (int code = 0; code < kBookTypeCount; ++code) EXPECT_EQ(BookTypeCode(BookTypeName(code)), code);
    for (int code = 0; code < kBookSideCount; ++code) EXPECT_EQ(BookSideCode(BookSideName(code)), code);
    EXPECT_EQ(BookTypeCode("other"), 0);
}

}  // namespace
