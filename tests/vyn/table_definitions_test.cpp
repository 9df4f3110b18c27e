#include "table_definitions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_error_matchers.h"
#include "metadata_fixture.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/streams.h"

namespace vyn {
namespace {

using fixture::MetadataBytes;
using testing::RaisedBy;

std::vector<uint8_t> Content(TVDBMemoryStream& stream) {
    return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
}

void Fill(TVDBMemoryStream& stream, const std::vector<uint8_t>& bytes) {
    stream.SetSize(0);
    if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
}

TEST(BookTableMetadata, LoadsWhatTheFormatLaysOut) {
    TVDBMemoryStream stream;
    Fill(stream, fixture::BookTableMetadata().bytes());
    TVDBTableDefinitions defs;
    defs.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), stream.Size());

    ASSERT_EQ(defs.Fields.GetCount(), 8);
    const TVDBFieldDef& pkey = defs.Fields.GetDef(0);
    EXPECT_EQ(pkey.Name(), "pkey");
    EXPECT_EQ(pkey.BaseFieldType, bftVarchar);
    EXPECT_EQ(pkey.AdvancedFieldType, aftString);
    EXPECT_EQ(pkey.Size, 16u);
    EXPECT_TRUE(pkey.DefaultValue.GetIsNull());
    EXPECT_EQ(pkey.DefaultValue.DataType(), bftVarchar);
    EXPECT_EQ(defs.Fields.GetFieldDefByName("SCORE"), &defs.Fields.GetDef(2));

    ASSERT_EQ(defs.Indexes.GetCount(), 1);
    const TVDBIndexDef& index = defs.Indexes.GetIndexDef(0);
    EXPECT_EQ(index.Name(), "idx_open");
    EXPECT_EQ(index.ObjectId, 9);
    EXPECT_EQ(index.RootPageNo, 5);
    ASSERT_EQ(index.GetColumnCount(), 1);
    EXPECT_EQ(index.GetIndexColumn(0).FieldName, "pkey");
    EXPECT_FALSE(index.GetIndexColumn(0).Descending);
    EXPECT_FALSE(index.GetIndexColumn(0).CaseInsensitive);
    EXPECT_EQ(index.GetIndexColumn(0).MaxIndexedSize, 20);
    EXPECT_FALSE(index.Unique || index.Primary);

    ASSERT_EQ(defs.Constraints.GetCount(), 1);
    const auto& notNull = defs.Constraints.GetDef(0);
    EXPECT_EQ(notNull.ConstraintType, ctNotNull);
    EXPECT_EQ(notNull.Target.Name, "pkey");
    EXPECT_EQ(notNull.Target.Id, 1);
    EXPECT_EQ(notNull.Table.Name, "book");
}

TEST(BookTableMetadata, SavingWhatWasLoadedGivesTheSameBytes) {
    const std::vector<uint8_t> bytes = fixture::BookTableMetadata().bytes();
    TVDBMemoryStream in, out;
    Fill(in, bytes);
    TVDBTableDefinitions defs;
    defs.LoadFromStream(in);
    defs.SaveToStream(out);
    EXPECT_EQ(Content(out), bytes);
}

TEST(BookTableMetadata, OurDefinitionsWriteTheFormatsBytes) {
    // The table as the converter's form declares it, built through the engine's own operations.
    TVDBTableDefinitions defs;
    const char* names[] = {"pkey", "move", "score", "win", "draw", "lost", "enable", "flag"};
    for (int i = 0; i < 8; ++i) {
        TVDBFieldDef& f = defs.Fields.AddCreated();
        f.SetName(names[i]);
        f.ObjectId = i + 1;
        if (i == 0)
            f.SetFieldDefDataType(aftString, 16);
        else
            f.SetFieldDefDataType(aftInteger, 0);
        f.DefaultValue.Clear(f.BaseFieldType);
    }
    TVDBIndexDef& index = defs.Indexes.AddCreated();
    index.SetName("idx_open");
    index.ObjectId = 9;
    index.RootPageNo = 5;
    index.AssignByNames({"pkey"}, {"ASC"}, {"CASE"});
    auto& notNull = defs.Constraints.AddNotNull();
    notNull.SetName("NOT_NULL_book_pkey");
    notNull.ObjectId = 10;
    notNull.SetNames("pkey", "book", "");
    notNull.Table.Id = 0;
    notNull.Target.Id = 1;
    TVDBMemoryStream out;
    defs.SaveToStream(out);
    EXPECT_EQ(Content(out), fixture::BookTableMetadata().bytes());
}

