// A database file with tables of "id" integer, "name" string and, optionally, a "note" BLOB,
// written by the engine's own layers, and its rows read back from the file the same way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/random_source.h"
#include "vyn/engine/records/base_session.h"
#include "vyn/engine/records/record_buffers.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/disk_table_data.h"
#include "vyn/storage_test_support.h"

namespace vyn::testing {

struct ItemRow {
    int32_t id = 0;
    std::string name;
    // Absent: the field is null.
    std::optional<std::string> note;
    bool operator==(const ItemRow&) const = default;
};

inline void PrintTo(const ItemRow& row, std::ostream* out) {
    *out << "{" << row.id << ", \"" << row.name << "\", " << (row.note ? "\"" + *row.note + "\"" : "null") << "}";
}

struct ItemTableShape {
    std::string name = "items";
    bool withNote = true;
    // A check constraint keeps ids at or below it; 0 for none.
    int32_t maxId = 0;
    std::string nameField = "name";
    TVDBAdvancedFieldType nameType = aftString;
    bool nameRequired = false;
};

inline void DescribeItemTable(const ItemTableShape& shape, TVDBFieldDefs& fields, TVDBIndexDefs& indexes,
                              TVDBConstraintDefs& constraints) {
    TVDBFieldDef& id = fields.AddCreated();
    id.SetName("id");
    id.SetFieldDefDataType(aftInteger, 0);
    TVDBFieldDef& name = fields.AddCreated();
    name.SetName(shape.nameField);
    name.SetFieldDefDataType(shape.nameType, shape.nameType == aftString || shape.nameType == aftWideString ? 20 : 0);
    if (shape.withNote) {
        TVDBFieldDef& note = fields.AddCreated();
        note.SetName("note");
        note.SetFieldDefDataType(aftBlob, 0);
        note.BLOBCompressionAlgorithm = acaZLIB;
        note.BLOBCompressionMode = 6;
        note.BLOBBlockSize = 4096;
    }
    TVDBIndexDef& index = indexes.AddCreated();
    index.SetName("idx_id");
    index.Columns = {TVDBIndexColumn{"id"}};
    if (shape.nameRequired) {
        TVDBConstraintDefNotNull& notNull = constraints.AddNotNull();
        notNull.SetName("name_needed");
        notNull.SetNames(shape.nameField, "", "");
    }
    if (shape.maxId > 0) {
        TVDBConstraintDefCheck& check = constraints.AddCheck();
        check.SetName("id_limit");
        check.SetNames("id", "", "");
        check.CheckMaxValue.SetDataAsSignedInt32(shape.maxId);
    }
}

// Tables of the shapes, each with its rows (BLOB notes are left null: the component writes them).
class ItemsFile {
public:
    explicit ItemsFile(std::string path) : m_path(std::move(path)) {
        TVDBDiskDatabaseData creator(m_path, m_clock, m_random);
        creator.PageSize = 4096;
        creator.CreateDatabase();
    }

    void AddTable(const ItemTableShape& shape, const std::vector<ItemRow>& rows) {
        TVDBFieldDefs fields;
        TVDBIndexDefs indexes;
        TVDBConstraintDefs constraints;
        DescribeItemTable(shape, fields, indexes, constraints);
        WithTable(shape.name, [&](TVDBDiskTableData& table, TVDBCursor& cursor) {
            table.CreateTable(cursor, fields, indexes, constraints);
            table.OpenTable(cursor);
            const TVDBFieldDefs& defs = table.FieldManager()->FieldDefs();
            for (const ItemRow& row : rows) {
                cursor.CurrentRecord.assign(cursor.CurrentRecord.size(), 0);
                std::vector<char> name(21, '\0');
                row.name.copy(name.data(), 20);
                vyn::SetFieldData(0, defs, &row.id, cursor.CurrentRecord.data());
                // Rows of tables with another name type leave it null.
                vyn::SetFieldData(1, defs, shape.nameType == aftString ? name.data() : nullptr,
                                  cursor.CurrentRecord.data());
                if (shape.withNote) vyn::SetFieldData(2, defs, nullptr, cursor.CurrentRecord.data());
                EXPECT_TRUE(table.InsertRecord(cursor));
            }
            table.CloseTable(cursor);
        });
    }

    // The rows in the order of idx_id, read from the file by a new database object.
    std::vector<ItemRow> Read(const std::string& tableName = "items") {
        std::vector<ItemRow> rows;
        WithTable(tableName, [&](TVDBDiskTableData& table, TVDBCursor& cursor) {
            cursor.IndexName = "idx_id";
            table.OpenTable(cursor);
            cursor.SetIndexName("idx_id");
            const TVDBFieldDefs& defs = table.FieldManager()->FieldDefs();
            cursor.IsBOF = true;
            cursor.IsEOF = false;
            while (table.GetRecordBuffer(cursor, grmNext) == grrOK) {
                ItemRow row;
                vyn::GetFieldData(0, defs, &row.id, cursor.CurrentRecord.data());
                std::vector<char> name(21, '\0');
                vyn::GetFieldData(1, defs, name.data(), cursor.CurrentRecord.data());
                row.name = name.data();
                if (defs.GetCount() > 2 && !Vdbtypes::CheckNullFlag(2, cursor.CurrentRecord.data())) {
                    auto stream = table.InternalCreateBlobStream(cursor, 2, bomRead);
                    std::string note(static_cast<size_t>(stream->Size()), '\0');
                    if (!note.empty()) stream->Read(note.data(), static_cast<int64_t>(note.size()));
                    row.note = note;
                    stream.reset();
                    table.ClearBLOBFieldInRecordBuffer(cursor.CurrentRecord.data(), 2);
                }
                rows.push_back(row);
            }
            table.CloseTable(cursor);
        });
        return rows;
    }

    const std::string& Path() const { return m_path; }

private:
    template <typename Work>
    void WithTable(const std::string& name, Work work) {
        TVDBDiskDatabaseData database(m_path, m_clock, m_random);
        TVDBBaseSession session;
        database.ConnectSession(session);
        TVDBCursor cursor;
        cursor.Session = &session;
        cursor.TableName = name;
        auto& table = static_cast<TVDBDiskTableData&>(database.FindOrCreateTableData(cursor));
        work(table, cursor);
        database.FreeIfNoCursorsConnected(table);
        database.DisconnectSession(session);
    }

    std::string m_path;
    CountingClock m_clock;
    platform::RandomSource m_random{7};
};

}  // namespace vyn::testing
