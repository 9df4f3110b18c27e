// The table component on real database files: opening through the session and a database
// component, the record buffers and the field values, the index choice and the errors on the way.
#include "vyn/components/vdb_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vyn/components/database.h"
#include "vyn/components/session.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/values/engine_dates.h"
#include "vyn/vyn_book_file.h"

#include "book_components.h"
#include "component_values.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace table_component_cases {

using testing::ErrorMessageOf;
using testing::ScratchFolder;
using testing::VynRow;
using testing::WriteVynBook;

// Reaches the states and buffers that editing would give, which these components do not offer.
class ProbeTable : public TVDBTable {
public:
    using TVDBTable::InitRecord;
    using TVDBTable::TVDBTable;
    void EnterState(TDataSetState state) { SetState(state); }
    void SetKeyBuffer(TVDBKeyIndex index) { KeyBuffer = KeyBuffers[index].data(); }
    std::vector<uint8_t> ActiveRecord() const {
        const uint8_t* buffer = GetActiveRecordBuffer();
        return {buffer, buffer + GetRecordSize() + kBookmarkSize};
    }
    int32_t RecordSize() const { return GetRecordSize(); }
};

class TableComponent : public ::testing::Test {
protected:
    void SetUp() override {
        rows = {{"00000000000000C0", {3, 30, 1, 1, 1, 1, 0}},
                {"00000000000000A0", {1, 10, 1, 1, 1, 1, 0}},
                {"00000000000000B0", {std::nullopt, 20, 1, 1, 1, 0, 0}},
                {std::nullopt, {2, 40, 1, 1, 1, 1, 0}}};
        WriteVynBook(file, rows, {"vyn", {{"idx_open", {"pkey"}}, {"idx_move", {"move"}}}});
        testing::NameBookComponents(database, table, file);
    }

    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (table.First(); !table.Eof(); table.Next()) keys.push_back(table.FieldByName("pkey").AsString());
        return keys;
    }

    ScratchFolder folder;
    std::string file = folder.File("book.vyn");
    std::vector<VynRow> rows;
    TVDBDatabase database;
    ProbeTable table;
};

TEST_F(TableComponent, OpensThroughTheNamedDatabaseAndReleasesItOnClose) {
    table.SetIndexFieldNames("pkey");
    table.Open();
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.Database, &database);
    EXPECT_EQ(database.GetRefCount(), 1);
    EXPECT_TRUE(database.GetConnected());
    EXPECT_EQ(table.RecordCount(), 4);
    // Default fields from the table's definitions, in table order.
    ASSERT_EQ(table.FieldCount(), 8);
    EXPECT_EQ(table.Fields(0).DataType(), ftString);
    EXPECT_EQ(table.Fields(0).Size(), 16);
    EXPECT_EQ(table.Fields(7).FieldName(), "flag");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"", "00000000000000A0", "00000000000000B0", "00000000000000C0"}));
    EXPECT_EQ(table.GetIndexFieldCount(), 1);
    EXPECT_EQ(&table.GetIndexField(0), &table.Fields(0));
    EXPECT_EQ(ErrorMessageOf([&] { table.GetIndexField(1); }), "VDBTable1: Field index out of range");

    table.Close();
    EXPECT_EQ(table.FieldCount(), 0);
    EXPECT_EQ(table.Database, nullptr);
    EXPECT_EQ(database.GetRefCount(), 0);
    EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(TableComponent, ReadsNullsAsZeroAndEmptyText) {
    table.SetIndexName("idx_open");
    table.Open();
    table.Next();
    table.Next();  // the row whose move is null
    TField& move = table.FieldByName("move");
    EXPECT_TRUE(move.IsNull());
    EXPECT_EQ(move.AsInteger(), 0);
    EXPECT_EQ(table.FieldByName("score").AsInteger(), 20);
    table.First();  // the row whose key is null
    EXPECT_TRUE(table.FieldByName("pkey").IsNull());
    EXPECT_EQ(table.FieldByName("pkey").AsString(), "");
}