TEST(BookTableMetadata, EveryCutRaisesTheCodeOfTheItemBeingRead) {
    const MetadataBytes metadata = fixture::BookTableMetadata();
    const std::vector<uint8_t>& bytes = metadata.bytes();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        TVDBMemoryStream stream;
        Fill(stream, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        TVDBTableDefinitions defs;
        auto raised = RaisedBy([&] { defs.LoadFromStream(stream); });
        ASSERT_TRUE(raised) << "cut at " << cut;
        EXPECT_EQ(raised->code, metadata.CodeWhenCutAt(cut)) << "cut at " << cut << ": " << raised->message;
    }
}

TEST(BookTableMetadata, WhatWasReadBeforeACutStaysInTheList) {
    const std::vector<uint8_t> bytes = fixture::BookTableMetadata().bytes();
    // Cut inside the constraint list: fields and indexes are complete.
    TVDBMemoryStream stream;
    Fill(stream, std::vector<uint8_t>(bytes.begin(), bytes.end() - 3));
    TVDBTableDefinitions defs;
    EXPECT_TRUE(RaisedBy([&] { defs.LoadFromStream(stream); }));
    EXPECT_EQ(defs.Fields.GetCount(), 8);
    EXPECT_EQ(defs.Indexes.GetCount(), 1);
}

// Counts and lengths the stream cannot hold are refused before anything is reserved.
TEST(DefinitionStreams, OversizedCountsAndLengthsAreRefusedWithoutReserving) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int code;
    };
    auto withCount = [](int32_t count) {
        MetadataBytes m;
        m.I32(count, 0);
        return m.bytes();
    };
    MetadataBytes hugeDefault;
    hugeDefault.I32(1, 0);
    hugeDefault.Base("f", 1);
    hugeDefault.U8(3, 0);
    hugeDefault.U8(2, 0);
    hugeDefault.U32(10, 0);
    for (int i = 0; i < 4; ++i) hugeDefault.I64(0, 0);
    hugeDefault.U8(0, 0);
    hugeDefault.U8(3, 0);
    hugeDefault.U8(0, 0);
    hugeDefault.I32(0x7FFFFFF0, 0);
    MetadataBytes hugeColumns;
    hugeColumns.I32(0, 0);  // no fields
    hugeColumns.I32(1, 0);
    hugeColumns.Base("i", 1);
    hugeColumns.U8(0, 0);
    hugeColumns.U8(0, 0);
    hugeColumns.U8(0, 0);
    hugeColumns.I32(0x40000000, 0);
    hugeColumns.I32(-1, 0);
    MetadataBytes hugeKey;
    hugeKey.I32(0, 0);
    hugeKey.I32(0, 0);
    hugeKey.I32(1, 0);
    hugeKey.UniqueDef(2, "u", 1, {"", -1}, {"t", 0}, {"i", 2}, {});
    std::vector<uint8_t> keyBytes = hugeKey.bytes();
    std::memset(keyBytes.data() + keyBytes.size() - 4, 0x7F, 4);
    const std::vector<Case> cases = {
        {"field count", withCount(0x7FFFFFFF), 10159},
        {"negative field count", withCount(-5), 10159},
        {"default value size", hugeDefault.bytes(), 10185},
        {"column count", hugeColumns.bytes(), 10352},
        {"key column count", keyBytes, 30309},
    };
    for (const auto& c : cases) {
        TVDBMemoryStream stream;
        Fill(stream, c.bytes);
        MemoryManager.ResetPeakAllocatedSize();
        const uint64_t before = MemoryManager.PeakAllocatedSize();
        TVDBTableDefinitions defs;
        auto raised = RaisedBy([&] { defs.LoadFromStream(stream); });
        ASSERT_TRUE(raised) << c.name;
        EXPECT_EQ(raised->code, c.code) << c.name << ": " << raised->message;
        EXPECT_LT(MemoryManager.PeakAllocatedSize() - before, 4096u) << c.name;
    }
}

