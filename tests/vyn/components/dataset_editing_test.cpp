// Editing table components on real database files: inserts, edits, deletes and whole-record
// inserts posted through the engine cursor, result codes turned into errors, BLOB streams, the
// provider's transactions and update event, and copying records between tables. What was written
// is read back from the file by the engine's own layers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "component_values.h"
#include "items_table_support.h"
#include "vyn/components/database.h"
#include "vyn/components/engine_errors.h"
#include "vyn/components/vdb_blob_stream.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/exceptions.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace dataset_editing_cases {

using testing::DatabaseErrorOf;
using testing::EngineCodeOf;
using testing::IntegerValue;
using testing::ItemRow;
using testing::ItemsFile;
using testing::ItemTableShape;
using testing::ScratchFolder;
using testing::TextValue;

class ProbeTable : public TVDBTable {
public:
    using TVDBTable::InternalAddRecord;
    using TVDBTable::InternalDelete;
    using TVDBTable::InternalPost;
    using TVDBTable::TVDBTable;
};

std::string ReadAll(TVDBStream& stream) {
    stream.Seek(0, soFromBeginning);
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    if (!bytes.empty()) stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

void WriteText(TVDBStream& stream, const std::string& text) {
    stream.Write(text.data(), static_cast<int64_t>(text.size()));
}

const std::vector<ItemRow> kThreeItems = {{1, "one", {}}, {2, "two", {}}, {3, "three", {}}};

class DataSetEditing : public ::testing::Test {
protected:
    void SetUp() override {
        database.SetName("VDBDatabase1");
        database.SetDatabaseName("shop");
        database.SetDatabaseFileName(items.Path());
        table.SetName("VDBTable1");
        Prepare(table, "items");
    }
    void TearDown() override {
        table.Close();
        other.Close();
        database.Close();
    }

    void Prepare(TVDBTable& component, const std::string& tableName) {
        component.SetDatabaseName("shop");
        component.SetTableName(tableName);
        component.SetIndexName("idx_id");
    }

    void OpenWith(const std::vector<ItemRow>& rows) {
        items.AddTable({}, rows);
        table.Open();
    }

    // Everything is closed and the file read again.
    std::vector<ItemRow> Stored(const std::string& tableName = "items") {
        table.Close();
        other.Close();
        database.Close();
        return items.Read(tableName);
    }

    int32_t Id() { return table.FieldByName("id").AsInteger(); }
    std::string Name() { return table.FieldByName("name").AsString(); }
    bool GoTo(int32_t id) {
        for (table.First(); !table.Eof(); table.Next())
            if (Id() == id) return true;
        return false;
    }

    ScratchFolder folder;
    ItemsFile items{folder.File("shop.vdb")};
    TVDBDatabase database;
    ProbeTable table;
    ProbeTable other;
};

TEST_F(DataSetEditing, InsertsEditsAndDeletesReachTheFile) {
    OpenWith(kThreeItems);
    table.Insert();
    EXPECT_EQ(table.State(), dsInsert);
    table.FieldByName("id").SetAsInteger(4);
    table.FieldByName("name").SetAsString("four");
    table.Post();
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Id(), 4) << "the posted record is shown";
    EXPECT_EQ(table.RecordCount(), 4);

    ASSERT_TRUE(GoTo(2));
    table.Edit();
    table.FieldByName("name").SetAsString("TWO");
    table.Post();
    EXPECT_EQ(Name(), "TWO");

    ASSERT_TRUE(GoTo(3));
    table.Delete();
    EXPECT_EQ(Id(), 4) << "the record after the deleted one is shown";
    EXPECT_EQ(table.RecordCount(), 3);

    EXPECT_EQ(Stored(), (std::vector<ItemRow>{{1, "one", {}}, {2, "TWO", {}}, {4, "four", {}}}));
}

TEST_F(DataSetEditing, DeletingTheLastRecordShowsTheOneBeforeAndTheLastOfAllEmptiesTheTable) {
    OpenWith({{1, "one", {}}, {2, "two", {}}});
    table.Last();
    table.Delete();
    EXPECT_EQ(Id(), 1);
    table.Delete();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(DatabaseErrorOf([&] { table.Delete(); }), "VDBTable1: Cannot perform this operation on an empty dataset");
    EXPECT_TRUE(Stored().empty());
}