TEST_F(TableComponent, IndexNameAndIndexFieldNamesShareOneStore) {
    table.SetIndexName("idx_move");
    EXPECT_EQ(table.GetIndexName(), "idx_move");
    EXPECT_EQ(table.GetIndexFieldNames(), "");
    table.SetIndexFieldNames("pkey");
    EXPECT_EQ(table.GetIndexName(), "");
    EXPECT_EQ(table.GetIndexFieldNames(), "pkey");

    table.Open();
    std::vector<int32_t> moves;
    table.SetIndexFieldNames("move");  // switched while open, at once
    EXPECT_EQ(table.GetIndexFieldCount(), 1);
    for (table.First(); !table.Eof(); table.Next()) moves.push_back(table.FieldByName("move").AsInteger());
    EXPECT_EQ(moves, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(ErrorMessageOf([&] { table.SetIndexFieldNames("score"); }), "VDBTable1: No index for fields 'score'");
    table.SetIndexName("idx_open");
    EXPECT_EQ(Keys().back(), "00000000000000C0");
}

TEST_F(TableComponent, OpeningErrorsLeaveItClosedWithTheDatabaseReleased) {
    table.SetIndexFieldNames("score");
    EXPECT_EQ(ErrorMessageOf([&] { table.Open(); }), "VDBTable1: No index for fields 'score'");
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.Handle, nullptr);
    EXPECT_EQ(database.GetRefCount(), 0);

    table.SetIndexFieldNames("");
    table.SetTableName("  ");
    EXPECT_EQ(ErrorMessageOf([&] { table.Open(); }), "VDBTable1: Missing TableName property");
    EXPECT_EQ(database.GetRefCount(), 0);

    table.SetTableName("vyn");
    table.SetDatabaseName("");
    EXPECT_EQ(ErrorMessageOf([&] { table.Open(); }), "VDBTable1: DatabaseName property is blank");

    table.SetDatabaseName("memory");
    EXPECT_TRUE(table.GetInMemory());
    table.SetDatabaseName("vyn");
    EXPECT_FALSE(table.GetInMemory());
    table.Open();
    EXPECT_EQ(ErrorMessageOf([&] { table.SetTableName("other"); }),
              "VDBTable1: Cannot perform this operation on an open dataset");
}

TEST_F(TableComponent, ReportsItsDefinitionsWhileClosed) {
    table.UpdateFieldDefs();
    ASSERT_EQ(table.FieldDefs.Count(), 8);
    EXPECT_EQ(table.FieldDefs[0].Name, "pkey");
    EXPECT_EQ(table.FieldDefs[0].DataType, ftString);
    EXPECT_EQ(table.FieldDefs[0].Size, 16);
    EXPECT_EQ(table.FieldDefs[3].DataType, ftInteger);
    EXPECT_EQ(table.AdvFieldDefs.GetCount(), 8);
    table.UpdateIndexDefs();
    ASSERT_EQ(table.IndexDefs.Count(), 2);
    EXPECT_EQ(table.IndexDefs[1].Name, "idx_move");
    EXPECT_EQ(table.IndexDefs[1].Fields, "move");
    // Each look opened the database for itself and let it go again.
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(database.GetRefCount(), 0);
    EXPECT_TRUE(table.DBFlags.none());
    table.SetTableName("book");
    EXPECT_FALSE(table.IndexDefs.Updated);
}

TEST_F(TableComponent, ExistsAnswersWithoutRaising) {
    EXPECT_TRUE(table.GetTableExists());
    table.SetTableName("book");
    EXPECT_FALSE(table.GetTableExists());
    database.SetDatabaseFileName(folder.File("missing.vyn"));
    table.SetTableName("vyn");
    EXPECT_FALSE(table.GetTableExists());
    EXPECT_EQ(database.GetRefCount(), 0);
}

TEST_F(TableComponent, AReadOnlyDatabaseMakesTheTableReadOnly) {
    database.SetReadOnly(true);
    table.ReadOnly = false;
    table.Open();
    EXPECT_TRUE(table.ReadOnly);
    EXPECT_FALSE(table.GetCanModify());
}

