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

inline void WriteVynBook(const std::string& path, const std::vector<VynRow>& rows, const VynTableShape& shape = {}) {
    TVDBFieldDefs fields;
    TVDBFieldDef& pkey = fields.AddCreated();
    pkey.SetName("pkey");
    pkey.SetFieldDefDataType(aftString, 16);
    for (const char* name : kBookIntegerFields) {
        TVDBFieldDef& field = fields.AddCreated();
        field.SetName(name);
        field.SetFieldDefDataType(aftInteger, 0);
    }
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

}  // namespace vyn::testing
