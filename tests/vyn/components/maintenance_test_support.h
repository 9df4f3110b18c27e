// Shared by the maintenance tests: a database file made by the database component, an "items"
// table (integer id, string name, compressed BLOB note; indexes on id and on name) created by the
// table component, rows written and read back field by field through engine cursors.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "components_test_support.h"
#include "vyn/components/database.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/records/record_buffers.h"
#include "vyn/engine/tables/local_cursor.h"
#include "vyn/engine/tables/local_session.h"

namespace vyn::testing {

struct Item {
    int id = 0;
    std::string name;  // "NULL" for none
    std::string note;  // empty for none
    bool operator==(const Item&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << item.id << " " << item.name << " [" << item.note.size() << " bytes]";
}

// A note long enough to take BLOB pages of its own, different for each id.
inline std::string NoteFor(int id) {
    std::string note;
    for (int i = 0; note.size() < 3000; ++i) note += "note " + std::to_string(id) + "." + std::to_string(i) + ";";
    return note;
}

inline std::vector<Item> SomeItems(int count) {
    std::vector<Item> items;
    for (int id = 1; id <= count; ++id)
        items.push_back({id, id % 5 == 0 ? "NULL" : "item" + std::to_string(id), id % 3 == 0 ? "" : NoteFor(id)});
    return items;
}

inline void DescribeItems(TVDBTable& table) {
    table.AdvFieldDefs.Add("id", aftInteger, 0, true);
    table.AdvFieldDefs.Add("name", aftString, 20, false);
    table.AdvFieldDefs.Add("note", aftBlob, 0, false, acaZLIB, 6);
    table.AdvIndexDefs.Add("idx_id", "id", ixPrimary);
    table.AdvIndexDefs.Add("idx_name", "name", 0);
}

// An engine cursor of the database's session on a table, open and walking the index.
class ItemsCursor {
public:
    ItemsCursor(TVDBDatabase& database, const std::string& table = "items", const std::string& index = "idx_id")
        : m_cursor(*database.GetHandle()->DatabaseData()) {
        m_cursor.Session = database.GetHandle();
        m_cursor.TableName = table;
        m_cursor.IndexName = index;
        m_cursor.OpenTableByFieldDefs();
    }
    ~ItemsCursor() { m_cursor.CloseTable(); }

    void Insert(const Item& item) {
        m_cursor.InternalInitRecord(m_cursor.CurrentRecord, false);
        Set(0, std::to_string(item.id));
        if (item.name != "NULL") Set(1, item.name);
        if (!item.note.empty()) {
            TVDBLocalBLOBStream* stream = m_cursor.InternalCreateBlobStream(2, bomWrite, false);
            ASSERT_NE(stream, nullptr);
            stream->Write(item.note.data(), static_cast<int64_t>(item.note.size()));
            m_cursor.InternalCloseBLOB(2);
        }
        m_cursor.InternalPost(true);
        ASSERT_EQ(m_cursor.ResultCode, 0) << m_cursor.ResultMessage;
    }
    // A deletion moves the cursor on: each pass starts again from the first row.
    void DeleteWhere(const std::function<bool(const Item&)>& condition) {
        for (bool deleted = true; deleted;) {
            deleted = false;
            m_cursor.InternalFirst();
            while (!deleted && m_cursor.GetRecordBuffer(grmNext) == grrOK)
                if (condition(Current())) {
                    m_cursor.InternalDelete();
                    ASSERT_EQ(m_cursor.ResultCode, 0) << m_cursor.ResultMessage;
                    deleted = true;
                }
        }
    }
    std::vector<Item> Rows() {
        std::vector<Item> rows;
        m_cursor.InternalFirst();
        while (m_cursor.GetRecordBuffer(grmNext) == grrOK) rows.push_back(Current());
        return rows;
    }
    TVDBLocalCursor& Cursor() { return m_cursor; }

private:
    void Set(int32_t fieldNo, const std::string& text) {
        TVDBVariant value;
        value.SetDataAsString(text);
        SetFieldValue(value, fieldNo, m_cursor.TableFieldDefs, m_cursor.CurrentRecord.data(), 0);
    }
    std::string Get(int32_t fieldNo) {
        TVDBVariant value;
        GetFieldValue(value, fieldNo, m_cursor.TableFieldDefs, m_cursor.CurrentRecord.data(), 0);
        return value.GetIsNull() ? "NULL" : value.GetDataAsString();
    }
    Item Current() {
        Item item{std::stoi(Get(0)), Get(1), ""};
        TVDBLocalBLOBStream* stream = m_cursor.InternalCreateBlobStream(2, bomRead, true);
        if (stream && stream->Size() > 0) {
            item.note.resize(static_cast<size_t>(stream->Size()));
            stream->Read(item.note.data(), stream->Size());
        }
        m_cursor.InternalCloseBLOB(2);
        return item;
    }

    TVDBLocalCursor m_cursor;
};

// A database component named "shelf" in the default session on the file.
inline void Name(TVDBDatabase& database, const std::string& file, const std::string& name = "shelf") {
    database.SetDatabaseName(name);
    database.SetDatabaseFileName(file);
}

inline void Name(TVDBTable& table, const std::string& tableName = "items", const std::string& database = "shelf") {
    table.SetDatabaseName(database);
    table.SetTableName(tableName);
}

// A new file with the items table holding these rows; the component is left closed.
inline void WriteItemsFile(TVDBDatabase& database, const std::vector<Item>& items) {
    database.CreateDatabase();
    {
        TVDBTable table;
        Name(table, "items", database.GetDatabaseName());
        DescribeItems(table);
        table.CreateTable();
    }
    database.Open();
    {
        ItemsCursor cursor(database);
        for (const Item& item : items) cursor.Insert(item);
    }
    database.Close();
}

// The rows of a table of the file, read through a database component of its own.
inline std::vector<Item> ReadItems(const std::string& file, const std::string& index = "idx_id",
                                   const std::string& tableName = "items") {
    TVDBDatabase database;
    Name(database, file, "reader");
    database.Open();
    std::vector<Item> rows = ItemsCursor(database, tableName, index).Rows();
    database.Close();
    return rows;
}

}  // namespace vyn::testing
