#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine_error_matchers.h"
#include "vyn/engine/containers.h"
#include "vyn/engine/records/base_session.h"
#include "vyn/engine/records/field_manager.h"
#include "vyn/engine/records/record_buffers.h"
#include "vyn/engine/values/variant.h"

namespace vyn {
namespace {

using testing::RaisedBy;

struct FieldSpec {
    const char* name;
    TVDBAdvancedFieldType type;
    uint32_t size;
};

void Declare(TVDBBaseFieldManager& manager, const std::vector<FieldSpec>& specs) {
    int32_t id = 1;
    for (const auto& s : specs) {
        TVDBFieldDef& f = manager.FieldDefs().AddCreated();
        f.SetName(s.name);
        f.ObjectId = id++;
        f.SetFieldDefDataType(s.type, s.size);
    }
    manager.FieldDefs().RecalcFieldOffsets();
    manager.InitLastAutoIncValues();
}

void DeclareBookTable(TVDBBaseFieldManager& manager) {
    Declare(manager, {{"pkey", aftString, 16},
                      {"move", aftInteger, 0},
                      {"score", aftInteger, 0},
                      {"win", aftInteger, 0},
                      {"draw", aftInteger, 0},
                      {"lost", aftInteger, 0},
                      {"enable", aftInteger, 0},
                      {"flag", aftInteger, 0}});
}

// A new record: every null bit set, every value byte zero.
std::vector<uint8_t> NewRecord(const TVDBFieldDefs& defs) {
    std::vector<uint8_t> record(static_cast<size_t>(defs.GetMemoryRecordBufferSize()), 0);
    for (int32_t i = 0; i < defs.GetCount(); ++i) Vdbtypes::SetNullFlag(true, i, record.data());
    return record;
}

TEST(RecordLayout, BookTableOffsetsAndSizes) {
    TVDBBaseFieldManager manager;
    DeclareBookTable(manager);
    const TVDBFieldDefs& defs = manager.FieldDefs();
    const int expected[] = {1, 18, 22, 26, 30, 34, 38, 42};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(defs.GetDef(i).MemoryOffset, expected[i]) << i;
        EXPECT_EQ(defs.GetDef(i).DiskOffset, expected[i]) << i;
    }
    EXPECT_EQ(defs.GetDef(0).MemoryDataSize, 17);
    EXPECT_EQ(defs.NullBitmapSize(), 1);
    EXPECT_EQ(defs.GetMemoryRecordBufferSize(), 46);
    EXPECT_EQ(defs.GetDiskRecordBufferSize(), 46);
}

TEST(RecordLayout, EveryStorageTypeHasItsSizeAndOffset) {
    struct Row {
        TVDBAdvancedFieldType type;
        uint32_t size;
        int memory, disk;
    };
    const std::vector<Row> rows = {
        {aftChar, 5, 6, 6},     {aftString, 20, 21, 21},  {aftWideChar, 3, 8, 8}, {aftWideString, 20, 42, 42},
        {aftShortint, 0, 1, 1}, {aftSmallint, 0, 2, 2},   {aftInteger, 0, 4, 4},  {aftLargeint, 0, 8, 8},
        {aftByte, 0, 1, 1},     {aftWord, 0, 2, 2},       {aftCardinal, 0, 4, 4}, {aftSingle, 0, 4, 4},
        {aftDouble, 0, 8, 8},   {aftExtended, 0, 10, 10}, {aftDate, 0, 4, 4},     {aftTime, 0, 4, 4},
        {aftDateTime, 0, 8, 8}, {aftBlob, 0, 10, 6},      {aftMemo, 0, 10, 6},    {aftWideMemo, 0, 10, 6},
        {aftBoolean, 0, 2, 2},  {aftCurrency, 0, 8, 8},   {aftBytes, 7, 8, 8},    {aftVarBytes, 7, 8, 8},
    };
    TVDBBaseFieldManager manager;
    std::vector<FieldSpec> specs;
    std::vector<std::string> names;
    for (size_t i = 0; i < rows.size(); ++i) names.push_back("f" + std::to_string(i));
    for (size_t i = 0; i < rows.size(); ++i) specs.push_back({names[i].c_str(), rows[i].type, rows[i].size});
    Declare(manager, specs);
    const TVDBFieldDefs& defs = manager.FieldDefs();
    int memory = 3, disk = 3;  // 24 fields: three bitmap bytes
    for (size_t i = 0; i < rows.size(); ++i) {
        const TVDBFieldDef& f = defs.GetDef(static_cast<int32_t>(i));
        EXPECT_EQ(f.MemoryDataSize, rows[i].memory) << AftToStr(rows[i].type);
        EXPECT_EQ(f.DiskDataSize, rows[i].disk) << AftToStr(rows[i].type);
        EXPECT_EQ(f.MemoryOffset, memory) << AftToStr(rows[i].type);
        EXPECT_EQ(f.DiskOffset, disk) << AftToStr(rows[i].type);
        memory += rows[i].memory;
        disk += rows[i].disk;
    }
    EXPECT_EQ(defs.GetMemoryRecordBufferSize(), memory);
    EXPECT_EQ(defs.GetDiskRecordBufferSize(), disk);

    // Memory to disk and back keeps bitmap and values; BLOB slots keep their first 6 bytes.
    std::vector<uint8_t> record(static_cast<size_t>(memory));
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 13 + 1);
    std::vector<uint8_t> onDisk(static_cast<size_t>(disk)), back(static_cast<size_t>(memory));
    manager.MemRecordBufferToDiskRecordBuffer(record.data(), onDisk.data());
    manager.DiskRecordBufferToMemRecordBuffer(onDisk.data(), back.data());
    for (size_t i = 0; i < rows.size(); ++i) {
        const TVDBFieldDef& f = defs.GetDef(static_cast<int32_t>(i));
        EXPECT_EQ(0, std::memcmp(back.data() + f.MemoryOffset, record.data() + f.MemoryOffset,
                                 static_cast<size_t>(f.DiskDataSize)));
        for (int k = f.DiskDataSize; k < f.MemoryDataSize; ++k)
            EXPECT_EQ(back[static_cast<size_t>(f.MemoryOffset + k)], 0);
    }
    EXPECT_EQ(0, std::memcmp(back.data(), record.data(), 3));
}

