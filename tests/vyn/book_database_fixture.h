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
    BookDatabase(const std::string& path, int pageSize, bool create = true, int32_t maxConnections = 4) : path_(path) {
        if (!create) return;
        TVDBDiskDatabaseData creator(path_, clock_, random_);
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
        database_ = std::make_unique<TVDBDiskDatabaseData>(path_, clock_, random_);
        session_.ReadOnly = readOnly;
        database_->ConnectSession(session_);
        cursor_ = std::make_unique<TVDBCursor>();
        cursor_->Session = &session_;
        cursor_->TableName = "book";
        table_ = static_cast<TVDBDiskTableData*>(&database_->FindOrCreateTableData(*cursor_));
        return *table_;
    }
    void CreateBook() {
        TVDBFieldDefs fields;
        TVDBIndexDefs indexes;
        DescribeBook(fields, indexes);
        table_->CreateTable(*cursor_, fields, indexes, TVDBConstraintDefs{});
    }
    void CreateBookWith(const TVDBIndexDefs& indexes, const TVDBConstraintDefs& constraints) {
        TVDBFieldDefs fields;
        TVDBIndexDefs ignored;
        DescribeBook(fields, ignored);
        table_->CreateTable(*cursor_, fields, indexes, constraints);
    }
    void Open() {
        cursor_->IndexName = "idx_pkey";
        table_->OpenTable(*cursor_);
        ASSERT_NE(cursor_->IndexId, -1);
    }
    void Close() {
        if (!database_) return;
        if (table_) {
            if (table_->HasCursors()) table_->CloseTable(*cursor_);
            database_->FreeIfNoCursorsConnected(*table_);
            table_ = nullptr;
        }
        database_->DisconnectSession(session_);
        database_.reset();
    }

    void SetRow(std::vector<uint8_t>& record, const BookRow& row) const {
        SetBookRow(table_->FieldManager()->FieldDefs(), record, row);
    }
    BookRow GetRow(const std::vector<uint8_t>& record) const {
        return GetBookRow(table_->FieldManager()->FieldDefs(), record);
    }
    TVDBPageItemID Insert(const BookRow& row) {
        SetRow(cursor_->CurrentRecord, row);
        EXPECT_TRUE(table_->InsertRecord(*cursor_));
        model_[cursor_->RecordId] = row;
        return cursor_->RecordId;
    }
    void Update(const TVDBPageItemID& id, const BookRow& row) {
        SetRow(cursor_->OldRecordBuffer, model_.at(id));
        SetRow(cursor_->CurrentRecord, row);
        cursor_->RecordId = id;
        ASSERT_TRUE(table_->UpdateRecord(*cursor_));
        model_[id] = row;
    }
    void Delete(const TVDBPageItemID& id) {
        SetRow(cursor_->CurrentRecord, model_.at(id));
        cursor_->RecordId = id;
        ASSERT_TRUE(table_->DeleteRecord(*cursor_));
        model_.erase(id);
    }

    // The model's index order: by key, equal keys by record id.
    std::vector<TVDBPageItemID> Expected() const {
        std::vector<TVDBPageItemID> ids;
        for (const auto& entry : model_) ids.push_back(entry.first);
        std::stable_sort(ids.begin(), ids.end(),
                         [&](const auto& a, const auto& b) { return model_.at(a).key < model_.at(b).key; });
        return ids;
    }
    // Every row in the cursor's order, checking each against the model.
    std::vector<TVDBPageItemID> Walk(bool forward = true) {
        std::vector<TVDBPageItemID> seen;
        TVDBCursor& cursor = *cursor_;
        cursor.IsBOF = forward;
        cursor.IsEOF = !forward;
        while (table_->GetRecordBuffer(cursor, forward ? grmNext : grmPrior) == grrOK) {
            const BookRow row = GetRow(cursor.CurrentRecord);
            const auto found = model_.find(cursor.RecordId);
            if (found == model_.end()) {
                ADD_FAILURE() << "a row the model does not hold";
                break;
            }
            EXPECT_EQ(row.key, found->second.key);
            EXPECT_EQ(row.score, found->second.score);
            seen.push_back(cursor.RecordId);
        }
        // Stepping off an index's end marks the cursor; the page order answers without marking it.
        if (cursor.IndexId != -1) {
            EXPECT_EQ(forward ? cursor.IsEOF : cursor.IsBOF, !model_.empty());
        }
        if (!forward) std::reverse(seen.begin(), seen.end());
        return seen;
    }
    // Every tree of the table is sound: the record index and the record page index.
    int CheckTrees() {
        table_->RecordManager()->PageIndex().CheckIntegrity(0);
        table_->RecordManager()->ValidateRecordPageIndex(0);
        return table_->IndexManager()->OpenIndex(cursor_->IndexId).CheckIntegrity(0);
    }

    TVDBDiskTableData& Table() { return *table_; }
    TVDBDiskDatabaseData& Database() { return *database_; }
    TVDBCursor& Cursor() { return *cursor_; }
    TVDBBaseSession& Session() { return session_; }
    std::map<TVDBPageItemID, BookRow, bool (*)(const TVDBPageItemID&, const TVDBPageItemID&)> model_{IdBefore};

private:
    std::string path_;
    testing::CountingClock clock_;
    platform::RandomSource random_{11};
    std::unique_ptr<TVDBDiskDatabaseData> database_;
    TVDBBaseSession session_;
    std::unique_ptr<TVDBCursor> cursor_;
    TVDBDiskTableData* table_ = nullptr;
};

inline void SetRowForTest(BookDatabase& db, const BookRow& row) { db.SetRow(db.Cursor().CurrentRecord, row); }

}  // namespace vyn::testing