TEST_F(DataSetEditing, CancelReturnsToTheStoredRecord) {
    OpenWith(kThreeItems);
    ASSERT_TRUE(GoTo(2));
    table.Edit();
    table.FieldByName("name").SetAsString("changed");
    table.Cancel();
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Name(), "two");
    EXPECT_TRUE(table.OldBuffer.empty());

    table.Insert();
    table.FieldByName("id").SetAsInteger(9);
    table.Cancel();
    EXPECT_EQ(Id(), 2) << "cancelling an insert shows the record shown before";
    EXPECT_EQ(Stored(), kThreeItems);
}

TEST_F(DataSetEditing, MovingPostsAModifiedEditAndDropsAnUntouchedOne) {
    OpenWith(kThreeItems);
    table.Edit();
    table.FieldByName("name").SetAsString("ONE");
    table.Next();
    EXPECT_EQ(table.State(), dsBrowse);
    table.Insert();
    table.Next();
    EXPECT_EQ(table.RecordCount(), 3) << "an insert with nothing set is cancelled";
    EXPECT_EQ(Stored(), (std::vector<ItemRow>{{1, "ONE", {}}, {2, "two", {}}, {3, "three", {}}}));
}

TEST_F(DataSetEditing, WholeRecordsAreInsertedAndAppendedAtOnce) {
    OpenWith(kThreeItems);
    table.InsertRecord({IntegerValue(0), TextValue("zero")});
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Id(), 0);
    table.AppendRecord({IntegerValue(7)});
    EXPECT_EQ(Id(), 7);
    EXPECT_EQ(Stored(),
              (std::vector<ItemRow>{{0, "zero", {}}, {1, "one", {}}, {2, "two", {}}, {3, "three", {}}, {7, "", {}}}));
}

TEST_F(DataSetEditing, APostOverAChangeByAnotherCursorRaisesResultCodeMinusFour) {
    OpenWith(kThreeItems);
    Prepare(other, "items");
    other.Open();
    table.Edit();
    table.FieldByName("name").SetAsString("mine");
    other.Edit();
    other.FieldByName("name").SetAsString("theirs");
    other.Post();
    try {
        table.Post();
        FAIL() << "the post went through";
    } catch (const EVDBEngineError& error) {
        EXPECT_EQ(error.ResultCode(), -4);
        EXPECT_NE(std::string(error.what()).find("record was modified by other process"), std::string::npos);
    }
    EXPECT_EQ(table.State(), dsEdit) << "a refused post leaves the edit to mend or cancel";
    table.Cancel();
    EXPECT_EQ(Name(), "theirs");
    EXPECT_EQ(Stored()[0].name, "theirs");
}

TEST_F(DataSetEditing, ADeleteOfARecordAnotherCursorDeletedRaisesMinusSeven) {
    OpenWith(kThreeItems);
    Prepare(other, "items");
    other.Open();
    other.Delete();
    try {
        table.Delete();
        FAIL() << "the delete went through";
    } catch (const EVDBEngineError& error) {
        EXPECT_EQ(error.ResultCode(), -7);
    }
}

TEST_F(DataSetEditing, ReadOnlyDatasetsRefuseEveryChange) {
    items.AddTable({}, kThreeItems);
    table.ReadOnly = true;
    table.Open();
    EXPECT_EQ(DatabaseErrorOf([&] { table.Insert(); }), "VDBTable1: Cannot modify a read-only dataset");
    EXPECT_EQ(DatabaseErrorOf([&] { table.Edit(); }), "VDBTable1: Cannot modify a read-only dataset");
    EXPECT_EQ(DatabaseErrorOf([&] { table.Delete(); }), "VDBTable1: Cannot modify a read-only dataset");
    EXPECT_EQ(EngineCodeOf([&] { table.CreateBlobStream(table.FieldByName("note"), bmWrite); }), 10107);
    EXPECT_EQ(EngineCodeOf([&] { TVDBBLOBStream stream(table.FieldByName("note"), bmReadWrite); }), 10106);
    EXPECT_EQ(EngineCodeOf([&] { table.InternalDelete(); }), 10069);
    EXPECT_EQ(Stored(), kThreeItems);
}

