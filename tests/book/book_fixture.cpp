#include "book_fixture.h"

#include <cstdlib>

#include "book/book_file.h"

BookMove BookRow(unsigned move, int score, int win, int draws, int lost, int valid, const std::string& memo) {
    BookMove row;
    row.wMove = static_cast<std::uint16_t>(move);
    row.nScore = score;
    row.nWin = win;
    row.nLost = lost;
    row.nTotal = win + draws + lost;
    row.sValid = static_cast<std::int16_t>(valid);
    SetMemo(row, memo);
    return row;
}

void BookFileTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorvel-book-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    bookPath_ = folder_ / "test.vyn";
    ASSERT_TRUE(CreateBookFile(bookPath_.string()));
    slot.Open(bookPath_.string());
    ASSERT_TRUE(slot.IsOpen());
}

void BookFileTest::TearDown() {
    slot.Close();
    std::filesystem::remove_all(folder_);
}

std::string BookFileTest::StoredRows() const {
    return RunSqlite3(bookPath_,
                      "select vkey,vmove,vscore,vwin,vdraw,vlost,vvalid from qvvyn order by cast(vkey as text),vmove;");
}
