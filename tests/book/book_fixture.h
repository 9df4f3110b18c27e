#pragma once
// Scratch book files for tests and the sqlite3 command-line tool to read them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/book_slot.h"

// A book row with its counts (the draws enter the total) and a GBK comment.
BookMove BookRow(unsigned move, int score = 5, int win = 3, int draws = 2, int lost = 1, int valid = 1,
                 const std::string& memo = "");

// Runs the sqlite3 tool on a database file with one command and returns what it prints.
std::string RunSqlite3(const std::filesystem::path& database, const std::string& command);

// A folder of its own per test with one fresh book file, opened in `slot`.
class BookFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path Scratch(const std::string& name) const { return m_folder / name; }
    // The book file's rows as the sqlite3 tool prints them: "vkey|vmove|vscore|vwin|vdraw|vlost|vvalid" a line,
    // ordered by key text and move.
    std::string StoredRows() const;

    std::filesystem::path m_folder;
    std::filesystem::path m_bookPath;
    CBookSlot slot;
};