TEST_F(DataSetEditing, EngineLevelEditsCheckTheDatasetState) {
    OpenWith(kThreeItems);
    EXPECT_EQ(EngineCodeOf([&] { table.InternalPost(); }), 10030);
    std::vector<uint8_t> record(64);
    EXPECT_EQ(EngineCodeOf([&] { table.InternalAddRecord(record.data(), true); }), 10076);
    EXPECT_EQ(EngineCodeOf([&] { table.CreateBlobStream(table.FieldByName("note"), bmWrite); }), 10111);
    EXPECT_EQ(DatabaseErrorOf([&] { table.Post(); }), "VDBTable1: Dataset not in edit or insert mode");
    table.Close();
    EXPECT_EQ(EngineCodeOf([&] { table.InternalPost(); }), 10029);
    EXPECT_EQ(EngineCodeOf([&] { table.InternalDelete(); }), 10068);
}

TEST_F(DataSetEditing, ARequiredFieldLeftEmptyKeepsTheInsertOpen) {
    items.AddTable({"items", true, 0, "name", aftString, true}, kThreeItems);
    table.Open();
    EXPECT_TRUE(table.FieldByName("name").Required);
    table.Insert();
    table.FieldByName("id").SetAsInteger(8);
    EXPECT_EQ(DatabaseErrorOf([&] { table.Post(); }), "VDBTable1: Field 'name' must have a value");
    EXPECT_EQ(table.State(), dsInsert);
    table.FieldByName("name").SetAsString("eight");
    table.Post();
    EXPECT_EQ(Stored().back(), (ItemRow{8, "eight", {}}));
}

TEST_F(DataSetEditing, WithoutAnIndexDeletingShowsTheNextRecordInTableOrder) {
    items.AddTable({}, kThreeItems);
    table.SetIndexName("");
    table.Open();
    table.Next();
    table.Delete();
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(Stored(), (std::vector<ItemRow>{{1, "one", {}}, {3, "three", {}}}));
}

TEST_F(DataSetEditing, ClosingWhileEditingDropsTheEdit) {
    OpenWith(kThreeItems);
    table.Edit();
    table.FieldByName("name").SetAsString("lost");
    WriteText(*table.CreateBlobStream(table.FieldByName("note"), bmWrite), "lost too");
    table.Close();
    EXPECT_TRUE(table.OldBuffer.empty());
    EXPECT_EQ(Stored(), kThreeItems);
}

// ---- BLOB streams ----

TEST_F(DataSetEditing, BlobStreamsWriteReadAndReplaceAFieldsValue) {
    OpenWith(kThreeItems);
    ASSERT_TRUE(GoTo(2));
    table.Edit();
    {
        auto stream = table.CreateBlobStream(table.FieldByName("note"), bmWrite);
        WriteText(*stream, "a note of record two, long enough to be compressed: " + std::string(500, 'x'));
    }
    EXPECT_TRUE(table.GetModified()) << "the closed stream tells the dataset the field changed";
    table.Post();
    {
        auto stream = table.CreateBlobStream(table.FieldByName("note"), bmRead);
        EXPECT_EQ(ReadAll(*stream).substr(0, 22), "a note of record two, ");
    }
    table.Edit();
    {
        auto stream = table.CreateBlobStream(table.FieldByName("note"), bmWrite);
        EXPECT_EQ(stream->Size(), 0) << "a write stream starts empty";
        WriteText(*stream, "short");
    }
    table.Post();
    ASSERT_TRUE(GoTo(3));
    table.Edit();
    {
        auto stream = table.CreateBlobStream(table.FieldByName("note"), bmReadWrite);
        WriteText(*stream, "three");
        stream->SetSize(4);
    }
    table.Post();
    const std::vector<ItemRow> stored = Stored();
    EXPECT_EQ(stored[1].note, std::optional<std::string>("short"));
    EXPECT_EQ(stored[2].note, std::optional<std::string>("thre"));
    EXPECT_FALSE(stored[0].note.has_value());
}

