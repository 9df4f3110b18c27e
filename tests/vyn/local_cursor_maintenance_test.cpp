#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_error_matchers.h"
#include "storage_test_support.h"
#include "vyn/engine/records/record_buffers.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/disk_table_data.h"
#include "vyn/engine/tables/local_cursor.h"
#include "vyn/engine/values/variant.h"

namespace vyn {
namespace {

using testing::CountingClock;
using testing::ExpectErrors;
using testing::RaisedBy;
using testing::ScratchFolder;

struct NoteStorage {
    TVDBCompressionAlgorithm algorithm = acaZLIB;
    int32_t blockSize = 30000;
};

// "id" integer, "name" string of the given size (default "none"), "note" BLOB; index on "id".
void DescribeItems(TVDBFieldDefs& fields, TVDBIndexDefs& indexes, uint32_t nameSize = 20, NoteStorage note = {},
                   TVDBAdvancedFieldType idType = aftInteger) {
    TVDBFieldDef& id = fields.AddCreated();
    id.SetName("id");
    id.SetFieldDefDataType(idType, 0);
    TVDBFieldDef& name = fields.AddCreated();
    name.SetName("name");
    name.SetFieldDefDataType(aftString, nameSize);
    name.DefaultValue.SetDataAsString("none");
    TVDBFieldDef& blob = fields.AddCreated();
    blob.SetName("note");
    blob.SetFieldDefDataType(aftBlob, 0);
    blob.BLOBCompressionAlgorithm = note.algorithm;
    blob.BLOBCompressionMode = note.algorithm == acaNone ? 0 : 6;
    blob.BLOBBlockSize = note.blockSize;
    TVDBIndexDef& index = indexes.AddCreated();
    index.SetName("idx_id");
    index.Columns = {TVDBIndexColumn{"id"}};
}

// One database file, connected through a session; cursors on its tables; reopened from the file.
class Shelf {
public:
    explicit Shelf(const std::string& path) : m_path(path) {
        TVDBDiskDatabaseData creator(m_path, m_clock, m_random);
        creator.PageSize = 1024;
        creator.CreateDatabase();
        Connect();
    }
    ~Shelf() { Disconnect(); }

