#pragma once
// Scratch book files for tests and the sqlite3 command-line tool to read them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/book_slot.h"

// Runs the sqlite3 tool on a database file with one command and returns what it prints.
std::string RunSqlite3(const std::filesystem::path& database, const std::string& command);

// A folder of its own per test with one fresh book file, opened in `slot`.
class BookFileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Scratch(const std::string& name) const { return folder_ / name; }
  // The book file's rows as the sqlite3 tool prints them: "vkey|vmove|vscore|vwin|vdraw|vlost|vvalid" a line,
  // ordered by key text and move.
  std::string StoredRows() const;

  std::filesystem::path folder_;
  std::filesystem::path bookPath_;
  CBookSlot slot;
};