TEST_F(DataSetEditing, ABlobWrittenIntoANewRecordIsPostedWithIt) {
    OpenWith({});
    table.Insert();
    table.FieldByName("id").SetAsInteger(5);
    {
        auto stream = table.CreateBlobStream(table.FieldByName("note"), bmWrite);
        WriteText(*stream, "fresh");
    }
    table.Post();
    table.Insert();
    table.FieldByName("id").SetAsInteger(6);
    {
        auto stream = table.CreateBlobStream(table.FieldByName("note"), bmWrite);
        WriteText(*stream, "dropped");
    }
    table.Cancel();
    EXPECT_EQ(Stored(), (std::vector<ItemRow>{{5, "", std::string("fresh")}}));
}

TEST_F(DataSetEditing, ACancelledEditKeepsTheStoredBlob) {
    OpenWith(kThreeItems);
    table.Edit();
    WriteText(*table.CreateBlobStream(table.FieldByName("note"), bmWrite), "kept");
    table.Post();
    table.Edit();
    WriteText(*table.CreateBlobStream(table.FieldByName("note"), bmWrite), "dropped");
    table.Cancel();
    EXPECT_EQ(ReadAll(*table.CreateBlobStream(table.FieldByName("note"), bmRead)), "kept");
    EXPECT_EQ(Stored()[0].note, std::optional<std::string>("kept"));
}

// ---- provider operations ----

TEST_F(DataSetEditing, ProviderTransactionsCommitOrRollBack) {
    OpenWith(kThreeItems);
    table.PSStartTransaction();
    EXPECT_TRUE(table.PSInTransaction());
    EXPECT_TRUE(table.DBFlags.test(10));
    table.InsertRecord({IntegerValue(4), TextValue("four")});
    table.PSEndTransaction(false);
    EXPECT_FALSE(table.PSInTransaction());
    EXPECT_FALSE(table.DBFlags.test(10));
    table.PSStartTransaction();
    table.InsertRecord({IntegerValue(5), TextValue("five")});
    table.PSEndTransaction(true);
    const std::vector<ItemRow> stored = Stored();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored.back(), (ItemRow{5, "five", {}}));
}

TEST_F(DataSetEditing, AFailedTransactionStartGivesItsDatabaseFlagBack) {
    OpenWith(kThreeItems);
    table.PSStartTransaction();
    EXPECT_THROW(table.PSStartTransaction(), EDatabaseError);
    table.PSEndTransaction(false);
    EXPECT_FALSE(table.DBFlags.test(10));
    EXPECT_TRUE(table.DBFlags.test(0));
}

TEST_F(DataSetEditing, TheUpdateEventAnswersWhetherItAppliedTheUpdate) {
    OpenWith(kThreeItems);
    EXPECT_FALSE(table.PSUpdateRecord(ukModify, other)) << "no handler";
    std::vector<TUpdateKind> kinds;
    table.OnUpdateRecord = [&](TDataSet& delta, TUpdateKind kind, TUpdateAction& action) {
        EXPECT_EQ(&delta, &other);
        EXPECT_EQ(action, uaFail);
        kinds.push_back(kind);
        if (kind == ukInsert) action = uaApplied;
    };
    EXPECT_TRUE(table.PSUpdateRecord(ukInsert, other));
    EXPECT_FALSE(table.PSUpdateRecord(ukDelete, other));
    EXPECT_EQ(kinds, (std::vector<TUpdateKind>{ukInsert, ukDelete}));
    EXPECT_TRUE(table.PSIsSQLBased());
    EXPECT_EQ(table.PSGetQuoteChar(), "`");
}

// ---- copying records ----

