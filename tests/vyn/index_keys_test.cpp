#include "vyn/engine/keys/key_ref.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine_error_matchers.h"
#include "vyn/engine/containers.h"
#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/records/field_manager.h"
#include "vyn/engine/values/value_compare.h"

namespace vyn {
namespace {

using testing::RaisedBy;

// Records of a table kept by a 6-byte record identifier, as the record manager would give them.
class RecordStore : public TVDBKeyRecordSource {
public:
    bool ReadRecord(const uint8_t* id, uint8_t* memoryRecord, TVDBBaseSession*) override {
        ++reads;
        auto found = records.find(Key(id));
        if (found == records.end()) return false;
        std::memcpy(memoryRecord, found->second.data(), found->second.size());
        return true;
    }
    static std::vector<uint8_t> Id(int32_t page, uint16_t slot) {
        std::vector<uint8_t> id(6);
        std::memcpy(id.data(), &page, 4);
        std::memcpy(id.data() + 4, &slot, 2);
        return id;
    }
    static std::string Key(const uint8_t* id) { return std::string(reinterpret_cast<const char*>(id), 6); }

    std::map<std::string, std::vector<uint8_t>> records;
    int reads = 0;
};

// A table of ("name" string(50), "code" string(10), "n" integer) with an index on columns.
class KeyTable {
public:
    KeyTable(std::vector<TVDBIndexColumn> columns) {
        const std::pair<const char*, uint32_t> fields[] = {{"name", 50}, {"code", 10}, {"n", 0}};
        for (auto [name, size] : fields) {
            TVDBFieldDef& f = manager.FieldDefs().AddCreated();
            f.SetName(name);
            f.SetFieldDefDataType(size ? aftString : aftInteger, size);
        }
        manager.FieldDefs().RecalcFieldOffsets();
        index.Columns = std::move(columns);
        keys.Assign(index, &manager, &store);
        keys.ReferenceSize = 6;
    }

    std::vector<uint8_t> Record(const char* name, const char* code, const int32_t* n) const {
        std::vector<uint8_t> r(static_cast<size_t>(manager.FieldDefs().GetMemoryRecordBufferSize()), 0);
        const TVDBFieldDefs& defs = manager.FieldDefs();
        auto put = [&](int field, const void* value, size_t size) {
            if (!value) {
                Vdbtypes::SetNullFlag(true, field, r.data());
                return;
            }
            std::memcpy(r.data() + defs.GetDef(field).MemoryOffset, value, size);
        };
        put(0, name, name ? std::strlen(name) : 0);
        put(1, code, code ? std::strlen(code) : 0);
        put(2, n, 4);
        return r;
    }
    std::vector<uint8_t> ShortKey(const std::vector<uint8_t>& record) {
        std::vector<uint8_t> key(static_cast<size_t>(keys.ShortKeySize), 0xCC);
        keys.MakeShortKeyFromRecordBuffer(record.data(), key.data());
        return key;
    }

    TVDBBaseFieldManager manager;
    TVDBIndexDef index;
    RecordStore store;
    TVDBRecordKeyRef keys;
};

TEST(IndexKeys, ShortAndFullLayouts) {
    KeyTable table({{"name"}, {"code"}, {"N", kTrueByte, 0, 20}});
    const auto& parts = table.keys.Parts;
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].ShortSize, 23);  // flag, 20 bytes, two zero bytes
    EXPECT_EQ(parts[0].ShortCut, 2);
    EXPECT_EQ(parts[0].FullSize, 52);
    EXPECT_EQ(parts[1].ShortSize, 12);
    EXPECT_EQ(parts[1].ShortCut, 0);
    EXPECT_EQ(parts[1].FullSize, 12);
    EXPECT_EQ(parts[2].ShortOffset, 35);
    EXPECT_EQ(parts[2].FullOffset, 64);
    EXPECT_EQ(parts[2].FieldNo, 2);
    EXPECT_TRUE(parts[2].Descending);
    EXPECT_EQ(table.keys.ShortKeySize, 40);
    EXPECT_EQ(table.keys.FullKeySize, 69);

    const int32_t seven = 7;
    const auto record = table.Record("abcdefghijklmnopqrstuvwxyz", nullptr, &seven);
    const auto key = table.ShortKey(record);
    EXPECT_EQ(key[0], 0);
    EXPECT_EQ(std::string(key.begin() + 1, key.begin() + 21), "abcdefghijklmnopqrst");
    EXPECT_EQ(key[21], 0);
    EXPECT_EQ(key[22], 0);
    EXPECT_EQ(key[23], 1);  // code is NULL: only its flag is written
    EXPECT_EQ(key[24], 0xCC);
    EXPECT_EQ(key[35], 0);
    EXPECT_EQ(key[36], 7);
    std::vector<uint8_t> full(static_cast<size_t>(table.keys.FullKeySize));
    table.keys.MakeFullKeyFromRecordBuffer(record.data(), full.data());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(full.data()) + 1), "abcdefghijklmnopqrstuvwxyz");
}

