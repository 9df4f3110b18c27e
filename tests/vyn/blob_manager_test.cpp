#include "vyn/engine/records/blob_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "book_database_fixture.h"
#include "engine_error_matchers.h"
#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/free_space_map.h"
#include "vyn/engine/records/disk_record_manager.h"
#include "vyn/engine/records/field_manager.h"

namespace vyn {
namespace {

using testing::BookDatabase;
using testing::ExpectErrors;
using testing::ScratchFolder;

constexpr int kPageSize = 1024;
constexpr int kDataSize = kPageSize - 40;

std::vector<uint8_t> Bytes(int64_t size, uint64_t seed) {
    platform::RandomSource random(seed);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (auto& b : bytes) b = static_cast<uint8_t>(random.between(0, 3) == 0 ? random.between(0, 255) : 'q');
    return bytes;
}

// A table of one integer and four BLOB fields, one per compression algorithm, on the pages of a
// database file.
class BlobTest : public ::testing::Test {
protected:
    BlobTest() {
        m_db.Connect();
        TVDBFieldDefs& defs = m_fields.FieldDefs();
        defs.AddCreated().SetName("id");
        defs.GetDef(0).SetFieldDefDataType(aftInteger, 0);
        for (TVDBCompressionAlgorithm algorithm : {acaNone, acaZLIB, acaBZIP, acaPPM}) {
            TVDBFieldDef& field = defs.AddCreated();
            field.SetName(std::string("b") + VDBCompressionAlgorithmNames[algorithm]);
            field.SetFieldDefDataType(aftBlob, 0);
            field.BLOBCompressionAlgorithm = algorithm;
            field.BLOBCompressionMode = 5;
            field.BLOBBlockSize = 3000;
        }
        defs.RecalcFieldOffsets();
        m_records = std::make_unique<TVDBDiskRecordManager>(Pages(), m_fields, 77);
        m_records->Init(defs.GetMemoryRecordBufferSize(), defs.GetDiskRecordBufferSize());
        m_records->CreateRecordPageIndex();
        m_owned = std::make_unique<TVDBDiskBlobManager>(Pages(), m_fields, *m_records);
        m_owned->CreateBlobPageIndex();
        Pages().ApplyChanges(-2);
    }
    ~BlobTest() override { Blobs().Close(); }
    TVDBDiskBlobManager& Blobs() { return *m_owned; }

    TVDBDiskPageManager& Pages() { return *m_db.Database().DiskPageManager(); }
    std::vector<uint8_t> NewRecord() {
        return std::vector<uint8_t>(static_cast<size_t>(m_fields.FieldDefs().GetMemoryRecordBufferSize()), 0);
    }
    TVDBBLOBDescriptor Descriptor(int32_t fieldNo) {
        const TVDBFieldDef& f = m_fields.FieldDefs().GetDef(fieldNo);
        TVDBBLOBDescriptor d;
        d.BlockSize = f.BLOBBlockSize;
        d.CompressionAlgorithm = f.BLOBCompressionAlgorithm;
        d.CompressionMode = f.BLOBCompressionMode;
        return d;
    }
    // The value goes through a compressed stream into the record's cache and is stored.
    void Store(std::vector<uint8_t>& record, int32_t fieldNo, const std::vector<uint8_t>& value) {
        TVDBMemoryStream stored;
        TVDBCompressedBLOBStream blob(stored, Descriptor(fieldNo), true, false);
        if (!value.empty()) blob.Write(value.data(), static_cast<int64_t>(value.size()));
        blob.Modified = true;
        Blobs().CopyBlobFromStreamToRecordBuffer(record.data(), fieldNo, blob, stored);
        Blobs().WriteBlob(0, record.data(), fieldNo);
        Pages().ApplyChanges(0);
    }
    std::vector<uint8_t> Load(std::vector<uint8_t>& record, int32_t fieldNo) {
        TVDBMemoryStream stored;
        TVDBBLOBDescriptor d = Descriptor(fieldNo);
        Blobs().CopyBlobFromRecordBufferToStream(0, record.data(), fieldNo, d, stored);
        Blobs().ClearBlobInRecordBuffer(record.data(), fieldNo, false);
        TVDBCompressedBLOBStream blob(stored, d, false, false);
        std::vector<uint8_t> value(static_cast<size_t>(blob.Size()));
        if (!value.empty()) blob.Read(value.data(), static_cast<int64_t>(value.size()));
        return value;
    }
    void Delete(std::vector<uint8_t>& record, int32_t fieldNo) {
        Blobs().DeleteBlob(0, record.data(), fieldNo);
        Pages().ApplyChanges(0);
    }
    TVDBPageItemID Id(const std::vector<uint8_t>& record, int32_t fieldNo) {
        return TVDBDiskBlobManager::GetBlobId(record.data(), m_fields.FieldDefs().GetDef(fieldNo).MemoryOffset);
    }
    std::set<int32_t> UsedPages() {
        std::set<int32_t> used;
        for (int32_t page = 0; page < Pages().GetPageCount(); ++page)
            if (Pages().FreeSpaceManager().GetPageUsageFromPFS(page)) used.insert(page);
        return used;
    }