    void Connect() {
        m_database = std::make_unique<TVDBDiskDatabaseData>(m_path, m_clock, m_random);
        m_session = std::make_unique<TVDBBaseSession>();
        m_database->ConnectSession(*m_session);
    }
    void Disconnect() {
        m_cursors.clear();
        if (m_database) m_database->DisconnectSession(*m_session);
        m_database.reset();
    }
    // Everything written is read back from the file by a new database object.
    void Reopen() {
        Disconnect();
        Connect();
    }
    TVDBLocalCursor& Closed(const std::string& table) {
        auto cursor = std::make_unique<TVDBLocalCursor>(*m_database);
        cursor->Session = m_session.get();
        cursor->TableName = table;
        cursor->IndexName = "idx_id";
        m_cursors.push_back(std::move(cursor));
        return *m_cursors.back();
    }
    TVDBLocalCursor& Open(const std::string& table, const std::string& index = "idx_id") {
        TVDBLocalCursor& cursor = Closed(table);
        cursor.IndexName = index;
        cursor.OpenTableByFieldDefs();
        return cursor;
    }
    void Create(const std::string& table, uint32_t nameSize = 20, NoteStorage note = {},
                TVDBAdvancedFieldType idType = aftInteger) {
        TVDBFieldDefs fields;
        TVDBIndexDefs indexes;
        DescribeItems(fields, indexes, nameSize, note, idType);
        Closed(table).CreateTable(fields, indexes, TVDBConstraintDefs{});
    }
    bool Exists(const std::string& table) { return m_database->TableExists(table); }
    TVDBDiskDatabaseData& Database() { return *m_database; }

private:
    std::string m_path;
    CountingClock m_clock;
    platform::RandomSource m_random{5};
    std::unique_ptr<TVDBDiskDatabaseData> m_database;
    std::unique_ptr<TVDBBaseSession> m_session;
    std::vector<std::unique_ptr<TVDBLocalCursor>> m_cursors;
};

void Set(TVDBLocalCursor& cursor, int32_t fieldNo, const std::string& text) {
    TVDBVariant value;
    value.SetDataAsString(text);
    SetFieldValue(value, fieldNo, cursor.TableFieldDefs, cursor.CurrentRecord.data(), 0);
}

std::string Get(TVDBLocalCursor& cursor, int32_t fieldNo) {
    TVDBVariant value;
    GetFieldValue(value, fieldNo, cursor.TableFieldDefs, cursor.CurrentRecord.data(), 0);
    return value.GetIsNull() ? "NULL" : value.GetDataAsString();
}

void WriteNote(TVDBLocalCursor& cursor, const std::string& text) {
    TVDBLocalBLOBStream* stream = cursor.InternalCreateBlobStream(2, bomWrite, false);
    ASSERT_NE(stream, nullptr);
    stream->Write(text.data(), static_cast<int64_t>(text.size()));
    cursor.InternalCloseBLOB(2);
}

std::string ReadNote(TVDBLocalCursor& cursor) {
    TVDBLocalBLOBStream* stream = cursor.InternalCreateBlobStream(2, bomRead, true);
    if (!stream) return "<no stream>";
    std::string text(static_cast<size_t>(stream->Size()), '\0');
    if (!text.empty()) stream->Read(text.data(), stream->Size());
    cursor.InternalCloseBLOB(2);
    return text;
}

// A new record: id, then name and note unless empty.
void Insert(TVDBLocalCursor& cursor, int32_t id, const std::string& name = "", const std::string& note = "") {
    cursor.InternalInitRecord(cursor.CurrentRecord, true);
    Set(cursor, 0, std::to_string(id));
    if (!name.empty()) Set(cursor, 1, name);
    if (!note.empty()) WriteNote(cursor, note);
    cursor.InternalPost(true);
    ASSERT_EQ(cursor.ResultCode, 0) << cursor.ResultMessage;
}

// Every row in the cursor's order as "id name note".
std::vector<std::string> Rows(TVDBLocalCursor& cursor, bool withNotes = true) {
    std::vector<std::string> rows;
    cursor.InternalFirst();
    while (cursor.GetRecordBuffer(grmNext) == grrOK)
        rows.push_back(Get(cursor, 0) + " " + Get(cursor, 1) + (withNotes ? " " + ReadNote(cursor) : ""));
    return rows;
}

using Strings = std::vector<std::string>;

TEST(LocalCursorMaintenance, CreateEmptyRenameAndDeleteStayDoneInTheFile) {
    ScratchFolder folder;
    Shelf shelf(folder.File("shelf.vdb"));
    shelf.Create("items");
    {
        TVDBLocalCursor& items = shelf.Open("items");
        Insert(items, 2, "two", "second note");
        Insert(items, 1, "one");
        // A record made without defaults leaves the name NULL.
        items.InternalInitRecord(items.CurrentRecord, false);
        Set(items, 0, "3");
        items.InternalPost(true);
        ASSERT_EQ(items.ResultCode, 0);
    }
    shelf.Create("other");
    shelf.Reopen();
    TVDBLocalCursor& before = shelf.Open("items");
    EXPECT_EQ(Rows(before), (Strings{"1 one ", "2 two second note", "3 NULL "}));
    // Maintenance needs the table to itself.
    EXPECT_EQ(RaisedBy([&] { shelf.Closed("items").EmptyTable(); })->code, 20242);
    before.CloseTable();

    TVDBLocalCursor& maintenance = shelf.Closed("items");
    maintenance.EmptyTable();
    EXPECT_FALSE(maintenance.TableOpened());
    shelf.Reopen();
    TVDBLocalCursor& emptied = shelf.Open("items");
    EXPECT_EQ(emptied.GetRecordCount(), 0);
    // An emptied table takes new rows again.
    Insert(emptied, 7, "seven");

    shelf.Reopen();
    // Another letter case alone is a rename; the very same name is not.
    shelf.Closed("items").RenameTable("Items");
    ExpectErrors({
        {"into itself", [&] { shelf.Closed("Items").RenameTable("Items"); }, 30452,
         "Cannot rename table 'Items' into itself - Native error: 30452"},
        {"onto another table", [&] { shelf.Closed("Items").RenameTable("OTHER"); }, 30451,
         "Table OTHER already exists - Native error: 30451"},
    });
    TVDBLocalCursor& renamer = shelf.Closed("items");
    renamer.RenameTable("stock");
    EXPECT_EQ(renamer.TableName, "stock");
    shelf.Reopen();
    EXPECT_FALSE(shelf.Exists("items"));
    TVDBLocalCursor& stock = shelf.Open("stock");
    EXPECT_EQ(Rows(stock), (Strings{"7 seven "}));
    stock.CloseTable();
    EXPECT_EQ(RaisedBy([&] { shelf.Open("items"); })->code, 30396);

    shelf.Closed("stock").DeleteTable();
    EXPECT_EQ(shelf.Database().TableDataCount(), 0u);
    shelf.Reopen();
    EXPECT_FALSE(shelf.Exists("stock"));
    EXPECT_TRUE(shelf.Exists("other"));
    ExpectErrors({
        {"delete", [&] { shelf.Closed("stock").DeleteTable(); }, 20132,
         "Table 'stock' not found - Native error: 20132"},
        {"empty", [&] { shelf.Closed("stock").EmptyTable(); }, 20133, "Table 'stock' not found - Native error: 20133"},
        {"rename", [&] { shelf.Closed("stock").RenameTable("x"); }, 20134,
         "Table 'stock' not found - Native error: 20134"},
    });
    // A table another cursor has open is not deleted, and stays whole.
    TVDBLocalCursor& reader = shelf.Open("other");
    Insert(reader, 1, "kept");
    EXPECT_EQ(RaisedBy([&] { shelf.Closed("other").DeleteTable(); })->code, 20017);
    EXPECT_EQ(Rows(reader), (Strings{"1 kept "}));
}

TEST(LocalCursorMaintenance, CreatingOverATableReplacesIt) {
    ScratchFolder folder;
    Shelf shelf(folder.File("shelf.vdb"));
    shelf.Create("items");
    Insert(shelf.Open("items"), 1, "old", "old note");
    shelf.Reopen();
    // The same table again with a shorter name field: the old rows and their BLOB pages go.
    const int32_t pagesBefore = shelf.Database().DiskPageManager()->GetPageCount();
    TVDBLocalCursor& creator = shelf.Closed("items");
    TVDBFieldDefs fields;
    TVDBIndexDefs indexes;
    DescribeItems(fields, indexes, 5);
    creator.CreateTable(fields, indexes, TVDBConstraintDefs{});
    EXPECT_FALSE(creator.TableOpened());
    shelf.Reopen();
    TVDBLocalCursor& items = shelf.Open("items");
    EXPECT_EQ(items.GetRecordCount(), 0);
    EXPECT_EQ(items.TableFieldDefs.GetFieldDefByName("name")->Size, 5u);
    EXPECT_LE(shelf.Database().DiskPageManager()->GetPageCount(), pagesBefore);
}

TEST(LocalCursorMaintenance, IndexesAreAddedAndDeletedInTheFile) {
    ScratchFolder folder;
    Shelf shelf(folder.File("shelf.vdb"));
    shelf.Create("items");
    {
        TVDBLocalCursor& items = shelf.Open("items");
        for (auto [id, name] : {std::pair{1, "pear"}, {2, "apple"}, {3, "fig"}, {4, "apple"}}) Insert(items, id, name);
        TVDBIndexDef byName;
        byName.SetName("idx_name");
        byName.Columns = {TVDBIndexColumn{"name", 1, 0}};
        items.AddIndex(byName);
        EXPECT_NE(items.GetIndexDefs().GetIndexDefByName("idx_name"), nullptr);
        ExpectErrors({
            {"twice", [&] { items.AddIndex(byName); }, 20022,
             "Cannot create index 'idx_name'. Index already exists - Native error: 20022"},
            {"unknown", [&] { items.DeleteIndex("idx_nothing"); }, 20021,
             "Cannot delete index 'idx_nothing'. Index not found - Native error: 20021"},
        });
    }
    shelf.Reopen();
    {
        TVDBLocalCursor& byName = shelf.Open("items", "idx_name");
        ASSERT_NE(byName.IndexId, -1);
        EXPECT_EQ(Rows(byName, false), (Strings{"1 pear", "3 fig", "2 apple", "4 apple"}));
        // An existing index serves; other columns get a temporary one that the file never keeps.
        bool created = true;
        EXPECT_EQ(byName.FindOrCreateIndex({"id"}, {"ASC"}, {"CASE"}, created), "idx_id");
        EXPECT_FALSE(created);
        EXPECT_FALSE(byName.IndexExists({"name", "id"}, {"ASC", "ASC"}, {"CASE", "CASE"}));
        const std::string made = byName.FindOrCreateIndex({"name", "id"}, {"ASC", "ASC"}, {"CASE", "CASE"}, created);
        EXPECT_TRUE(created);
        EXPECT_TRUE(byName.IndexExists({"name", "id"}, {"ASC", "ASC"}, {"CASE", "CASE"}));
        EXPECT_NE(byName.GetIndexDefs().GetIndexDefByName(made), nullptr);
        byName.DeleteIndex("idx_name");
        EXPECT_EQ(byName.IndexId, -1);
    }
    shelf.Reopen();
    {
        TVDBLocalCursor& items = shelf.Open("items");
        EXPECT_EQ(items.GetIndexDefs().GetIndexDefByName("idx_name"), nullptr);
        EXPECT_EQ(items.GetIndexDefs().GetCount(), 1);
        items.DeleteAllIndexes();
        EXPECT_EQ(items.GetIndexDefs().GetCount(), 0);
    }
    shelf.Reopen();
    TVDBLocalCursor& items = shelf.Open("items");
    EXPECT_EQ(items.GetIndexDefs().GetCount(), 0);
    EXPECT_EQ(items.IndexId, -1);
    // Without indexes the rows are all there in page order.
    EXPECT_EQ(Rows(items, false).size(), 4u);
    EXPECT_EQ(items.GetRecordCount(), 4);
}

TEST(LocalCursorMaintenance, ARenamedFieldKeepsItsIndexAndConstraints) {
    ScratchFolder folder;
    Shelf shelf(folder.File("shelf.vdb"));
    {
        TVDBFieldDefs fields;
        TVDBIndexDefs indexes;
        DescribeItems(fields, indexes);
        TVDBConstraintDefs constraints;
        TVDBConstraintDefCheck& check = constraints.AddCheck();
        check.SetName("id_at_most_100");
        check.SetNames("id", "", "");
        check.CheckMaxValue.SetDataAsSignedInt32(100);
        TVDBConstraintDefNotNull& notNull = constraints.AddNotNull();
        notNull.SetName("id_needed");
        notNull.SetNames("ID", "", "");
        shelf.Closed("items").CreateTable(fields, indexes, constraints);
    }
    {
        TVDBLocalCursor& items = shelf.Open("items");
        Insert(items, 2, "two");
        // A unique index brings its constraint.
        TVDBIndexDef unique;
        unique.SetName("idx_unique");
        unique.Columns = {TVDBIndexColumn{"Id"}};
        unique.Unique = 1;
        items.AddIndex(unique);
        TVDBLocalCursor& reader = shelf.Open("items");
        items.RenameField("ID", "code");
        // Every open cursor sees the new name.
        EXPECT_NE(reader.TableFieldDefs.GetFieldDefByName("code"), nullptr);
        EXPECT_EQ(reader.GetIndexDefs().GetIndexDef(0).Columns[0].FieldName, "code");
        ExpectErrors({
            {"missing", [&] { items.RenameField("id", "x"); }, 30343, "Field 'id' not found - Native error: 30343"},
            {"taken", [&] { items.RenameField("code", "NAME"); }, 30344,
             "Cannot rename field 'code'. Field 'NAME' already exists - Native error: 30344"},
        });
    }
    shelf.Reopen();
    TVDBLocalCursor& items = shelf.Open("items");
    ASSERT_NE(items.IndexId, -1);
    EXPECT_EQ(items.TableFieldDefs.GetDef(0).Name(), "code");
    Insert(items, 1, "one");
    EXPECT_EQ(Rows(items, false), (Strings{"1 one", "2 two"}));
    // The constraints still hold on the renamed field.
    items.InternalInitRecord(items.CurrentRecord, true);
    Set(items, 0, "200");
    items.InternalPost(true);
    EXPECT_EQ(items.ResultCode, -8);
    items.InternalInitRecord(items.CurrentRecord, true);
    Set(items, 0, "2");
    items.InternalPost(true);
    EXPECT_EQ(items.ResultCode, -8);
    items.InternalInitRecord(items.CurrentRecord, true);
    items.InternalPost(true);
    EXPECT_EQ(items.ResultCode, -8);
    // A table made from the renamed table's definitions finds every constraint's field.
    TVDBConstraintDefs constraints;
    constraints.Assign(items.TableData()->ConstraintManager()->ConstraintDefs());
    TVDBFieldDefs fields;
    fields.Assign(items.TableFieldDefs);
    TVDBIndexDefs indexes;
    indexes.Assign(items.GetIndexDefs());
    items.CloseTable();
    TVDBLocalCursor& copy = shelf.Closed("copy");
    copy.CreateTable(fields, indexes, constraints);
    copy.OpenTableByFieldDefs();
    Insert(copy, 5, "five");
    EXPECT_EQ(copy.TableData()->ConstraintManager()->ConstraintDefs().GetCount(), 3);
}

TEST(LocalCursorMaintenance, TheTableDataLockIsTheDatabases) {
    ScratchFolder folder;
    Shelf shelf(folder.File("shelf.vdb"));
    shelf.Create("items");
    TVDBLocalCursor& items = shelf.Open("items");
    items.LockTableData();
    EXPECT_TRUE(shelf.Database().Lock().try_lock());
    shelf.Database().Lock().unlock();
    items.UnlockTableData();
    ExpectErrors({
        {"lock", [&] { shelf.Closed("items").LockTableData(); }, 10260, "Nil pointer occured - Native error: 10260"},
        {"unlock", [&] { shelf.Closed("items").UnlockTableData(); }, 10261,
         "Nil pointer occured - Native error: 10261"},
    });
}

TEST(LocalCursorMaintenance, ACursorOpensOnAnotherCursorsTableData) {
    ScratchFolder folder;
    Shelf shelf(folder.File("shelf.vdb"));
    shelf.Create("items");
    TVDBLocalCursor& first = shelf.Open("items");
    Insert(first, 4, "four");
    TVDBLocalCursor& second = shelf.Closed("items");
    second.OpenTable(*first.TableData());
    EXPECT_EQ(second.TableData(), first.TableData());
    EXPECT_EQ(Rows(second, false), (Strings{"4 four"}));
    first.CloseTable();
    EXPECT_EQ(shelf.Database().TableDataCount(), 1u);
    EXPECT_EQ(second.GetRecordCount(), 1);
    // Exclusive use is refused while another cursor has the table open.
    TVDBLocalCursor& exclusive = shelf.Closed("items");
    exclusive.Exclusive = true;
    EXPECT_EQ(RaisedBy([&] { exclusive.OpenTable(*second.TableData()); })->code, 20242);
    EXPECT_FALSE(exclusive.TableOpened());
    EXPECT_EQ(second.GetRecordCount(), 1);
}

TEST(LocalCursorMaintenance, DistinctWalksOneRecordPerValue) {
    ScratchFolder folder;
    Shelf shelf(folder.File("shelf.vdb"));
    shelf.Create("items");
    TVDBLocalCursor& items = shelf.Open("items");
    for (auto [id, name] : {std::pair{1, "pear"}, {2, "apple"}, {3, "pear"}, {4, "apple"}, {5, "fig"}})
        Insert(items, id, name);
    items.ApplyDistinct({"name"}, {"ASC"}, {"CASE"});
    EXPECT_EQ(items.DistinctFieldCount, 1);
    EXPECT_EQ(items.GetRecordCount(), 3);
    Strings names;
    for (const std::string& row : Rows(items, false)) names.push_back(row.substr(row.find(' ') + 1));
    EXPECT_EQ(names, (Strings{"apple", "fig", "pear"}));
}

TEST(LocalCursorMaintenance, RecordBuffersStartNullWithDefaults) {
    ScratchFolder folder;
    Shelf shelf(folder.File("shelf.vdb"));
    shelf.Create("items");
    TVDBLocalCursor& items = shelf.Open("items");
    std::vector<uint8_t> buffer(items.CurrentRecord.size(), 0x5A);
    items.InternalInitRecord(buffer, false);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_TRUE(std::all_of(buffer.begin() + 1, buffer.end(), [](uint8_t b) { return b == 0; }));
    items.InternalInitRecord(buffer, true);
    TVDBVariant name;
    GetFieldValue(name, 1, items.TableFieldDefs, buffer.data(), 0);
    EXPECT_EQ(name.GetDataAsString(), "none");
    EXPECT_TRUE(Vdbtypes::CheckNullFlag(0, buffer.data()));
    items.FreeRecordBuffer(buffer);
    EXPECT_TRUE(buffer.empty());
}

// Copies every row of "items" into a table of other field types and BLOB storage, field by field.
class CopyFieldValues : public ::testing::TestWithParam<NoteStorage> {};

TEST_P(CopyFieldValues, ValuesArriveInTheDestinationsTypes) {
    ScratchFolder folder;
    Shelf shelf(folder.File("shelf.vdb"));
    shelf.Create("items");
    // A 64-bit id and a shorter name: both go through a value conversion.
    shelf.Create("copies", 3, GetParam(), aftLargeint);
    const std::string large(70000, 'z');
    {
        TVDBLocalCursor& items = shelf.Open("items");
        Insert(items, 1, "first", "short note");
        Insert(items, 2, "second", large);
        items.InternalInitRecord(items.CurrentRecord, false);
        Set(items, 0, "3");
        items.InternalPost(true);
    }
    shelf.Reopen();
    {
        TVDBLocalCursor& items = shelf.Open("items");
        TVDBLocalCursor& copies = shelf.Open("copies");
        items.InternalFirst();
        while (items.GetRecordBuffer(grmNext) == grrOK) {
            copies.InternalInitRecord(copies.CurrentRecord, true);
            for (int32_t field = 0; field < 3; ++field) items.CopyFieldValue(field, field == 2, field, copies);
            copies.InternalPost(true);
            ASSERT_EQ(copies.ResultCode, 0) << copies.ResultMessage;
        }
        ExpectErrors({
            {"source", [&] { items.CopyFieldValue(3, false, 0, copies); }, 10501,
             "Invalid field number - FieldNo = 3, FieldCount = 3 - Native error: 10501"},
            {"destination", [&] { items.CopyFieldValue(0, true, -1, copies); }, 10502,
             "Invalid field number - FieldNo = -1, FieldCount = 3 - Native error: 10502"},
        });
    }
    shelf.Reopen();
    TVDBLocalCursor& copies = shelf.Open("copies");
    const Strings rows = Rows(copies);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "1 fir short note");
    EXPECT_EQ(rows[1], "2 sec " + large);
    // NULL fields stay NULL; the name was NULL, not its default.
    EXPECT_EQ(rows[2], "3 NULL ");
    EXPECT_EQ(copies.TableFieldDefs.GetDef(0).BaseFieldType, bftSignedInt64);
    // The source's BLOB caches are all given back.
    EXPECT_EQ(shelf.Open("items").TableData()->BlobManager()->CacheCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(NoteStorages, CopyFieldValues,
                         ::testing::Values(NoteStorage{acaZLIB, 30000}, NoteStorage{acaBZIP, 30000},
                                           NoteStorage{acaZLIB, 1000}, NoteStorage{acaNone, 30000}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.algorithm)) + "_" +
                                    std::to_string(info.param.blockSize);
                         });

TEST(LocalCursorMaintenance, ANullBlobCopiedOverAValueDeletesIt) {
    ScratchFolder folder;
    Shelf shelf(folder.File("shelf.vdb"));
    shelf.Create("items");
    shelf.Create("copies");
    TVDBLocalCursor& items = shelf.Open("items");
    TVDBLocalCursor& copies = shelf.Open("copies");
    Insert(items, 1, "empty");
    Insert(copies, 1, "full", "a note to lose");
    items.InternalFirst();
    ASSERT_EQ(items.GetRecordBuffer(grmNext), grrOK);
    copies.InternalFirst();
    ASSERT_EQ(copies.GetRecordBuffer(grmNext), grrOK);
    copies.OldRecordBuffer = copies.CurrentRecord;
    items.CopyFieldValue(2, false, 2, copies);
    copies.InternalPost(false);
    ASSERT_EQ(copies.ResultCode, 0) << copies.ResultMessage;
    shelf.Reopen();
    EXPECT_EQ(Rows(shelf.Open("copies")), (Strings{"1 full "}));
}

}  // namespace
}  // namespace vyn
