// Tables of any shape for the component tests: created from advanced field and index definitions
// through an engine cursor of a database component's session, filled and read back through
// engine cursors, so that what a component wrote is checked by the engine itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vyn/components/database.h"
#include "vyn/components/dataset_definitions.h"
#include "vyn/components/definition_conversions.h"
#include "vyn/engine/records/record_buffers.h"
#include "vyn/engine/tables/local_cursor.h"
#include "vyn/engine/tables/local_session.h"
#include "vyn/engine/values/variant.h"

namespace vyn::testing {

// One field's value for a new record: a text cast to the field's type, a value set by the test,
// or BLOB bytes.
struct CellValue {
    std::string text;
    bool blob = false;
    std::function<void(TVDBVariant&)> set{};
};
// Field name to value; fields left out stay NULL (or take their defaults and autoincrements).
using RowValues = std::map<std::string, CellValue>;

inline CellValue Text(const std::string& text) { return {text, false}; }
inline CellValue Blob(const std::string& bytes) { return {bytes, true}; }
inline CellValue Typed(std::function<void(TVDBVariant&)> set) { return {"", false, std::move(set)}; }

// An engine cursor on a table of the database component's file; the component must be open.
inline std::unique_ptr<TVDBLocalCursor> EngineCursor(TVDBDatabase& database, const std::string& tableName) {
    TVDBLocalSession* session = database.GetHandle();
    auto cursor = std::make_unique<TVDBLocalCursor>(*session->DatabaseData());
    cursor->Session = session;
    cursor->TableName = tableName;
    return cursor;
}

inline int32_t FieldIndex(const TVDBFieldDefs& defs, const std::string& name) {
    for (int32_t i = 0; i < defs.GetCount(); ++i)
        if (SameName(defs.GetDef(i).Name(), name)) return i;
    return -1;
}

inline void CreateEngineTable(TVDBDatabase& database, const std::string& tableName, const TVDBAdvFieldDefs& fields,
                              const TVDBAdvIndexDefs& indexes) {
    TFieldDefs fieldDefs;
    Vdbmain::ConvertAdvFieldDefsToFieldDefs(fields, fieldDefs);
    TVDBIndexDefs vdbIndexes;
    Vdbmain::ConvertAdvIndexDefsToVDBIndexDefs(indexes, vdbIndexes, fieldDefs);
    TVDBFieldDefs vdbFields;
    TVDBConstraintDefs constraints;
    Vdbmain::ConvertAdvFieldDefsToVDBFieldDefs(fields, vdbFields, vdbIndexes, false, constraints);
    EngineCursor(database, tableName)->CreateTable(vdbFields, vdbIndexes, constraints);
}

inline void InsertEngineRows(TVDBDatabase& database, const std::string& tableName, const std::vector<RowValues>& rows) {
    auto cursor = EngineCursor(database, tableName);
    cursor->OpenTableByFieldDefs();
    for (const RowValues& row : rows) {
        cursor->InternalInitRecord(cursor->CurrentRecord, true);
        for (const auto& [name, cell] : row) {
            const int32_t fieldNo = FieldIndex(cursor->TableFieldDefs, name);
            ASSERT_GE(fieldNo, 0) << name;
            if (cell.blob) {
                TVDBLocalBLOBStream* stream = cursor->InternalCreateBlobStream(fieldNo, bomWrite, false);
                ASSERT_NE(stream, nullptr) << name;
                stream->Write(cell.text.data(), static_cast<int64_t>(cell.text.size()));
                cursor->InternalCloseBLOB(fieldNo);
                continue;
            }
            TVDBVariant value;
            if (cell.set)
                cell.set(value);
            else
                value.SetDataAsString(cell.text);
            SetFieldValue(value, fieldNo, cursor->TableFieldDefs, cursor->CurrentRecord.data(), 0);
        }
        cursor->InternalPost(true);
        ASSERT_EQ(cursor->ResultCode, 0) << cursor->ResultMessage;
    }
    cursor->CloseTable();
}

// Every record in the order of the index (none: the table's own order), each field as text:
// "NULL", the value cast to text, or a BLOB's bytes.
inline std::vector<std::vector<std::string>> ReadEngineRows(TVDBDatabase& database, const std::string& tableName,
                                                            const std::string& indexName = "") {
    auto cursor = EngineCursor(database, tableName);
    cursor->IndexName = indexName;
    cursor->OpenTableByFieldDefs();
    std::vector<std::vector<std::string>> rows;
    cursor->InternalFirst();
    while (cursor->GetRecordBuffer(grmNext) == grrOK) {
        std::vector<std::string> row;
        for (int32_t i = 0; i < cursor->TableFieldDefs.GetCount(); ++i) {
            if (!GetFieldData(i, cursor->TableFieldDefs, nullptr, cursor->CurrentRecord.data())) {
                row.push_back("NULL");
            } else if (IsBLOBFieldType(cursor->TableFieldDefs.GetDef(i).BaseFieldType)) {
                TVDBLocalBLOBStream* stream = cursor->InternalCreateBlobStream(i, bomRead, true);
                std::string bytes(static_cast<size_t>(stream ? stream->Size() : 0), '\0');
                if (!bytes.empty()) stream->Read(bytes.data(), static_cast<int64_t>(bytes.size()));
                cursor->InternalCloseBLOB(i);
                row.push_back(bytes);
            } else {
                TVDBVariant value;
                GetFieldValue(value, i, cursor->TableFieldDefs, cursor->CurrentRecord.data(), 0);
                row.push_back(value.GetIsNull() ? "NULL" : value.GetDataAsString());
            }
        }
        rows.push_back(row);
    }
    cursor->CloseTable();
    return rows;
}

}  // namespace vyn::testing