    ScratchFolder m_folder;
    BookDatabase m_db{m_folder.File("blob.vdb"), kPageSize};
    TVDBBaseFieldManager m_fields;
    std::unique_ptr<TVDBDiskRecordManager> m_records;
    std::unique_ptr<TVDBDiskBlobManager> m_owned;
};

TEST_F(BlobTest, ValuesOfEverySizeAndAlgorithmAreStoredGrownShrunkAndDeletedWithoutLeakingPages) {
    const std::set<int32_t> before = UsedPages();
    const std::vector<int64_t> sizes{
        0, 1, kDataSize - 25, kDataSize - 24, 2 * kDataSize - 32, 20 * kDataSize, 3 * 1024 * 1024};
    std::vector<std::vector<uint8_t>> records;
    for (size_t s = 0; s < sizes.size(); ++s) {
        records.push_back(NewRecord());
        for (int32_t field = 1; field <= 4; ++field) {
            SCOPED_TRACE(std::to_string(sizes[s]) + " bytes in field " + std::to_string(field));
            const auto value = Bytes(sizes[s], s * 10 + static_cast<uint64_t>(field));
            Store(records[s], field, value);
            EXPECT_EQ(Load(records[s], field), value);
        }
    }
    EXPECT_EQ(Blobs().CacheCount(), 0);
    // Grown, then shrunk, in place of the old values.
    for (size_t s = 0; s < sizes.size(); ++s)
        for (int32_t field = 1; field <= 4; ++field) {
            SCOPED_TRACE(std::to_string(sizes[s]) + " bytes in field " + std::to_string(field));
            const auto grown = Bytes(sizes[s] + 5000, 99 + s);
            Store(records[s], field, grown);
            EXPECT_EQ(Load(records[s], field), grown);
            const auto shrunk = Bytes(sizes[s] / 3, 7 + s);
            Store(records[s], field, shrunk);
            EXPECT_EQ(Load(records[s], field), shrunk);
        }
    for (auto& record : records)
        for (int32_t field = 1; field <= 4; ++field) {
            Delete(record, field);
            EXPECT_EQ(Id(record, field), (TVDBPageItemID{-1, 0xFFFF}));
        }
    EXPECT_EQ(UsedPages(), before);
}

TEST_F(BlobTest, SmallAndLargeByTheStoredSize) {
    auto record = NewRecord();
    // Uncompressed field 1: the stored size is the value's size.
    Store(record, 1, Bytes(kDataSize - 25, 1));
    EXPECT_NE(Id(record, 1).ItemNo, 0xFFFF);
    const int32_t smallPage = Id(record, 1).PageNo;
    auto second = NewRecord();
    Store(second, 1, Bytes(10, 2));  // does not fit beside the first
    EXPECT_NE(Id(second, 1).PageNo, smallPage);
    auto third = NewRecord();
    Store(third, 1, Bytes(kDataSize - 24, 3));
    EXPECT_EQ(Id(third, 1).ItemNo, 0xFFFF);
    // Two data pages filled exactly: the page list starts on a third page; deleting frees all.
    const std::set<int32_t> before = UsedPages();
    auto exact = NewRecord();
    Store(exact, 1, Bytes(2 * kDataSize - 32, 4));
    std::set<int32_t> taken = UsedPages();
    EXPECT_EQ(taken.size(), before.size() + 3);
    EXPECT_EQ(Load(exact, 1), Bytes(2 * kDataSize - 32, 4));
    Delete(exact, 1);
    EXPECT_EQ(UsedPages(), before);
    // Deleting the only entry of a small page removes the page.
    const int32_t secondPage = Id(second, 1).PageNo;
    EXPECT_TRUE(Pages().FreeSpaceManager().GetPageUsageFromPFS(secondPage));
    Delete(second, 1);
    EXPECT_FALSE(Pages().FreeSpaceManager().GetPageUsageFromPFS(secondPage));
    // Storing an empty value removes the stored one.
    Store(record, 1, {});
    EXPECT_EQ(Id(record, 1), (TVDBPageItemID{-1, 0xFFFF}));
    EXPECT_TRUE(Load(record, 1).empty());
    Delete(third, 1);
}

TEST_F(BlobTest, CachesAndTheirReferences) {
    auto record = NewRecord();
    Store(record, 2, Bytes(5000, 5));
    // A reference that is no registered cache counts as none.
    const int32_t handleAt = m_fields.FieldDefs().GetDef(2).MemoryOffset + 6;
    const uint32_t stray = 4242;
    std::memcpy(record.data() + handleAt, &stray, 4);
    EXPECT_EQ(Load(record, 2), Bytes(5000, 5));
    // The direct info hands out the cache's own bytes.
    TVDBBLOBDescriptor d;
    const uint8_t* data = Blobs().GetDirectBlobInfoFromRecordBuffer(0, record.data(), 2, d);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(d.UncompressedSize, 5000);
    EXPECT_EQ(Blobs().CacheCount(), 1);
    ExpectErrors({{"cache left", [&] { Blobs().Close(); }, 20150, "Blob cache not released - Native error: 20150"}});
    Blobs().ClearBlobInRecordBuffer(record.data(), 2, false);
    EXPECT_EQ(Blobs().CacheCount(), 0);
    // A modified cache stays unless forced.
    Blobs().SetDirectBlobInfoFromRecordBuffer(0, record.data(), 2, data, d, 0);
    Blobs().ClearBlobInRecordBuffer(record.data(), 2, false);
    EXPECT_EQ(Blobs().CacheCount(), 1);
    Blobs().ClearBlobInRecordBuffer(record.data(), 2, true);
    EXPECT_EQ(Blobs().CacheCount(), 0);
    Delete(record, 2);
}

// BLOB pages written elsewhere: damaged entries and list links, and the ambiguous item 255.
TEST_F(BlobTest, DamagedPagesRaiseEngineErrors) {
    auto small = NewRecord(), large = NewRecord();
    Store(small, 1, Bytes(100, 8));
    Store(large, 1, Bytes(3 * kDataSize, 9));
    const TVDBPageItemID smallId = Id(small, 1), largeId = Id(large, 1);
    auto poke = [&](int32_t pageNo, int offset, const void* bytes, size_t n) {
        TVDBPage* page = Pages().GetPage(0, pageNo, ptTableBlob, true);
        std::memcpy(page->GetPageData() + offset, bytes, n);
        page->IsDirty = true;
        Pages().PutPage(page);
        Pages().ApplyChanges(0);
    };
    const int64_t hugeSize = 1 << 30;
    poke(largeId.PageNo, 6, &hugeSize, 8);
    poke(smallId.PageNo, 2 + 6, &hugeSize, 8);
    auto ambiguous = NewRecord();
    TVDBDiskBlobManager::SetBlobId(ambiguous.data(), m_fields.FieldDefs().GetDef(1).MemoryOffset,
                                   {largeId.PageNo, kAmbiguousBlobItem});
    ExpectErrors({{"large size", [&] { Load(large, 1); }, 30513,
                   "Corrupted BLOB page " + std::to_string(largeId.PageNo) + " - Native error: 30513"},
                  {"small entry", [&] { Load(small, 1); }, 30513,
                   "Corrupted BLOB page " + std::to_string(smallId.PageNo) + " - Native error: 30513"},
                  {"item 255", [&] { Blobs().DeleteBlob(0, ambiguous.data(), 1); }, 30514,
                   "Cannot tell whether BLOB " + std::to_string(largeId.PageNo) +
                       " 255 is small or large - Native error: 30514"}});
    EXPECT_EQ(Blobs().CacheCount(), 0);
    Pages().CancelChanges(0);
}

}  // namespace
}  // namespace vyn