TEST_F(DataSetEditing, CopyRecordsCarriesValuesAndBlobsAndSkipsFieldsTheDestinationLacks) {
    items.AddTable({"plain", false}, {});
    items.AddTable({"notes", true}, {});
    OpenWith(kThreeItems);
    table.Edit();
    WriteText(*table.CreateBlobStream(table.FieldByName("note"), bmWrite), "first note");
    table.Post();
    ASSERT_TRUE(GoTo(2));
    Prepare(other, "notes");
    other.Open();
    std::string log;
    EXPECT_TRUE(table.CopyRecords(other, log));
    EXPECT_EQ(log, "");
    EXPECT_EQ(Id(), 2) << "the source returns to its record";
    other.Close();

    Prepare(other, "plain");
    other.Open();
    EXPECT_TRUE(table.CopyRecords(other, log));
    EXPECT_EQ(log, "") << "a field the destination lacks is passed over silently";
    EXPECT_EQ(Stored("notes"),
              (std::vector<ItemRow>{{1, "one", std::string("first note")}, {2, "two", {}}, {3, "three", {}}}));
    EXPECT_EQ(items.Read("plain"), (std::vector<ItemRow>{{1, "one", {}}, {2, "two", {}}, {3, "three", {}}}));
}

TEST_F(DataSetEditing, ARecordTheDestinationRefusesIsLoggedAndTheCopyGoesOn) {
    items.AddTable({"limited", false, 1}, {});
    OpenWith(kThreeItems);
    Prepare(other, "limited");
    other.Open();
    std::string log;
    EXPECT_FALSE(table.CopyRecords(other, log));
    const std::string second = "Error copying table \"items\". Record #2 was not imported due to error: ";
    const std::string third = "Error copying table \"items\". Record #3 was not imported due to error: ";
    EXPECT_EQ(log.rfind(second, 0), 0u) << log;
    EXPECT_NE(log.find("\r\n\r\n" + third), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - 4), "\r\n\r\n");
    EXPECT_EQ(other.State(), dsBrowse);
    EXPECT_EQ(Stored("limited"), (std::vector<ItemRow>{{1, "one", {}}}));
}

TEST_F(DataSetEditing, WithoutContinuingOnErrorsTheFirstRefusalEndsTheCopy) {
    items.AddTable({"limited", false, 1}, {});
    OpenWith(kThreeItems);
    Prepare(other, "limited");
    other.Open();
    std::string log;
    bool carryOn = true;
    try {
        table.InternalCopyRecords(table, other, log, carryOn, false, false, nullptr, 0, 100);
        FAIL() << "the copy went on";
    } catch (const EVDBEngineError& error) {
        EXPECT_EQ(error.ResultCode(), -8);
    }
    EXPECT_EQ(other.State(), dsBrowse);
    EXPECT_EQ(Stored("limited"), (std::vector<ItemRow>{{1, "one", {}}}));
}

TEST_F(DataSetEditing, AValueTheDestinationFieldCannotTakeIsLoggedAndCopiedAsNull) {
    items.AddTable({"numbers", false, 0, "name", aftInteger}, {});
    OpenWith({{1, "one", {}}, {2, "2", {}}, {3, "three", {}}});
    Prepare(other, "numbers");
    other.Open();
    std::string log;
    EXPECT_FALSE(table.CopyRecords(other, log));
    EXPECT_EQ(log,
              "Error copying table \"items\". Record #1, field 'name' was copied with Null value due to error: "
              "'one' is not a valid integer value\r\n"
              "Error copying table \"items\". Record #3, field 'name' was copied with Null value due to error: "
              "'three' is not a valid integer value\r\n");
    std::vector<std::string> names;
    for (other.First(); !other.Eof(); other.Next())
        names.push_back(other.FieldByName("name").IsNull() ? "null" : other.FieldByName("name").AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"null", "2", "null"}));
}