TEST(RecordLayout, NullBitmapAndDatasetForm) {
    TVDBBaseFieldManager manager;
    Declare(manager, {{"a", aftShortint, 0}, {"b", aftString, 10}, {"c", aftCardinal, 0}, {"d", aftSingle, 0}});
    const TVDBFieldDefs& defs = manager.FieldDefs();
    std::vector<uint8_t> record = NewRecord(defs);
    const int16_t minusOne = -1;
    SetFieldData(0, defs, &minusOne, record.data());
    SetFieldData(1, defs, "", record.data());
    const uint64_t cardinal = 4294967295u;
    SetFieldData(2, defs, &cardinal, record.data());
    const double single = 1.5;
    SetFieldData(3, defs, &single, record.data());
    EXPECT_EQ(record[0], 0x02);  // only b is NULL: an empty text makes it NULL

    int16_t a = 0;
    EXPECT_TRUE(GetFieldData(0, defs, &a, record.data()));
    EXPECT_EQ(a, -1);
    char b[11];
    EXPECT_FALSE(GetFieldData(1, defs, b, record.data()));
    uint64_t c = 0;
    EXPECT_TRUE(GetFieldData(2, defs, &c, record.data()));
    EXPECT_EQ(c, 4294967295u);
    double d = 0;
    EXPECT_TRUE(GetFieldData(3, defs, &d, record.data()));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(GetFieldData(0, defs, nullptr, record.data()));

    testing::ExpectErrors({
        {"get past the count", [&] { GetFieldData(4, defs, &a, record.data()); }, 10000,
         "Invalid field number - FieldNo = 4, FieldCount = 4 - Native error: 10000"},
        {"set past the count", [&] { SetFieldData(-1, defs, &a, record.data()); }, 10004,
         "Invalid field number - FieldNo = -1, FieldCount = 4 - Native error: 10004"},
        {"get without a record", [&] { GetFieldData(0, defs, &a, nullptr); }, 10003,
         "Nil pointer occured - Native error: 10003"},
    });
}