namespace vyn {
namespace {

// A table with a BLOB field: values travel with their records through inserts, updates, a
// closed and reopened file and deletes; deleting the table gives every page back.
TEST(BlobTable, ValuesTravelWithTheirRecords) {
    ScratchFolder folder;
    BookDatabase db(folder.File("notes.vdb"), kPageSize);
    db.Connect();
    const auto before = [&] {
        std::set<int32_t> used;
        TVDBDiskPageManager& pages = *db.Database().DiskPageManager();
        for (int32_t page = 0; page < pages.GetPageCount(); ++page)
            if (pages.FreeSpaceManager().GetPageUsageFromPFS(page)) used.insert(page);
        return used;
    };
    const std::set<int32_t> empty = before();
    TVDBFieldDefs fields;
    fields.AddCreated().SetName("id");
    fields.GetDef(0).SetFieldDefDataType(aftInteger, 0);
    TVDBFieldDef& note = fields.AddCreated();
    note.SetName("note");
    note.SetFieldDefDataType(aftBlob, 0);
    note.BLOBCompressionAlgorithm = acaZLIB;
    note.BLOBCompressionMode = 6;
    note.BLOBBlockSize = 4000;
    TVDBIndexDefs indexes;
    indexes.AddCreated().SetName("idx_pkey");
    indexes.GetIndexDef(0).Columns = {TVDBIndexColumn{"id"}};
    db.Table().CreateTable(db.Cursor(), fields, indexes, {});
    db.Open();
    TVDBCursor& cursor = db.Cursor();
    TVDBDiskTableData& table = db.Table();
    const TVDBFieldDefs& defs = table.FieldManager()->FieldDefs();
    auto put = [&](int32_t id, const std::vector<uint8_t>& value) {
        std::memcpy(cursor.CurrentRecord.data() + defs.GetDef(0).MemoryOffset, &id, 4);
        TVDBMemoryStream stored;
        TVDBBLOBDescriptor d{4000, 0, 0, 0, acaZLIB, 6};
        TVDBCompressedBLOBStream blob(stored, d, true, false);
        if (!value.empty()) blob.Write(value.data(), static_cast<int64_t>(value.size()));
        blob.Modified = true;
        table.BlobManager()->CopyBlobFromStreamToRecordBuffer(cursor.CurrentRecord.data(), 1, blob, stored);
    };
    auto get = [&](TVDBDiskTableData& from, TVDBCursor& at) {
        TVDBMemoryStream stored;
        TVDBBLOBDescriptor d{4000, 0, 0, 0, acaZLIB, 6};
        from.BlobManager()->CopyBlobFromRecordBufferToStream(0, at.CurrentRecord.data(), 1, d, stored);
        from.BlobManager()->ClearBlobInRecordBuffer(at.CurrentRecord.data(), 1, false);
        TVDBCompressedBLOBStream blob(stored, d, false, false);
        std::vector<uint8_t> value(static_cast<size_t>(blob.Size()));
        if (!value.empty()) blob.Read(value.data(), static_cast<int64_t>(value.size()));
        return value;
    };
    for (int32_t id = 0; id < 6; ++id) {
        std::fill(cursor.CurrentRecord.begin(), cursor.CurrentRecord.end(), 0);
        put(id, Bytes(id * 1500, static_cast<uint64_t>(id)));
        ASSERT_TRUE(table.InsertRecord(cursor));
    }
    // The record of id 2 gets a longer value.
    cursor.IsBOF = true;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(table.GetRecordBuffer(cursor, grmNext), grrOK);
    cursor.OldRecordBuffer = cursor.CurrentRecord;
    put(2, Bytes(9000, 42));
    ASSERT_TRUE(table.UpdateRecord(cursor));
    db.Close();

    db.Connect();
    db.Open();
    TVDBCursor& again = db.Cursor();
    TVDBDiskTableData& reopened = db.Table();
    again.IsBOF = true;
    for (int32_t id = 0; id < 6; ++id) {
        ASSERT_EQ(reopened.GetRecordBuffer(again, grmNext), grrOK);
        EXPECT_EQ(get(reopened, again), id == 2 ? Bytes(9000, 42) : Bytes(id * 1500, static_cast<uint64_t>(id))) << id;
    }
    ASSERT_TRUE(reopened.DeleteRecord(again));
    EXPECT_EQ(reopened.BlobManager()->CacheCount(), 0);
    db.Table().CloseTable(db.Cursor());
    db.Table().DeleteTable(db.Cursor(), false);
    db.Close();
    db.Connect();
    EXPECT_EQ(before(), empty);
}

}  // namespace
}  // namespace vyn
