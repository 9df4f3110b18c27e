// One database file with the book table, opened through the engine's own layers, with a model of
// what the table should hold; shared by the table engine's test groups.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "book_table.h"
#include "platform/random_source.h"
#include "storage_test_support.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace vyn::testing {

inline bool IdBefore(const TVDBPageItemID& a, const TVDBPageItemID& b) { return CompareRecordID(a, b) < 0; }

// One database file with the book table, opened through the engine's own layers; the model holds
// what the table should hold.
class BookDatabase {
public:
    BookDatabase(const std::string& path, int pageSize, bool create = true, int32_t maxConnections = 4) : m_path(path) {
        if (!create) return;
        TVDBDiskDatabaseData creator(m_path, m_clock, m_random);
        creator.MaxConnections = maxConnections;
        creator.PageSize = pageSize;
        creator.CreateDatabase();
    }
    // A run that failed part-way may leave the database unable to close cleanly.
    ~BookDatabase() {
        try {
            Close();
        } catch (const EVDBException&) {
        }
    }

    TVDBDiskTableData& Connect(bool readOnly = false) {
        m_database = std::make_unique<TVDBDiskDatabaseData>(m_path, m_clock, m_random);
        m_session.ReadOnly = readOnly;
        m_database->ConnectSession(m_session);
        m_cursor = std::make_unique<TVDBCursor>();
        m_cursor->Session = &m_session;
        m_cursor->TableName = "book";
        m_table = static_cast<TVDBDiskTableData*>(&m_database->FindOrCreateTableData(*m_cursor));
        return *m_table;
    }
    void CreateBook() {
        TVDBFieldDefs fields;
        TVDBIndexDefs indexes;
        DescribeBook(fields, indexes);
        m_table->CreateTable(*m_cursor, fields, indexes, TVDBConstraintDefs{});
    }
    void CreateBookWith(const TVDBIndexDefs& indexes, const TVDBConstraintDefs& constraints) {
        TVDBFieldDefs fields;
        TVDBIndexDefs ignored;
        DescribeBook(fields, ignored);
        m_table->CreateTable(*m_cursor, fields, indexes, constraints);
    }
    void Open() {
        m_cursor->IndexName = "idx_pkey";
        m_table->OpenTable(*m_cursor);
        ASSERT_NE(m_cursor->IndexId, -1);
    }
    void Close() {
        if (!m_database) return;
        if (m_table) {
            if (m_table->HasCursors()) m_table->CloseTable(*m_cursor);
            m_database->FreeIfNoCursorsConnected(*m_table);
            m_table = nullptr;
        }
        m_database->DisconnectSession(m_session);
        m_database.reset();
    }

    void SetRow(std::vector<uint8_t>& record, const BookRow& row) const {
        SetBookRow(m_table->FieldManager()->FieldDefs(), record, row);
    }
    BookRow GetRow(const std::vector<uint8_t>& record) const {
        return GetBookRow(m_table->FieldManager()->FieldDefs(), record);
    }
    TVDBPageItemID Insert(const BookRow& row) {
        SetRow(m_cursor->CurrentRecord, row);
        EXPECT_TRUE(m_table->InsertRecord(*m_cursor));
        m_model[m_cursor->RecordId] = row;
        return m_cursor->RecordId;
    }
    void Update(const TVDBPageItemID& id, const BookRow& row) {
        SetRow(m_cursor->OldRecordBuffer, m_model.at(id));
        SetRow(m_cursor->CurrentRecord, row);
        m_cursor->RecordId = id;
        ASSERT_TRUE(m_table->UpdateRecord(*m_cursor));
        m_model[id] = row;
    }
    void Delete(const TVDBPageItemID& id) {
        SetRow(m_cursor->CurrentRecord, m_model.at(id));
        m_cursor->RecordId = id;
        ASSERT_TRUE(m_table->DeleteRecord(*m_cursor));
        m_model.erase(id);
    }

    // The model's index order: by key, equal keys by record id.
    std::vector<TVDBPageItemID> Expected() const {
        std::vector<TVDBPageItemID> ids;
        for (const auto& entry : m_model) ids.push_back(entry.first);
        std::stable_sort(ids.begin(), ids.end(),
                         [&](const auto& a, const auto& b) { return m_model.at(a).key < m_model.at(b).key; });
        return ids;
    }
    // Every row in the cursor's order, checking each against the model.
    std::vector<TVDBPageItemID> Walk(bool forward = true) {
        std::vector<TVDBPageItemID> seen;
        TVDBCursor& cursor = *m_cursor;
        cursor.IsBOF = forward;
        cursor.IsEOF = !forward;
        while (m_table->GetRecordBuffer(cursor, forward ? grmNext : grmPrior) == grrOK) {
            const BookRow row = GetRow(cursor.CurrentRecord);
            const auto found = m_model.find(cursor.RecordId);
            if (found == m_model.end()) {
                ADD_FAILURE() << "a row the model does not hold";
                break;
            }
            EXPECT_EQ(row.key, found->second.key);
            EXPECT_EQ(row.score, found->second.score);
            seen.push_back(cursor.RecordId);
        }
        // Stepping off an index's end marks the cursor; the page order answers without marking it.
        if (cursor.IndexId != -1) {
            EXPECT_EQ(forward ? cursor.IsEOF : cursor.IsBOF, !m_model.empty());
        }
        if (!forward) std::reverse(seen.begin(), seen.end());
        return seen;
    }
    // Every tree of the table is sound: the record index and the record page index.
    int CheckTrees() {
        m_table->RecordManager()->PageIndex().CheckIntegrity(0);
        m_table->RecordManager()->ValidateRecordPageIndex(0);
        return m_table->IndexManager()->OpenIndex(m_cursor->IndexId).CheckIntegrity(0);
    }

    TVDBDiskTableData& Table() { return *m_table; }
    TVDBDiskDatabaseData& Database() { return *m_database; }
    TVDBCursor& Cursor() { return *m_cursor; }
    TVDBBaseSession& Session() { return m_session; }
    std::map<TVDBPageItemID, BookRow, bool (*)(const TVDBPageItemID&, const TVDBPageItemID&)> m_model{IdBefore};

private:
    std::string m_path;
    testing::CountingClock m_clock;
    platform::RandomSource m_random{11};
    std::unique_ptr<TVDBDiskDatabaseData> m_database;
    TVDBBaseSession m_session;
    std::unique_ptr<TVDBCursor> m_cursor;
    TVDBDiskTableData* m_table = nullptr;
};

inline void SetRowForTest(BookDatabase& db, const BookRow& row) { db.SetRow(db.Cursor().CurrentRecord, row); }

}  // namespace vyn::testing
