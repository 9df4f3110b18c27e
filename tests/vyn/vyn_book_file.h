// A database file holding the converter's book table "vyn" (pkey of 16 characters and seven
// integers, index "idx_open" on pkey), written with the engine's own layers; any value may be
// left null.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/random_source.h"
#include "vyn/engine/definitions/field_defs.h"
#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/internal_file.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine/records/base_session.h"
#include "vyn/engine/records/record_buffers.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/disk_table_data.h"
#include "vyn/storage_test_support.h"

namespace vyn::testing {

// move, score, win, draw, lost, enable, flag
inline constexpr std::array<const char*, 7> kBookIntegerFields = {"move", "score",  "win", "draw",
                                                                  "lost", "enable", "flag"};

struct VynRow {
    std::optional<std::string> pkey;
    std::array<std::optional<int32_t>, 7> values;
};

struct VynTableShape {
    std::string tableName = "vyn";
    // Each index: name and its fields; the book's own is idx_open on pkey.
    std::vector<std::pair<std::string, std::vector<std::string>>> indexes = {{"idx_open", {"pkey"}}};
};

// A database file with one table of the given fields and indexes; fill writes each row into the
// memory record (all of it zero, every field not null, when fill starts) and answers false after
// the last row.
inline void WriteEngineTable(const std::string& path, const std::string& tableName, const TVDBFieldDefs& fields,
                             const TVDBIndexDefs& indexes,
                             const std::function<bool(const TVDBFieldDefs&, uint8_t*)>& fill) {
    CountingClock clock;
    platform::RandomSource random(5);
    {
        TVDBDiskDatabaseData creator(path, clock, random);
        creator.PageSize = 4096;
        creator.CreateDatabase();
    }
    TVDBDiskDatabaseData database(path, clock, random);
    TVDBBaseSession session;
    database.ConnectSession(session);
    TVDBCursor cursor;
    cursor.Session = &session;
    cursor.TableName = tableName;
    auto& table = static_cast<TVDBDiskTableData&>(database.FindOrCreateTableData(cursor));
    table.CreateTable(cursor, fields, indexes, TVDBConstraintDefs{});
    table.OpenTable(cursor);
    const TVDBFieldDefs& defs = table.FieldManager()->FieldDefs();
    while (true) {
        std::fill(cursor.CurrentRecord.begin(), cursor.CurrentRecord.end(), 0);
        if (!fill(defs, cursor.CurrentRecord.data())) break;
        EXPECT_TRUE(table.InsertRecord(cursor));
    }
    table.CloseTable(cursor);
    database.FreeIfNoCursorsConnected(table);
    database.DisconnectSession(session);
}

// The book table's eight fields: pkey, then the seven integers.
inline void DescribeVynBook(TVDBFieldDefs& fields) {
    TVDBFieldDef& pkey = fields.AddCreated();
    pkey.SetName("pkey");
    pkey.SetFieldDefDataType(aftString, 16);
    for (const char* name : kBookIntegerFields) {
        TVDBFieldDef& field = fields.AddCreated();
        field.SetName(name);
        field.SetFieldDefDataType(aftInteger, 0);
    }
}

inline void WriteVynBook(const std::string& path, const std::vector<VynRow>& rows, const VynTableShape& shape = {}) {
    TVDBFieldDefs fields;
    DescribeVynBook(fields);
    TVDBIndexDefs indexes;
    for (const auto& [name, columns] : shape.indexes) {
        TVDBIndexDef& index = indexes.AddCreated();
        index.SetName(name);
        for (const std::string& column : columns) index.Columns.push_back(TVDBIndexColumn{column});
    }
    size_t next = 0;
    WriteEngineTable(path, shape.tableName, fields, indexes, [&](const TVDBFieldDefs& defs, uint8_t* record) {
        if (next == rows.size()) return false;
        const VynRow& row = rows[next++];
        // The field takes its whole size from the source, so the text sits in a zeroed buffer.
        std::array<char, 64> key{};
        if (row.pkey) row.pkey->copy(key.data(), std::min<size_t>(row.pkey->size(), 16));
        vyn::SetFieldData(0, defs, row.pkey ? key.data() : nullptr, record);
        for (size_t i = 0; i < row.values.size(); ++i)
            vyn::SetFieldData(static_cast<int32_t>(i + 1), defs, row.values[i] ? &*row.values[i] : nullptr, record);
        return true;
    });
}

// Damages a table file the way a bad disk or a foreign writer would: the field's declared type
// byte in the table's stored definition becomes declared, its storage type stays. The definition
// is read and written back whole through the engine's own metadata file, so the file opens as
// before. False when the field's definition was not found exactly once.
inline bool DeclareFieldOnDisk(const std::string& path, const std::string& tableName, const TVDBFieldDef& field,
                               TVDBAdvancedFieldType declared) {
    CountingClock clock;
    platform::RandomSource random(5);
    TVDBDiskDatabaseData database(path, clock, random);
    TVDBBaseSession session;
    database.ConnectSession(session);
    int32_t tableId = 0, metadataPage = -1, mostUpdatedPage = -1, locksPage = -1;
    database.OpenTable(tableName, tableId, metadataPage, mostUpdatedPage, locksPage);
    TVDBInternalDBTransactedAccessFile metadata(*database.DiskPageManager(), ptTableMetaData);
    metadata.OpenFile(metadataPage);
    std::vector<uint8_t> bytes = metadata.ReadWhole(kSystemSession);
    // A stored definition: the name's length and characters, the object id, the storage type and
    // the declared type, one byte each.
    const std::string name = static_cast<char>(field.Name().size()) + field.Name();
    std::vector<size_t> declaredAt;
    for (auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end()); at != bytes.end();
         at = std::search(at + 1, bytes.end(), name.begin(), name.end())) {
        const size_t types = static_cast<size_t>(at - bytes.begin()) + name.size() + 4;
        if (types + 1 < bytes.size() && bytes[types] == field.BaseFieldType &&
            bytes[types + 1] == field.AdvancedFieldType)
            declaredAt.push_back(types + 1);
    }
    if (declaredAt.size() == 1) {
        bytes[declaredAt[0]] = declared;
        metadata.WriteFile(kSystemSession, bytes.data(), static_cast<int32_t>(bytes.size()), 0, 0);
        database.DiskPageManager()->ApplyChanges(kSystemSession);
    }
    database.DisconnectSession(session);
    return declaredAt.size() == 1;
}

}  // namespace vyn::testing