TEST_F(TableComponent, FieldsAreWrittenOnlyInWritingStates) {
    table.SetIndexFieldNames("pkey");
    table.Open();
    TField& move = table.FieldByName("move");
    try {
        move.SetAsInteger(5);
        ADD_FAILURE() << "written in browse state";
    } catch (const EVDBException& error) {
        EXPECT_EQ(error.ErrorCode(), 10007);
    }
    table.EnterState(dsSetKey);
    table.SetKeyBuffer(kiLookup);
    table.FieldByName("pkey").SetAsString("00000000000000B0");
    EXPECT_EQ(table.FieldByName("pkey").AsString(), "00000000000000B0");
    try {
        move.SetAsInteger(5);
        ADD_FAILURE() << "a field of no index written as a key";
    } catch (const EVDBException& error) {
        EXPECT_EQ(error.ErrorCode(), 20019);
        EXPECT_NE(std::string(error.what()).find("Field move is not in the current index"), std::string::npos);
    }
    table.EnterState(dsEdit);
    table.FieldByName("move").SetAsString("12");
    EXPECT_EQ(table.FieldByName("move").AsInteger(), 12);
    EXPECT_EQ(ErrorMessageOf([&] { table.FieldByName("move").SetAsString("12x"); }),
              "'12x' is not a valid integer value");
    // Closing while editing drops the edit and releases everything.
    table.Close();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(database.GetRefCount(), 0);
}

TEST_F(TableComponent, AFreshRecordIsMarkedInsertedWithNoRecordId) {
    table.Open();
    table.EnterState(dsInsert);
    std::vector<uint8_t> buffer(static_cast<size_t>(table.RecordSize() + kBookmarkSize + 64), 0x55);
    table.InitRecord(buffer.data());
    const uint8_t* id = buffer.data() + table.RecordSize();
    int32_t page;
    uint16_t item;
    std::memcpy(&page, id, 4);
    std::memcpy(&item, id + 4, 2);
    EXPECT_EQ(page, -1);
    EXPECT_EQ(item, 0xFFFF);
    EXPECT_EQ(id[6], bfInserted);
    EXPECT_EQ(buffer[0], 0xFF);  // every field null
    table.EnterState(dsBrowse);
}

TEST_F(TableComponent, CalculatedFieldsLiveInTheirOwnAreaOfEachRecord) {
    for (const char* name : {"pkey", "score"})
        table.AddField(name, name[0] == 'p' ? ftString : ftInteger, name[0] == 'p' ? 16 : 0);
    TField& doubled = table.AddField("doubled", ftInteger, 0, fkCalculated);
    TField& note = table.AddField("note", ftString, 8, fkCalculated);
    int calculations = 0;
    table.OnCalcFields = [&](TDataSet& dataset) {
        ++calculations;
        const int32_t score = dataset.FieldByName("score").AsInteger();
        if (score > 15) doubled.SetAsInteger(score * 2);  // left null for small scores
        note.SetAsString("row");
    };
    table.SetIndexFieldNames("pkey");
    table.Open();
    ASSERT_EQ(table.FieldCount(), 4);  // the persistent fields only
    std::vector<std::string> seen;
    for (; !table.Eof(); table.Next())
        seen.push_back(doubled.IsNull() ? "null" : std::to_string(doubled.AsInteger()) + note.AsString());
    EXPECT_EQ(seen, (std::vector<std::string>{"80row", "null", "40row", "60row"}));
    EXPECT_EQ(calculations, 4);
    try {
        doubled.SetAsInteger(1);
        ADD_FAILURE() << "a calculated field written in browse state";
    } catch (const EVDBException& error) {
        EXPECT_EQ(error.ErrorCode(), 10007);
    }
}