// A definition read from a damaged file may declare a type its storage does not hold: reading
// such a field copies nothing, so the record and the destination are never overrun.
TEST(RecordLayout, AFieldWhoseDeclaredTypeItsStorageDoesNotHoldIsNotCopied) {
    struct Case {
        int32_t fieldNo;
        TVDBAdvancedFieldType declared;
        std::string message;
    };
    const std::vector<Case> cases{
        {0, aftExtended,
         "Error getting field data - FieldNo = 0, MemoryOffset = 1, MemoryDataSize = 1 - Native error: 10002"},
        {1, aftInteger,
         "Error getting field data - FieldNo = 1, MemoryOffset = 2, MemoryDataSize = 101 - Native error: 10002"},
        {2, aftLargeint,
         "Error getting field data - FieldNo = 2, MemoryOffset = 103, MemoryDataSize = 4 - Native error: 10002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TVDBBaseFieldManager manager;
        Declare(manager, {{"a", aftShortint, 0}, {"s", aftString, 100}, {"i", aftInteger, 0}});
        TVDBFieldDefs& defs = manager.FieldDefs();
        std::vector<uint8_t> record = NewRecord(defs);
        const int16_t small = 7;
        const std::string text(100, 'x');
        const int32_t number = 9;
        SetFieldData(0, defs, &small, record.data());
        SetFieldData(1, defs, text.c_str(), record.data());
        SetFieldData(2, defs, &number, record.data());
        defs.GetDef(c.fieldNo).AdvancedFieldType = c.declared;

        std::vector<uint8_t> destination(16, 0xAB);
        const auto raised = RaisedBy([&] { GetFieldData(c.fieldNo, defs, destination.data(), record.data()); });
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(*raised, (testing::RaisedError{10002, c.message}));
        EXPECT_EQ(destination, std::vector<uint8_t>(16, 0xAB)) << "nothing copied";
        EXPECT_TRUE(GetFieldData(c.fieldNo, defs, nullptr, record.data())) << "the field is not NULL";
        int64_t intact = 0;  // wide enough for either field
        EXPECT_TRUE(GetFieldData(c.fieldNo == 0 ? 2 : 0, defs, &intact, record.data()));
        EXPECT_EQ(intact, c.fieldNo == 0 ? 9 : 7) << "the other fields read as before";
    }
}

// Writing is refused the same way, before the record is touched: the declared type's form would
// write past the field (a cardinal into one byte, an extended past the record's end) or read
// past the caller's value (a 101-byte string copied from an integer).
TEST(RecordLayout, AFieldWhoseDeclaredTypeItsStorageDoesNotHoldIsNotWritten) {
    struct Case {
        int32_t fieldNo;
        TVDBAdvancedFieldType declared;
        std::string message;
    };
    const std::vector<Case> cases{
        {0, aftCardinal,
         "Error getting field data - FieldNo = 0, MemoryOffset = 1, MemoryDataSize = 1 - Native error: 10002"},
        {0, aftExtended,
         "Error getting field data - FieldNo = 0, MemoryOffset = 1, MemoryDataSize = 1 - Native error: 10002"},
        {1, aftInteger,
         "Error getting field data - FieldNo = 1, MemoryOffset = 2, MemoryDataSize = 101 - Native error: 10002"},
        {2, aftExtended,
         "Error getting field data - FieldNo = 2, MemoryOffset = 103, MemoryDataSize = 4 - Native error: 10002"},
        {2, aftLargeint,
         "Error getting field data - FieldNo = 2, MemoryOffset = 103, MemoryDataSize = 4 - Native error: 10002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TVDBBaseFieldManager manager;
        Declare(manager, {{"a", aftShortint, 0}, {"s", aftString, 100}, {"i", aftInteger, 0}});
        TVDBFieldDefs& defs = manager.FieldDefs();
        std::vector<uint8_t> record = NewRecord(defs);
        const int16_t small = 7;
        const std::string text(100, 'x');
        SetFieldData(0, defs, &small, record.data());
        SetFieldData(1, defs, text.c_str(), record.data());
        Vdbtypes::SetNullFlag(true, 2, record.data());  // the last field NULL: a refused write keeps the bit
        defs.GetDef(c.fieldNo).AdvancedFieldType = c.declared;
        const std::vector<uint8_t> before = record;

        const std::vector<uint8_t> source(16, 0x5A);  // wide enough for any declared form
        const auto raised = RaisedBy([&] { SetFieldData(c.fieldNo, defs, source.data(), record.data()); });
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(*raised, (testing::RaisedError{10002, c.message}));
        EXPECT_EQ(record, before) << "neither the null bit nor any value byte changed";

        // Making the field NULL writes no value byte, so it stays possible.
        SetFieldData(c.fieldNo, defs, nullptr, record.data());
        EXPECT_FALSE(GetFieldData(c.fieldNo, defs, nullptr, record.data()));
        EXPECT_TRUE(std::equal(record.begin() + 1, record.end(), before.begin() + 1)) << "only the bitmap changed";
    }
}

TEST(RecordLayout, EngineValuesInAndOutOfARecord) {
    TVDBBaseFieldManager manager;
    DeclareBookTable(manager);
    const TVDBFieldDefs& defs = manager.FieldDefs();
    std::vector<uint8_t> record = NewRecord(defs);
    TVDBVariant value;
    value.SetDataAsString("rnbakabnr");
    SetFieldValue(value, 0, defs, record.data(), 20192);
    TVDBVariant score;
    score.SetDataAsString("-35");  // text cast to the field's integer
    SetFieldValue(score, 2, defs, record.data(), 20192);
    TVDBVariant tooLong;
    tooLong.SetDataAsString("0123456789abcdefXYZ");
    SetFieldValue(tooLong, 0, defs, record.data(), 20192);
    TVDBVariant read;
    GetFieldValue(read, 0, defs, record.data(), 20191);
    EXPECT_EQ(read.GetDataAsString(), "0123456789abcdef");
    GetFieldValue(read, 2, defs, record.data(), 20191);
    EXPECT_EQ(read.DataType(), bftSignedInt32);
    EXPECT_EQ(read.GetDataAsSignedInt32(), -35);
    GetFieldValue(read, 1, defs, record.data(), 20191);
    EXPECT_TRUE(read.GetIsNull());
    TVDBVariant null;
    SetFieldValue(null, 0, defs, record.data(), 20192);
    EXPECT_TRUE(Vdbtypes::CheckNullFlag(0, record.data()));
    auto raised = RaisedBy([&] { GetFieldValue(read, 8, defs, record.data(), 20191); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 20191);
}

TEST(RecordLayout, StringGarbageIsClearedAndRecordsCompareUpToTerminators) {
    TVDBBaseFieldManager manager;
    Declare(manager, {{"s", aftString, 8}, {"w", aftWideString, 3}, {"n", aftInteger, 0}});
    const TVDBFieldDefs& defs = manager.FieldDefs();
    std::vector<uint8_t> a = NewRecord(defs), b = NewRecord(defs);
    a[0] = b[0] = 0x04;  // s and w hold values, n is NULL
    std::memcpy(a.data() + 1, "abc\0xyzQR", 9);
    std::memcpy(b.data() + 1, "abc\0\0\0\0\0\0", 9);
    const char16_t wide[4] = {u'h', 0, u'z', u'z'};
    std::memcpy(a.data() + 10, wide, 8);
    std::memcpy(b.data() + 10, wide, 4);
    EXPECT_TRUE(manager.CompareRecordBuffers(a.data(), b.data()));
    EXPECT_FALSE(CompareRecordBuffers(a.data(), b.data(), static_cast<int32_t>(a.size())));
    ClearStringFieldsGarbage(defs, a.data());
    EXPECT_EQ(a, b);
    b[2] = 'X';
    EXPECT_FALSE(manager.CompareRecordBuffers(a.data(), b.data()));
    EXPECT_EQ(RaisedBy([&] { CompareRecordBuffers(nullptr, b.data(), 1); })->code, 10122);
    EXPECT_EQ(RaisedBy([&] { CompareRecordBuffers(a.data(), nullptr, 1); })->code, 10123);
}

TEST(FieldManager, DefaultsAreWrittenIntoNewRecords) {
    TVDBBaseFieldManager manager;
    Declare(manager, {{"name", aftString, 5}, {"count", aftInteger, 0}, {"flag", aftBoolean, 0}, {"none", aftWord, 0}});
    TVDBFieldDefs& defs = manager.FieldDefs();
    defs.GetDef(0).DefaultValue.SetDataAsString("default text");  // longer than the field: cut
    defs.GetDef(1).DefaultValue.SetDataAsString("7");             // text default of an integer field
    defs.GetDef(2).DefaultValue.SetDataAsBoolean(true);
    TVDBBaseSession session;
    std::vector<uint8_t> record = NewRecord(defs);
    manager.ApplyDefaultValuesToRecordBuffer(session, record.data());
    EXPECT_EQ(record[0], 0x08);  // only "none" stays NULL
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 1), "defau");
    int32_t count;
    std::memcpy(&count, record.data() + defs.GetDef(1).MemoryOffset, 4);
    EXPECT_EQ(count, 7);
    uint16_t flag;
    std::memcpy(&flag, record.data() + defs.GetDef(2).MemoryOffset, 2);
    EXPECT_EQ(flag, 0xFFFF);
}

TEST(FieldManager, AutoincrementValues) {
    struct Case {
        const char* name;
        TVDBAdvancedFieldType type;
        int64_t increment, initial, minimum, maximum;
        bool cycled;
        std::vector<int64_t> expected;  // then 20160 if shorter than asked
        int asked;
    };
    const std::vector<Case> cases = {
        {"step 1", aftAutoInc, 1, 0, 0, INT64_MAX, false, {1, 2, 3}, 3},
        {"step 0 moves by 1", aftAutoInc, 0, 5, 0, INT64_MAX, false, {6, 7}, 2},
        {"cycles after 10", aftAutoInc, 4, 0, 2, 10, true, {4, 8, 2, 6, 10, 2}, 6},
        {"fails past 10", aftAutoInc, 5, 0, 0, 10, false, {5, 10}, 3},
        {"no maximum", aftAutoIncLargeint, 1, 41, 0, 0, false, {42, 43}, 2},
        {"the largest 64-bit value is a maximum", aftAutoIncLargeint, 1, INT64_MAX - 1, 0, 0, false, {INT64_MAX}, 2},
        {"a shortint stops at 127", aftAutoIncShortint, 100, 0, 0, INT64_MAX, false, {100}, 2},
        {"a byte cycles at 255", aftAutoIncByte, 200, 0, 1, INT64_MAX, true, {200, 1, 201, 1}, 4},
        {"a negative step goes down", aftAutoInc, -3, 0, 0, INT64_MAX, false, {-3, -6}, 2},
    };
    for (const auto& c : cases) {
        TVDBBaseFieldManager manager;
        Declare(manager, {{"id", c.type, 0}});
        TVDBFieldDef& f = manager.FieldDefs().GetDef(0);
        f.AutoincIncrement = c.increment;
        f.AutoincInitialValue = c.initial;
        f.AutoincMinValue = c.minimum;
        f.AutoincMaxValue = c.maximum;
        f.AutoincCycled = c.cycled;
        manager.InitLastAutoIncValues();
        std::vector<int64_t> got;
        int code = 0;
        for (int i = 0; i < c.asked; ++i) {
            auto raised = RaisedBy([&] { got.push_back(manager.GetNextAutoincVal(0)); });
            if (raised) {
                code = raised->code;
                EXPECT_EQ(raised->message, "Autoinc max value exceeded for field 'id' - Native error: 20160") << c.name;
                break;
            }
        }
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(code, static_cast<int>(got.size()) < c.asked ? 20160 : 0) << c.name;
    }
}

TEST(FieldManager, AutoincrementsFillNullFieldsAndFollowGivenValues) {
    TVDBBaseFieldManager manager;
    Declare(manager, {{"id", aftAutoInc, 0}, {"text", aftString, 4}});
    TVDBBaseSession session;
    const TVDBFieldDefs& defs = manager.FieldDefs();
    std::vector<uint8_t> record = NewRecord(defs);
    manager.ApplyAutoincsToRecordBuffer(session, record.data());
    int32_t id;
    std::memcpy(&id, record.data() + 1, 4);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(manager.GetLastAutoinc(session, 0), 1);

    std::vector<uint8_t> given = NewRecord(defs);
    Vdbtypes::SetNullFlag(false, 0, given.data());
    const int32_t hundred = 100;
    std::memcpy(given.data() + 1, &hundred, 4);
    manager.ApplyAutoincsToRecordBuffer(session, given.data());
    EXPECT_EQ(manager.GetNextAutoincVal(0), 101);
    EXPECT_EQ(session.ObjectCount(), 1u);  // one sequence value per field, the latest

    TVDBBaseSession other;
    other.MultiUser = true;
    auto raised = RaisedBy([&] { manager.GetLastAutoinc(other, 0); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message,
              "No SequenceLastValue in session for sequence 'id'. Call GetNextVal first - Native error: 30012");
    TVDBBaseSession single;
    EXPECT_EQ(manager.GetLastAutoinc(single, 0), 101);
    EXPECT_EQ(manager.GetLastAutoinc(single, 1), 0);
    EXPECT_EQ(RaisedBy([&] { manager.GetNextAutoincVal(2); })->code, 30402);
}

TEST(FieldManager, MostUpdatedBlockAndBlobFields) {
    TVDBBaseFieldManager manager;
    Declare(manager, {{"id", aftAutoInc, 0}, {"memo", aftMemo, 0}});
    manager.LastAutoincValues = {77, 0};
    std::vector<uint8_t> block(64, 0xEE);
    int32_t position = 4;
    manager.SaveMostUpdated(block.data(), 64, position);
    EXPECT_EQ(position, 4 + 4 + 16);
    TVDBBaseFieldManager loaded;
    position = 4;
    loaded.LoadMostUpdated(block.data(), 64, position);
    EXPECT_EQ(loaded.LastAutoincValues, (std::vector<int64_t>{77, 0}));
    const int32_t huge = 0x10000000;
    std::memcpy(block.data() + 4, &huge, 4);
    position = 4;
    EXPECT_EQ(RaisedBy([&] { loaded.LoadMostUpdated(block.data(), 64, position); })->code, 30394);

    EXPECT_TRUE(manager.BlobFieldsPresent());
    manager.FieldDefs().GetDef(1).BLOBBlockSize = 0;
    auto raised = RaisedBy([&] { manager.BlobFieldsPresent(); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "BLOB block size should be > 0 for field memo - Native error: 10421");
}

TEST(SessionNamedObjects, IdentityIsTheIdOrElseTheName) {
    TVDBBaseSession session;
    session.SetObject(std::make_unique<TVDBSessionNamedObjectSequenceValue>(5, 1));
    session.SetObject(std::make_unique<TVDBSessionNamedObjectSequenceValue>(5, 2));
    session.SetObject(std::make_unique<TVDBSessionNamedObject>("Cursor"));
    session.SetObject(std::make_unique<TVDBSessionNamedObject>("CURSOR"));
    EXPECT_EQ(session.ObjectCount(), 2u);
    EXPECT_EQ(static_cast<TVDBSessionNamedObjectSequenceValue*>(session.GetObjectByID(5))->Value, 2);
    EXPECT_EQ(session.GetObjectByName("cursor")->Name, "CURSOR");
    // Objects made from an id have empty names.
    EXPECT_EQ(session.GetObjectByName(""), session.GetObjectByID(5));
    session.DeleteObject(5);
    EXPECT_EQ(session.GetObjectByID(5), nullptr);
}

}  // namespace
}  // namespace vyn