TEST(DefinitionStreams, StoredNameLengthsMustAgreeAndConstraintKindsBeKnown) {
    MetadataBytes good;
    good.I32(0, 0);
    good.I32(0, 0);
    good.I32(1, 0);
    good.NotNullDef("n", 1, {"", -1}, {"t", 0}, {"f", 1});
    std::vector<uint8_t> disagreeing = good.bytes();
    // The first name slot's L byte says 3 while its own length byte says 0.
    const size_t firstSlot = 4 + 4 + 4 + 1 + 1 + 1 + 4 + 12;
    ASSERT_EQ(disagreeing[firstSlot], 1);
    disagreeing[firstSlot] = 3;
    std::vector<uint8_t> foreignKey = good.bytes();
    foreignKey[12] = 1;  // ctFK
    for (const auto& [bytes, code] : {std::pair{disagreeing, 30394}, std::pair{foreignKey, 30316}}) {
        TVDBMemoryStream stream;
        Fill(stream, bytes);
        TVDBTableDefinitions defs;
        auto raised = RaisedBy([&] { defs.LoadFromStream(stream); });
        ASSERT_TRUE(raised);
        EXPECT_EQ(raised->code, code) << raised->message;
    }
}

TEST(DefinitionStreams, EveryConstraintKindAndABlobFieldRoundTrip) {
    MetadataBytes m;
    m.Count(2, 10159, fixture::kSmallestFieldDefBytes);
    m.FieldDef({"memo", 1, /*bftClob*/ 19, /*aftMemo*/ 33, 0, true, /*acaZLIB*/ 1, 6, 4096});
    m.FieldDef(
        {"n", 2, /*bftSignedInt32*/ 7, /*aftAutoInc*/ 12, 0, false, 0, 0, 102400, 2, 100, 5, 1000, 1, {0x2A, 0, 0, 0}});
    m.Count(2, 10159, fixture::kSmallestIndexDefBytes);
    m.IndexDef("by_n", 3, 0xFF, 0xFF, -1, {{"n", 0xFF, 0x01, 4}});
    m.IndexDef("by_memo_n", 4, 0, 0, 7, {{"n"}, {"memo", 0, 0xFF, 20}});
    m.Count(4, 10159, fixture::kSmallestConstraintBytes);
    m.NotNullDef("nn", 5, {"", -1}, {"t", 0}, {"n", 2});
    m.UniqueDef(0, "pk", 6, {"first", 7}, {"t", 0}, {"by_n", 3}, {{"n", 2}});
    m.UniqueDef(2, "uq", 8, {"", -1}, {"t", 0}, {"by_memo_n", 4}, {{"n", 2}, {"memo", 1}});
    // A check constraint: base, ids, names, then its two bounds in the value's stream form.
    m.U8(4, 10220);
    m.Base("ck", 9);
    m.I32(-1, 10230);
    m.I32(0, 10231);
    m.I32(2, 10232);
    m.U8(1, 10233);
    m.U8(0, 10234);
    m.U8(2, 10235);
    m.U8(1, 10236);
    m.Text("t", 10236);
    m.U8(2, 10237);
    m.U8(1, 10238);
    m.Text("n", 10238);
    m.Value(7, {1, 0, 0, 0});
    m.NullValue(7);

    TVDBMemoryStream in, out;
    Fill(in, m.bytes());
    TVDBTableDefinitions defs;
    defs.LoadFromStream(in);
    const TVDBFieldDef& memo = defs.Fields.GetDef(0);
    EXPECT_EQ(memo.BLOBCompressionAlgorithm, acaZLIB);
    EXPECT_EQ(memo.BLOBBlockSize, 4096);
    EXPECT_EQ(memo.MemoryDataSize, 10);
    EXPECT_EQ(memo.DiskDataSize, 6);
    const TVDBFieldDef& n = defs.Fields.GetDef(1);
    EXPECT_EQ(n.DefaultValue.GetDataAsSignedInt32(), 42);
    EXPECT_EQ(n.AutoincMaxValue, 1000);
    EXPECT_EQ(n.MemoryOffset, 11);  // one bitmap byte, then the memo's 10 bytes
    EXPECT_EQ(n.DiskOffset, 7);
    EXPECT_EQ(defs.Constraints.GetDef(1).ConstraintType, ctPK);
    EXPECT_EQ(dynamic_cast<const TVDBConstraintDefUnique&>(defs.Constraints.GetDef(2)).KeyColumns.size(), 2u);
    const auto& check = dynamic_cast<const TVDBConstraintDefCheck&>(defs.Constraints.GetDef(3));
    EXPECT_EQ(check.CheckMinValue.GetDataAsSignedInt32(), 1);
    EXPECT_TRUE(check.CheckMaxValue.GetIsNull());
    defs.SaveToStream(out);
    EXPECT_EQ(Content(out), m.bytes());

    // Copies keep every kind and every byte.
    TVDBTableDefinitions copy;
    copy.Fields.Assign(defs.Fields);
    copy.Indexes.Assign(defs.Indexes);
    copy.Constraints.Assign(defs.Constraints);
    TVDBMemoryStream copied;
    copy.SaveToStream(copied);
    EXPECT_EQ(Content(copied), m.bytes());
}