TEST_F(DataSetEditing, MatchingByObjectIdFollowsTheRestructureDefinitionsIntoRenamedFields) {
    items.AddTable({"renamed", true, 0, "title"}, {});
    items.AddTable({"by_name", true, 0, "title"}, {});
    OpenWith(kThreeItems);
    Prepare(other, "renamed");
    other.Open();
    std::string log;
    bool carryOn = true;
    EXPECT_TRUE(table.InternalCopyRecords(table, other, log, carryOn, true, true, nullptr, 0, 100));
    other.First();
    EXPECT_EQ(other.FieldByName("title").AsString(), "one");
    other.Close();
    Prepare(other, "by_name");
    other.Open();
    EXPECT_TRUE(table.InternalCopyRecords(table, other, log, carryOn, true, false, nullptr, 0, 100));
    other.First();
    EXPECT_TRUE(other.FieldByName("title").IsNull()) << "by name, no field takes the value";
    EXPECT_EQ(log, "");
}

TEST_F(DataSetEditing, BlobsLoseAPictureHeaderAndTurnIntoWideTextsWhenCopied) {
    items.AddTable({"notes", true}, {});
    items.AddTable({"wide", false, 0, "note", aftWideString}, {});
    OpenWith({{1, "picture", {}}, {2, "text", {}}});
    const std::string picture = "PNG bytes";
    std::string header = {1, 0, 0, 1, static_cast<char>(picture.size()), 0, 0, 0};
    table.Edit();
    WriteText(*table.CreateBlobStream(table.FieldByName("note"), bmWrite), header + picture);
    table.Post();
    table.Next();
    table.Edit();
    WriteText(*table.CreateBlobStream(table.FieldByName("note"), bmWrite), std::string("h\0i\0", 4));
    table.Post();

    Prepare(other, "notes");
    other.Open();
    std::string log;
    EXPECT_TRUE(table.CopyRecords(other, log));
    other.First();
    EXPECT_EQ(ReadAll(*other.CreateBlobStream(other.FieldByName("note"), bmRead)), picture);
    other.Close();

    Prepare(other, "wide");
    other.Open();
    EXPECT_TRUE(table.CopyRecords(other, log));
    other.Last();
    std::u16string text(21, u'\0');
    ASSERT_TRUE(other.FieldByName("note").GetData(text.data()));
    EXPECT_EQ(std::u16string(text.c_str()), u"hi");
    EXPECT_EQ(log, "");
}

class DataSetCopyProgress : public DataSetEditing {
protected:
    void SetUp() override {
        DataSetEditing::SetUp();
        std::vector<ItemRow> rows;
        for (int32_t i = 1; i <= 1000; ++i) rows.push_back({i, "item " + std::to_string(i), {}});
        items.AddTable({"copy", false}, {});
        OpenWith(rows);
        Prepare(other, "copy");
        other.Open();
    }
};

TEST_F(DataSetCopyProgress, ReportsEveryElevenRecordsOverARangeOfAHundred) {
    std::vector<int> percents;
    std::vector<int64_t> copied;
    std::string log;
    bool carryOn = true;
    const auto progress = [&](TComponent& sender, int percent, bool&) {
        EXPECT_EQ(&sender, &table);
        percents.push_back(percent);
        copied.push_back(other.RecordCount());
    };
    EXPECT_TRUE(table.InternalCopyRecords(table, other, log, carryOn, true, false, progress, 0, 100));
    ASSERT_EQ(percents.size(), 91u);
    EXPECT_EQ(copied[0], 1) << "the first report follows record 1";
    EXPECT_EQ(copied[1], 12);
    EXPECT_EQ(percents[0], 0);
    EXPECT_EQ(percents[1], 1);
    EXPECT_EQ(percents.back(), 99);
    EXPECT_EQ(other.RecordCount(), 1000);
}

TEST_F(DataSetCopyProgress, StoppingFromTheProgressEventEndsTheLogAndFails) {
    std::string log = "before\r\n";
    bool carryOn = true;
    int calls = 0;
    const auto progress = [&](TComponent&, int, bool& flag) { flag = ++calls < 2; };
    EXPECT_FALSE(table.InternalCopyRecords(table, other, log, carryOn, true, false, progress, 0, 100));
    EXPECT_EQ(log, "before\r\nTerminated by User.\r\n");
    EXPECT_EQ(other.RecordCount(), 12);
    EXPECT_EQ(Id(), 1);
}

}  // namespace dataset_editing_cases
}  // namespace
}  // namespace vyn