TEST(IndexKeys, TiedPrefixesFetchTheRecordsWhenExact) {
    KeyTable table({{"name"}});
    const auto idA = RecordStore::Id(3, 1), idB = RecordStore::Id(3, 2);
    const auto recordA = table.Record("abcdefghijklmnopqrst-2", nullptr, nullptr);
    const auto recordB = table.Record("abcdefghijklmnopqrst-1", nullptr, nullptr);
    table.store.records[RecordStore::Key(idA.data())] = recordA;
    table.store.records[RecordStore::Key(idB.data())] = recordB;
    auto keyA = table.ShortKey(recordA);
    const auto keyB = table.ShortKey(recordB);
    const auto before = keyA;
    EXPECT_EQ(table.keys.CompareShortKeys(keyA.data(), keyB.data(), false, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(table.keys.CompareShortKeys(keyA.data(), keyB.data(), true, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(table.store.reads, 0);
    EXPECT_GT(table.keys.CompareShortKeys(keyA.data(), keyB.data(), true, nullptr, idA.data(), idB.data()), 0);
    EXPECT_EQ(table.store.reads, 2);
    EXPECT_EQ(keyA, before);  // the probe byte is put back
    // Without key1's record, the record last made into a short key stands for it.
    table.ShortKey(recordB);
    auto keyB2 = table.ShortKey(recordB);
    EXPECT_EQ(table.keys.CompareShortKeys(keyB2.data(), keyB.data(), true, nullptr, nullptr, idB.data()), 0);

    // A value that ends inside the prefix needs no record.
    const auto shortRecord = table.Record("abc", nullptr, nullptr);
    auto shortKey = table.ShortKey(shortRecord);
    table.store.reads = 0;
    EXPECT_EQ(table.keys.CompareShortKeys(shortKey.data(), shortKey.data(), true, nullptr, idA.data(), idA.data()), 0);
    EXPECT_LT(table.keys.CompareShortKeys(shortKey.data(), keyB.data(), true, nullptr, idA.data(), idB.data()), 0);
    EXPECT_EQ(table.store.reads, 0);

    const auto missing = RecordStore::Id(99, 0);
    auto raised = RaisedBy(
        [&] { table.keys.CompareShortKeys(keyA.data(), keyB.data(), true, nullptr, missing.data(), idB.data()); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Cannot retreive record for index - Native error: 20170");
    EXPECT_EQ(keyA, before);  // a key on a cached page stays as it was when the comparison fails
}

TEST(IndexKeys, NullsSortFirstAscendingAndLastDescending) {
    for (uint8_t descending : {uint8_t{0}, kTrueByte}) {
        KeyTable table({{"code", descending, 0, 20}});
        auto nullKey = table.ShortKey(table.Record(nullptr, nullptr, nullptr));
        const auto valueKey = table.ShortKey(table.Record(nullptr, "", nullptr));
        const int order = table.keys.CompareShortKeys(nullKey.data(), valueKey.data(), true, nullptr, nullptr, nullptr);
        EXPECT_EQ(order, descending ? 1 : -1);
    }
}

TEST(IndexKeys, PartialComparisonMatchesAPrefix) {
    KeyTable table({{"code"}});
    const auto probe = table.Record(nullptr, "ab", nullptr);
    auto probeKey = table.ShortKey(probe);
    const auto longer = table.ShortKey(table.Record(nullptr, "abc", nullptr));
    EXPECT_LT(table.keys.CompareShortKeys(probeKey.data(), longer.data(), true, nullptr, nullptr, nullptr), 0);
    table.keys.SetPartialCompare(probe.data(), true);
    EXPECT_EQ(table.keys.PartialLengths[0], 2);
    EXPECT_EQ(table.keys.CompareShortKeys(probeKey.data(), longer.data(), true, nullptr, nullptr, nullptr), 0);
    table.keys.SetPartialCompare(probe.data(), false);
    EXPECT_EQ(table.keys.PartialLengths[0], -1);
}

// A damaged row's text may fill its field without a terminator: the comparison must stop at the
// end of the key's part, whatever the bytes behind it in memory.
TEST(IndexKeys, ATextWithoutTerminatorIsReadOnlyToItsPartsEnd) {
    KeyTable table({{"code"}});
    const auto record = table.Record(nullptr, "ABCDEFGHIJK", nullptr);  // all 11 bytes of the value
    auto inBuffer = [&](uint8_t behind, bool full) {
        const int32_t size = full ? table.keys.FullKeySize : table.keys.ShortKeySize;
        std::vector<uint8_t> buffer(static_cast<size_t>(size) + 8, behind);
        if (full)
            table.keys.MakeFullKeyFromRecordBuffer(record.data(), buffer.data());
        else
            table.keys.MakeShortKeyFromRecordBuffer(record.data(), buffer.data());
        return buffer;
    };
    for (const bool partial : {false, true}) {
        table.keys.SetPartialCompare(record.data(), partial);
        const auto shortX = inBuffer('X', false), shortY = inBuffer('Y', false);
        EXPECT_EQ(table.keys.CompareShortKeys(shortX.data(), shortY.data(), true, nullptr, nullptr, nullptr), 0);
        const auto fullX = inBuffer('X', true), fullY = inBuffer('Y', true);
        EXPECT_EQ(table.keys.CompareFullKeys(fullX.data(), fullY.data()), 0);
    }
}

TEST(IndexKeys, ReferencesAndPageKeys) {
    const auto a = RecordStore::Id(-1, 9), b = RecordStore::Id(0, 0), c = RecordStore::Id(0, 65535);
    EXPECT_LT(TVDBBTreeKeyRef::CompareReferences(a.data(), b.data(), 6), 0);
    EXPECT_LT(TVDBBTreeKeyRef::CompareReferences(b.data(), c.data(), 6), 0);
    EXPECT_EQ(TVDBBTreeKeyRef::CompareReferences(c.data(), c.data(), 6), 0);
    const uint8_t x[2] = {0x01, 0xFF}, y[2] = {0x02, 0x00};
    EXPECT_LT(TVDBBTreeKeyRef::CompareReferences(x, y, 2), 0);

    TVDBPageKeyRef pages;
    EXPECT_EQ(pages.ShortKeySize, 4);
    EXPECT_EQ(pages.ReferenceSize, 2);
    int32_t p1 = -5, p2 = 3;
    EXPECT_LT(pages.CompareShortKeys(reinterpret_cast<uint8_t*>(&p1), reinterpret_cast<const uint8_t*>(&p2), true,
                                     nullptr, nullptr, nullptr),
              0);
    EXPECT_GT(pages.CompareFullKeys(reinterpret_cast<uint8_t*>(&p2), reinterpret_cast<const uint8_t*>(&p1)), 0);
}

TEST(IndexKeys, BuildingErrors) {
    TVDBBaseFieldManager manager;
    TVDBFieldDef& memo = manager.FieldDefs().AddCreated();
    memo.SetName("memo");
    memo.SetFieldDefDataType(aftMemo, 0);
    manager.FieldDefs().RecalcFieldOffsets();
    TVDBIndexDef index;
    index.Columns = {{"missing"}};
    TVDBRecordKeyRef keys;
    testing::ExpectErrors({
        {"no field manager", [&] { keys.Assign(index, nullptr); }, 20044, "Pointer is nil - Native error: 20044"},
        {"no such field", [&] { keys.Assign(index, &manager); }, 20043,
         "Cannot find index field 'missing' - Native error: 20043"},
    });
    index.Columns = {{"MEMO"}};
    auto raised = RaisedBy([&] { keys.Assign(index, &manager); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 20295);
}

// Key order equals value order: the values of each column compared in turn, NULL first,
// descending columns reversed, over random rows with long shared prefixes.
TEST(IndexKeys, KeyOrderEqualsValueOrderOnRandomRows) {
    KeyTable table({{"name"}, {"n", kTrueByte, 0, 20}, {"code", 0, kTrueByte, 4}});
    std::mt19937 random(26);
    struct Row {
        std::vector<uint8_t> id, record;
    };
    std::vector<Row> rows;
    const std::string shared = "rnbakabnr/9/1c5c1/p1";  // 20 characters: the stored prefix
    for (uint16_t i = 0; i < 120; ++i) {
        std::string name = random() % 4 ? shared : "";
        for (int k = static_cast<int>(random() % 6); k > 0; --k) name += "abAB-9"[random() % 6];
        std::string code;
        for (int k = static_cast<int>(random() % 8); k > 0; --k) code += "xyXY"[random() % 4];
        const int32_t n = static_cast<int32_t>(random() % 5) - 2;
        const bool nameNull = random() % 10 == 0, nNull = random() % 10 == 0;
        Row row{RecordStore::Id(1 + i / 7, i % 7),
                table.Record(nameNull ? nullptr : name.c_str(), code.c_str(), nNull ? nullptr : &n)};
        if (code.empty()) Vdbtypes::SetNullFlag(true, 1, row.record.data());
        table.store.records[RecordStore::Key(row.id.data())] = row.record;
        rows.push_back(std::move(row));
    }
    const TVDBFieldDefs& defs = table.manager.FieldDefs();
    auto valueOrder = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        for (const TVDBKeyPart& part : table.keys.Parts) {
            const TVDBFieldDef& f = defs.GetDef(part.FieldNo);
            int r =
                CompareValueBuffersForOrder(a.data() + f.MemoryOffset, b.data() + f.MemoryOffset, f.BaseFieldType,
                                            f.BaseFieldType, Vdbtypes::CheckNullFlag(part.FieldNo, a.data()),
                                            Vdbtypes::CheckNullFlag(part.FieldNo, b.data()), -1, part.CaseInsensitive);
            if (part.Descending) r = -r;
            if (r != 0) return r;
        }
        return 0;
    };
    for (const Row& a : rows) {
        for (const Row& b : rows) {
            auto keyA = table.ShortKey(a.record);
            const auto keyB = table.ShortKey(b.record);
            const int byKey =
                table.keys.CompareShortKeys(keyA.data(), keyB.data(), true, nullptr, a.id.data(), b.id.data());
            const int expected = valueOrder(a.record, b.record);
            ASSERT_EQ((byKey > 0) - (byKey < 0), expected);
        }
    }
}

}  // namespace
}  // namespace vyn