TEST(DefinitionStreams, ABlobFieldStreamIsSixBytesLongerThanAPlainOne) {
    auto saved = [](TVDBAdvancedFieldType type) {
        TVDBFieldDefs defs;
        TVDBFieldDef& f = defs.AddCreated();
        f.SetName("f");
        f.SetFieldDefDataType(type, 0);
        TVDBMemoryStream out;
        defs.SaveToStream(out);
        return out.Size();
    };
    EXPECT_EQ(saved(aftMemo) - saved(aftInteger), 6);
}

TEST(DefinitionLists, AssignRefusesDuplicateNamesAndTheBaseListMakesNoDefinitions) {
    TVDBFieldDefs source;
    source.AddCreated().SetName("a");
    source.AddCreated().SetName("A");
    for (auto& f : {&source.GetDef(0), &source.GetDef(1)}) f->SetFieldDefDataType(aftInteger, 0);
    TVDBFieldDefs target;
    auto raised = RaisedBy([&] { target.Assign(source); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(*raised, (testing::RaisedError{10424, "Duplicate field name A - Native error: 10424"}));

    class PlainDefs : public TVDBMetaObjectDefs {
        void LoadFromStream(TVDBStream&) override {}
        void SaveToStream(TVDBStream&) const override {}
    } plain;
    raised = RaisedBy([&] { plain.InternalAddCreated(); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30339);
    EXPECT_EQ(raised->message,
              "The method 'InternalAddCreated' not overrided in class 'TVDBMetaObjectDefs' - Native error: 30339");
}

TEST(FieldDefinitions, TypesSizesAndErrors) {
    TVDBFieldDef f;
    f.SetFieldDefDataType(bftDouble, 0);
    EXPECT_EQ(f.AdvancedFieldType, aftDouble);
    f.SetFieldDefDataType(aftWideString, 20);
    EXPECT_EQ(f.BaseFieldType, bftWideVarchar);
    EXPECT_EQ(f.MemoryDataSize, 42);
    EXPECT_EQ(f.DiskDataSize, 42);
    testing::ExpectErrors({
        {"declared type without storage", [&] { f.SetFieldDefDataType(aftUnknown, 0); }, 30007,
         "Unsupported data type 'Unknown' - Native error: 30007"},
        {"storage type without declared type", [&] { f.SetFieldDefDataType(bftBFile, 0); }, 30008,
         "Unsupported data type 'Unknown' - Native error: 30008"},
        {"a size that leaves 32 bits", [&] { f.SetFieldDefDataType(aftWideString, 0xFFFFFFF0u); }, 30391,
         "Integer overflow: data size - Native error: 30391"},
    });
}

TEST(FieldDefinitions, OffsetsFollowTheNullBitmap) {
    struct Case {
        int fields;
        int firstOffset;
    };
    for (auto [count, first] : {Case{8, 1}, Case{9, 2}, Case{0, 0}}) {
        TVDBFieldDefs defs;
        for (int i = 0; i < count; ++i) defs.AddCreated().SetFieldDefDataType(aftByte, 0);
        defs.RecalcFieldOffsets();
        EXPECT_EQ(defs.NullBitmapSize(), first) << count;
        if (count) {
            EXPECT_EQ(defs.GetDef(0).MemoryOffset, first);
        }
        EXPECT_EQ(defs.GetMemoryRecordBufferSize(), first + count);
    }
    TVDBFieldDefs huge;
    for (int i = 0; i < 3; ++i) huge.AddCreated().SetFieldDefDataType(aftString, 0x7FFFFFF0u);
    auto raised = RaisedBy([&] { huge.RecalcFieldOffsets(); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30391);
}

TEST(IndexDefinitions, FindIndexServesLeadingColumnsByOrderAndCase) {
    TVDBFieldDefs fields;
    fields.AddCreated().SetName("a");
    fields.GetDef(0).SetFieldDefDataType(aftString, 10);
    fields.AddCreated().SetName("b");
    fields.GetDef(1).SetFieldDefDataType(aftInteger, 0);
    TVDBIndexDefs indexes;
    auto add = [&](const char* name, int32_t id, std::vector<std::string> cols, std::vector<std::string> orders,
                   std::vector<std::string> cases) -> TVDBIndexDef& {
        TVDBIndexDef& d = indexes.AddCreated();
        d.SetName(name);
        d.ObjectId = id;
        d.AssignByNames(cols, orders, cases);
        return d;
    };
    add("a_asc", 1, {"a"}, {"ASC"}, {"CASE"});
    add("ab", 2, {"a", "b"}, {"ASC", "DESC"}, {"CASE", "NO_CASE"});
    add("b_nocase", 3, {"b"}, {""}, {"NO_CASE"});
    TVDBIndexDef& temp = add("temp", 4, {"b"}, {"DESC"}, {""});
    temp.Temporary = true;
    temp.OwnerSessionId = 3;
    using Names = std::vector<std::string>;
    struct Case {
        Names names, orders, cases;
        int32_t session;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {{"A"}, {"ASC"}, {""}, 0, 1},
        {{"a"}, {""}, {""}, 0, 1},
        {{"a"}, {"DESC"}, {""}, 0, -1},
        {{"a", "b"}, {"", "DESC"}, {"", ""}, 0, 2},
        {{"a", "b"}, {"", "ASC"}, {"", ""}, 0, -1},
        {{"b"}, {""}, {"NO_CASE"}, 0, 3},
        {{"b"}, {"DESC"}, {""}, 3, 4},
        {{"b"}, {"DESC"}, {""}, 4, -1},
        {{"a"}, {""}, {"NO_CASE"}, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(indexes.FindIndex(&c.names, &c.orders, &c.cases, c.session, fields), c.expected)
            << c.names[0] << " " << c.orders[0] << " " << c.cases[0] << " session " << c.session;

    TVDBMemoryStream out;
    indexes.SaveToStream(out);
    out.SetPosition(0);
    TVDBIndexDefs loaded;
    loaded.LoadFromStream(out);
    EXPECT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded.GetIndexDefByName("TEMP"), nullptr);

    Names one{"a"}, two{"a", "b"};
    testing::ExpectErrors({
        {"no names", [&] { indexes.FindIndex(nullptr, &one, &one, 0, fields); }, 10389,
         "Nil pointer occured - Native error: 10389"},
        {"orders differ", [&] { indexes.FindIndex(&one, &two, &one, 0, fields); }, 10276,
         "Error - different lists length. L1 = 1, L2 = 2 - Native error: 10276"},
        {"cases differ", [&] { indexes.FindIndex(&one, &one, &two, 0, fields); }, 10277,
         "Error - different lists length. L1 = 1, L2 = 2 - Native error: 10277"},
        {"assign by names",
         [&] {
             TVDBIndexDef d;
             d.AssignByNames(one, two, one);
         },
         10278, "Error - different lists length. L1 = 1, L2 = 2 - Native error: 10278"},
    });
}

}  // namespace
}  // namespace vyn
