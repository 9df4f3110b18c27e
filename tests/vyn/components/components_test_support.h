// Shared by the component tests: book database files written by the engine's own layers, rows read
// back through a local cursor of an engine session, and a check that every test leaves the
// process's sessions and database data as it found them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include <functional>
#include <string>
#include <vector>

#include "component_values.h"
#include "vyn/book_database_fixture.h"
#include "vyn/components/session.h"
#include "vyn/engine/tables/local_cursor.h"
#include "vyn/engine/tables/local_session.h"

namespace vyn::testing {

// A database file holding the book table with these rows, closed again.
inline void WriteBookFile(const std::string& path, const std::vector<BookRow>& rows, int32_t maxConnections = 4) {
    BookDatabase book(path, 1024, true, maxConnections);
    book.Connect();
    book.CreateBook();
    book.Open();
    for (const BookRow& row : rows) book.Insert(row);
    book.Close();
}

inline std::vector<BookRow> SomeRows(int count) {
    std::vector<BookRow> rows;
    for (int i = count; i-- > 0;) {
        char key[17];
        std::snprintf(key, sizeof key, "%016X", i * 7919);
        rows.push_back({key, i});
    }
    return rows;
}

// Every row of the book table in the order of its key index, read through the engine session.
inline std::vector<BookRow> ReadBook(TVDBLocalSession& session) {
    TVDBLocalCursor cursor(*session.DatabaseData());
    cursor.Session = &session;
    cursor.TableName = "book";
    cursor.IndexName = "idx_pkey";
    cursor.OpenTableByFieldDefs();
    std::vector<BookRow> rows;
    cursor.InternalFirst();
    while (cursor.GetRecordBuffer(grmNext) == grrOK)
        rows.push_back(GetBookRow(cursor.TableFieldDefs, cursor.CurrentRecord));
    cursor.CloseTable();
    return rows;
}

inline std::vector<std::string> Keys(const std::vector<BookRow>& rows) {
    std::vector<std::string> keys;
    for (const BookRow& row : rows) keys.push_back(row.key);
    return keys;
}

// A test of the components: a scratch folder, the default session not started, and at the end no
// database data left in the process and the default session alone in the session list.
class ComponentTest : public ::testing::Test {
protected:
    // Tests of other groups may leave the default session running; each test here starts it anew.
    void SetUp() override { Session().Close(); }
    void TearDown() override {
        EXPECT_EQ(DBDataList().Count(), 0u) << "a database data outlived its sessions";
        EXPECT_EQ(Sessions().GetCount(), 1u) << "a session outlived its test";
        Session().Close();
    }
    ScratchFolder m_folder;
};

}  // namespace vyn::testing