TEST_F(TableComponent, WholeValuesOfTheActiveRecord) {
    table.SetIndexFieldNames("pkey");
    table.Open();
    table.Next();  // key ...A0, score 10
    TVDBVariant value;
    table.GetFieldValue(value, 2, false);
    int32_t score = 0;
    std::memcpy(&score, value.Data(), 4);
    EXPECT_EQ(score, 10);
    table.EnterState(dsEdit);
    const int32_t changed = 77;
    TVDBVariant replacement;
    replacement.SetDataAsSignedInt32(changed);
    table.SetFieldValue(replacement, 2, true);
    EXPECT_EQ(table.FieldByName("score").AsInteger(), 77);
    TVDBVariant null;
    null.SetNull(bftSignedInt32);
    table.SetFieldValue(null, 2, false);
    EXPECT_TRUE(table.FieldByName("score").IsNull());

    ProbeTable other;
    other.SetDatabaseName("vyn");
    other.SetTableName("vyn");
    other.SetIndexName("idx_move");
    EXPECT_THROW(table.CopyFieldValue(2, false, 2, &other), EVDBException);  // closed: 10504
    other.Open();                                                            // the row whose move is null, score 20
    table.CopyFieldValue(2, false, 2, &other);
    EXPECT_EQ(table.FieldByName("score").AsInteger(), 20);
    EXPECT_EQ(database.GetRefCount(), 2);
    table.EnterState(dsBrowse);
}

TEST_F(TableComponent, ClosingTheDatabaseClosesItsTables) {
    table.Open();
    ASSERT_EQ(database.GetDataSetCount(), 1u);
    database.Close();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.Database, nullptr);
    EXPECT_EQ(database.GetDataSetCount(), 0u);
    table.Open();  // and the table opens it again
    EXPECT_TRUE(database.GetConnected());
}

TEST_F(TableComponent, WideTextIsCutToTheFieldsSizeOnItsWayIn) {
    TField wide(table, "w", ftWideString, 10, fkData);
    struct Case {
        std::u16string text, stored;
    };
    for (const Case& c : {Case{u"abcdefghijkl", u"abcdefghij"}, Case{u"abcdefghij", u"abcdefghij"}, Case{u"", u""}}) {
        std::vector<char16_t> out(16, u'#');
        table.DataConvert(wide, c.text.c_str(), out.data(), true);
        EXPECT_EQ(std::u16string(out.data()), c.stored);
    }
    std::vector<char16_t> out(16, u'#');
    table.DataConvert(wide, u"abcdefghijkl", out.data(), false);
    EXPECT_EQ(std::u16string(out.data()), u"abcdefghijkl");
}

// A table of date, time and date-time fields, one row.
class DateFields : public ::testing::Test {
protected:
    void SetUp() override {
        TVDBFieldDefs fields;
        const std::pair<const char*, TVDBAdvancedFieldType> kinds[] = {
            {"d", aftDate}, {"t", aftTime}, {"dt", aftDateTime}};
        for (const auto& [name, type] : kinds) {
            TVDBFieldDef& field = fields.AddCreated();
            field.SetName(name);
            field.SetFieldDefDataType(type, 0);
        }
        bool written = false;
        testing::WriteEngineTable(file, "dates", fields, {}, [&](const TVDBFieldDefs& defs, uint8_t* record) {
            if (written) return false;
            const TVDBDate date = DateToVDBDate(EncodeDate(2008, 12, 31));
            const TVDBTime time = TimeToVDBTime(EncodeTime(12, 0, 0, 500));
            const TVDBDateTime both = DateTimeToVDBDateTime(EncodeDate(2008, 12, 31) + EncodeTime(6, 0, 0, 0));
            std::memcpy(record + defs.GetDef(0).MemoryOffset, &date, 4);
            std::memcpy(record + defs.GetDef(1).MemoryOffset, &time, 4);
            std::memcpy(record + defs.GetDef(2).MemoryOffset, &both, 8);
            return written = true;
        });
        database.SetDatabaseName("dates");
        database.SetDatabaseFileName(file);
        table.SetDatabaseName("dates");
        table.SetTableName("dates");
    }

    ScratchFolder folder;
    std::string file = folder.File("dates.vyn");
    TVDBDatabase database;
    ProbeTable table;
};

TEST_F(DateFields, ReachTheFieldsInTheirNativeFormsAndGoBackUnchanged) {
    table.Open();
    int32_t days = 0, ms = 0;
    double stamp = 0;
    ASSERT_TRUE(table.FieldByName("d").GetData(&days));
    ASSERT_TRUE(table.FieldByName("t").GetData(&ms));
    ASSERT_TRUE(table.FieldByName("dt").GetData(&stamp));
    EXPECT_EQ(days, 733407);
    EXPECT_EQ(ms, 43200500);
    EXPECT_DOUBLE_EQ(stamp, (EncodeDate(2008, 12, 31) + 0.25 + kDateDelta) * kMillisecondsPerDay);

    const std::vector<uint8_t> before = table.ActiveRecord();
    table.EnterState(dsEdit);
    table.FieldByName("d").SetData(&days);
    table.FieldByName("t").SetData(&ms);
    table.FieldByName("dt").SetData(&stamp);
    EXPECT_EQ(table.ActiveRecord(), before);
    const int32_t nextDay = days + 1;
    table.FieldByName("d").SetData(&nextDay);
    EXPECT_NE(table.ActiveRecord(), before);
    table.EnterState(dsBrowse);
}

// The book with one field's declared type changed on disk, its storage type left alone, as in a
// damaged file: the field's value in the declared type's form does not fit the field's bytes.
class DamagedDefinition : public ::testing::Test {
protected:
    void SetUp() override { testing::NameBookComponents(database, table, file); }

    // A fresh one-row book whose field fieldNo is declared anew on disk, opened in page order.
    void OpenDamaged(int32_t fieldNo, TVDBAdvancedFieldType declared) {
        WriteVynBook(file, {{"00000000000000A0", {1, 10, 2, 3, 4, 1, 0}}});
        TVDBFieldDefs sound;
        testing::DescribeVynBook(sound);
        ASSERT_TRUE(testing::DeclareFieldOnDisk(file, "vyn", sound.GetDef(fieldNo), declared));
        table.Open();
    }

    ScratchFolder folder;
    std::string file = folder.File("damaged.vyn");
    TVDBDatabase database;
    ProbeTable table;
};

TEST_F(DamagedDefinition, AValueThatWouldNotFitTheFieldIsRefusedBothWays) {
    struct Case {
        int32_t fieldNo;
        TVDBAdvancedFieldType declared;
        std::string error;
    };
    const std::vector<Case> cases{
        // 17 bytes would be copied from the integer's 4.
        {0, aftInteger,
         "Error getting field data - FieldNo = 0, MemoryOffset = 1, MemoryDataSize = 17 - Native error: 10002"},
        // 4 bytes from a 2-byte small integer.
        {1, aftSmallint,
         "Error getting field data - FieldNo = 1, MemoryOffset = 18, MemoryDataSize = 4 - Native error: 10002"},
        // 10 bytes into 4: over the next two fields.
        {2, aftExtended,
         "Error getting field data - FieldNo = 2, MemoryOffset = 22, MemoryDataSize = 4 - Native error: 10002"},
        // 10 bytes into the last 4: past the record.
        {7, aftExtended,
         "Error getting field data - FieldNo = 7, MemoryOffset = 42, MemoryDataSize = 4 - Native error: 10002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        OpenDamaged(c.fieldNo, c.declared);
        if (HasFatalFailure()) return;
        TField& field = table.Fields(c.fieldNo);
        EXPECT_EQ(field.DataType(), VDBAdvFieldTypeToFieldType(c.declared)) << "the field takes the damaged type";
        std::vector<uint8_t> native(16, 0);
        EXPECT_EQ(ErrorMessageOf([&] { field.GetData(native.data()); }), c.error);
        EXPECT_EQ(native, std::vector<uint8_t>(16, 0)) << "nothing read";

        table.EnterState(dsEdit);
        const std::vector<uint8_t> before = table.ActiveRecord();
        const std::vector<uint8_t> value(16, 0x5A);  // wide enough for any native form
        EXPECT_EQ(ErrorMessageOf([&] { field.SetData(value.data()); }), c.error);
        EXPECT_EQ(table.ActiveRecord(), before) << "nothing written";
        EXPECT_FALSE(field.IsNull()) << "the value kept";
        // The sound fields still read and write.
        TField& draw = table.FieldByName("draw");
        EXPECT_EQ(draw.AsInteger(), 3);
        draw.SetAsInteger(33);
        EXPECT_EQ(draw.AsInteger(), 33);
        table.EnterState(dsBrowse);
        table.Close();
        database.Close();
    }
}

}  // namespace table_component_cases
}  // namespace
}  // namespace vyn
