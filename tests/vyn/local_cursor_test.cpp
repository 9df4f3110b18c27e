#include "vyn/engine/tables/local_cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "book_database_fixture.h"
#include "engine_error_matchers.h"
#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/free_space_map.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace local_cursor_cases {

using testing::BookDatabase;
using testing::CountingClock;
using testing::ExpectErrors;
using testing::ScratchFolder;

constexpr int kPageSize = 1024;

std::vector<uint8_t> Bytes(int64_t size, uint64_t seed) {
    platform::RandomSource random(seed);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (auto& b : bytes) b = static_cast<uint8_t>(random.between(0, 3) == 0 ? random.between(0, 255) : 'q');
    return bytes;
}

// A table "book" of an integer "id" (indexed) and a BLOB "note" stored with one algorithm, read
// and written through a local cursor of a session of its own.
class CursorBlobs {
public:
    CursorBlobs(const std::string& path, TVDBCompressionAlgorithm algorithm, bool create = true, bool multiUser = false)
        : m_database(path, m_clock, m_random) {
        if (create) {
            BookDatabase creator(path, kPageSize);
            creator.Connect();
            TVDBFieldDefs fields;
            fields.AddCreated().SetName("id");
            fields.GetDef(0).SetFieldDefDataType(aftInteger, 0);
            TVDBFieldDef& note = fields.AddCreated();
            note.SetName("note");
            note.SetFieldDefDataType(aftBlob, 0);
            note.BLOBCompressionAlgorithm = algorithm;
            note.BLOBCompressionMode = algorithm == acaNone ? 0 : 6;
            note.BLOBBlockSize = 30000;
            TVDBIndexDefs indexes;
            indexes.AddCreated().SetName("idx_id");
            indexes.GetIndexDef(0).Columns = {TVDBIndexColumn{"id"}};
            TVDBConstraintDefs constraints;
            TVDBConstraintDefCheck& check = constraints.AddCheck();
            check.SetName("id_at_most_100");
            check.SetNames("id", "", "");
            const int32_t hundred = 100;
            check.CheckMaxValue.SetData(&hundred, 4, bftSignedInt32, true);
            creator.Table().CreateTable(creator.Cursor(), fields, indexes, constraints);
        }
        m_session.MultiUser = multiUser;
        m_database.ConnectSession(m_session);
        Cursor.Session = &m_session;
        Cursor.TableName = "book";
        Cursor.IndexName = "idx_id";
        Cursor.OpenTableByFieldDefs();
    }
    ~CursorBlobs() {
        Cursor.CloseTable();
        m_database.DisconnectSession(m_session);
    }

    TVDBDiskTableData& Table() { return *Cursor.TableData(); }
    int32_t Id() {
        int32_t id;
        std::memcpy(&id, Cursor.CurrentRecord.data() + Cursor.TableFieldDefs.GetDef(0).MemoryOffset, 4);
        return id;
    }
    void NewRecord(int32_t id) {
        std::fill(Cursor.CurrentRecord.begin(), Cursor.CurrentRecord.end(), 0);
        std::memcpy(Cursor.CurrentRecord.data() + Cursor.TableFieldDefs.GetDef(0).MemoryOffset, &id, 4);
        // A new record's note is null until one is written.
        Vdbtypes::SetNullFlag(true, 1, Cursor.CurrentRecord.data());
    }
    void WriteNote(const std::vector<uint8_t>& value, TVDBBLOBOpenMode mode = bomWrite) {
        TVDBLocalBLOBStream* stream = Cursor.InternalCreateBlobStream(1, mode, false);
        ASSERT_NE(stream, nullptr);
        if (mode == bomReadWrite) stream->Seek(0, soFromEnd);
        EXPECT_EQ(stream->Write(value.data(), static_cast<int64_t>(value.size())), static_cast<int64_t>(value.size()));
        Cursor.InternalCloseBLOB(1);
    }
    std::vector<uint8_t> ReadNote() {
        TVDBLocalBLOBStream* stream = Cursor.InternalCreateBlobStream(1, bomRead, true);
        if (!stream) return {0xEE};
        std::vector<uint8_t> value(static_cast<size_t>(stream->Size()));
        if (!value.empty()) {
            EXPECT_EQ(stream->Read(value.data(), stream->Size()), stream->Size());
        }
        Cursor.InternalCloseBLOB(1);
        return value;
    }
    // Steps to the record of the id in key order.
    bool Find(int32_t id) {
        Cursor.InternalFirst();
        while (Cursor.GetRecordBuffer(grmNext) == grrOK)
            if (Id() == id) return true;
        return false;
    }
    // The pages in use that hold BLOB values.
    int32_t BlobPages() {
        TVDBDiskPageManager& pages = *m_database.DiskPageManager();
        int32_t count = 0;
        for (int32_t page = 0; page < pages.GetPageCount(); ++page) {
            if (!pages.FreeSpaceManager().GetPageUsageFromPFS(page)) continue;
            uint8_t frame[kPageHeaderSize];
            pages.ReadPageRegion(frame, page, 0, kPageHeaderSize);
            if (TVDBDiskPageHeader::Type(frame) == ptTableBlob) ++count;
        }
        return count;
    }

    CountingClock m_clock;
    platform::RandomSource m_random{9};
    TVDBDiskDatabaseData m_database;
    TVDBBaseSession m_session;
    TVDBLocalCursor Cursor{m_database};
};

class CursorBlobStreamTest : public ::testing::TestWithParam<TVDBCompressionAlgorithm> {
protected:
    ScratchFolder m_folder;
    std::string m_path = m_folder.File("notes.vdb");
};

// Values of every size class, written through cursor streams, read back, grown, shrunk and
// deleted; afterwards every page they took is free again.
TEST_P(CursorBlobStreamTest, ValuesTravelThroughCursorStreams) {
    const std::vector<int64_t> sizes{0, 1, kPageSize - 100, 20 * kPageSize, 2 << 20};
    {
        CursorBlobs blobs(m_path, GetParam());
        for (size_t i = 0; i < sizes.size(); ++i) {
            blobs.NewRecord(static_cast<int32_t>(i));
            blobs.WriteNote(Bytes(sizes[i], i));
            ASSERT_TRUE(blobs.Table().InsertRecord(blobs.Cursor));
        }
    }
    CursorBlobs blobs(m_path, GetParam(), false);
    EXPECT_EQ(blobs.Cursor.GetRecordCount(), static_cast<int64_t>(sizes.size()));
    blobs.Cursor.InternalFirst();
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        ASSERT_EQ(blobs.Cursor.GetRecordBuffer(grmNext), grrOK);
        EXPECT_EQ(blobs.Id(), static_cast<int32_t>(i));
        EXPECT_EQ(blobs.ReadNote(), Bytes(sizes[i], i));
    }
    // Grown by appending through a read-write stream, then cut short.
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        ASSERT_TRUE(blobs.Find(static_cast<int32_t>(i)));
        blobs.Cursor.OldRecordBuffer = blobs.Cursor.CurrentRecord;
        const std::vector<uint8_t> more = Bytes(3000, 50 + i);
        blobs.WriteNote(more, bomReadWrite);
        ASSERT_TRUE(blobs.Table().UpdateRecord(blobs.Cursor));
        ASSERT_TRUE(blobs.Find(static_cast<int32_t>(i)));
        std::vector<uint8_t> grown = Bytes(sizes[i], i);
        grown.insert(grown.end(), more.begin(), more.end());
        EXPECT_EQ(blobs.ReadNote(), grown);

        blobs.Cursor.OldRecordBuffer = blobs.Cursor.CurrentRecord;
        TVDBLocalBLOBStream* stream = blobs.Cursor.InternalCreateBlobStream(1, bomReadWrite, false);
        ASSERT_NE(stream, nullptr);
        stream->SetSize(static_cast<int64_t>(grown.size() / 2));
        blobs.Cursor.InternalCloseBLOB(1);
        ASSERT_TRUE(blobs.Table().UpdateRecord(blobs.Cursor));
        ASSERT_TRUE(blobs.Find(static_cast<int32_t>(i)));
        grown.resize(grown.size() / 2);
        EXPECT_EQ(blobs.ReadNote(), grown);
    }
    EXPECT_GT(blobs.BlobPages(), 2);
    // A deletion leaves the cursor on the next record, not yet read.
    for (int64_t left = blobs.Cursor.GetRecordCount(); left > 0; --left) {
        blobs.Cursor.InternalFirst();
        ASSERT_EQ(blobs.Cursor.GetRecordBuffer(grmNext), grrOK);
        ASSERT_TRUE(blobs.Table().DeleteRecord(blobs.Cursor));
    }
    EXPECT_EQ(blobs.Cursor.GetRecordCount(), 0);
    EXPECT_EQ(blobs.BlobPages(), 0);
}

INSTANTIATE_TEST_SUITE_P(Algorithms, CursorBlobStreamTest, ::testing::Values(acaNone, acaZLIB, acaBZIP, acaPPM));

TEST(CursorBlobStreams, StreamsKeepToTheirModes) {
    ScratchFolder folder;
    CursorBlobs blobs(folder.File("notes.vdb"), acaZLIB);
    TVDBLocalCursor& cursor = blobs.Cursor;
    blobs.NewRecord(1);
    blobs.WriteNote(Bytes(5000, 1));
    ASSERT_TRUE(blobs.Table().InsertRecord(cursor));
    ASSERT_TRUE(blobs.Find(1));

    TVDBLocalBLOBStream* reader = cursor.InternalCreateBlobStream(1, bomRead, true);
    ASSERT_NE(reader, nullptr);
    uint8_t byte = 0;
    // A second reader is allowed; a reader changes nothing.
    ASSERT_NE(cursor.InternalCreateBlobStream(1, bomRead, true), nullptr);
    TVDBLocalBLOBStream* writer = cursor.InternalCreateBlobStream(1, bomWrite, false);
    ASSERT_NE(writer, nullptr);
    // A stream for writing starts empty whatever the field held.
    EXPECT_EQ(writer->Size(), 0);
    EXPECT_EQ(reader->Size(), 5000);
    ExpectErrors(
        {{"write", [&] { reader->Write(&byte, 1); }, 10115, "Cannot write to read only stream - Native error: 10115"},
         {"size", [&] { reader->SetSize(3); }, 10116, "Cannot write to read only stream - Native error: 10116"},
         {"second writer", [&] { cursor.InternalCreateBlobStream(1, bomReadWrite, false); }, 10115,
          "BLOB field already opened. FieldNo = 1, FieldName = note - Native error: 10115"},
         {"field", [&] { cursor.InternalCreateBlobStream(2, bomRead, true); }, 10110,
          "Invalid field number - FieldNo = 2, FieldCount = 2 - Native error: 10110"},
         {"close field", [&] { cursor.InternalCloseBLOB(-1); }, 10118,
          "Invalid field number - FieldNo = -1, FieldCount = 2 - Native error: 10118"}});
    EXPECT_EQ(cursor.BlobStreams().size(), 3u);
    // Closing only the writers leaves the readers.
    cursor.ClearBLOBStreams(true);
    EXPECT_EQ(cursor.BlobStreams().size(), 2u);
    cursor.InternalCloseBLOB(1);
    EXPECT_TRUE(cursor.BlobStreams().empty());
    // Closing the table closes what is still open and lets the table data go.
    ASSERT_NE(cursor.InternalCreateBlobStream(1, bomRead, true), nullptr);
    cursor.CloseTable();
    EXPECT_TRUE(cursor.BlobStreams().empty());
    EXPECT_FALSE(cursor.TableOpened());
    EXPECT_EQ(blobs.m_database.TableDataCount(), 0u);
    cursor.OpenTableByFieldDefs();
    ASSERT_TRUE(blobs.Find(1));
    EXPECT_EQ(blobs.ReadNote(), Bytes(5000, 1));
}

// Multi-user, a stream is made under the table's share lock: another session's read-write lock
// keeps it from being made until that session lets go.
TEST(CursorBlobStreams, AMultiUserStreamWaitsForTheShareLock) {
    ScratchFolder folder;
    CursorBlobs blobs(folder.File("notes.vdb"), acaBZIP, true, true);
    blobs.NewRecord(1);
    blobs.WriteNote(Bytes(7000, 3));
    ASSERT_TRUE(blobs.Table().InsertRecord(blobs.Cursor));
    ASSERT_TRUE(blobs.Find(1));
    TVDBBaseSession writer;
    writer.MultiUser = true;
    blobs.m_database.ConnectSession(writer);
    ASSERT_EQ(writer.SessionId, 1);
    ASSERT_TRUE(blobs.Table().LockTable(writer.SessionId, ltRW, 1, 1, false));
    blobs.m_clock.pauses = 0;
    EXPECT_EQ(blobs.Cursor.InternalCreateBlobStream(1, bomRead, true), nullptr);
    EXPECT_EQ(blobs.m_clock.pauses, 2250);
    ASSERT_TRUE(blobs.Table().UnlockTable(writer.SessionId, ltRW, false));
    EXPECT_EQ(blobs.ReadNote(), Bytes(7000, 3));
    blobs.m_database.DisconnectSession(writer);
}

TEST(LocalCursor, SearchesNumbersAndFiltersGoThroughTheTable) {
    ScratchFolder folder;
    CursorBlobs blobs(folder.File("notes.vdb"), acaNone);
    TVDBLocalCursor& cursor = blobs.Cursor;
    for (int32_t id : {4, 2, 5, 1, 3}) {
        blobs.NewRecord(id);
        ASSERT_TRUE(blobs.Table().InsertRecord(cursor));
    }
    TVDBVariant three;
    three.SetDataAsSignedInt32(3);
    ASSERT_TRUE(cursor.Locate("ID", {&three}, false, false));
    EXPECT_EQ(blobs.Id(), 3);
    EXPECT_EQ(cursor.GetRecNo(), 3);
    // Asking whether a record matches moves nothing.
    EXPECT_TRUE(cursor.IsAnyRecordMatchCondition("id", doGreater, three));
    TVDBVariant five;
    five.SetDataAsSignedInt32(5);
    EXPECT_FALSE(cursor.IsAnyRecordMatchCondition("id", doGreater, five));
    EXPECT_EQ(blobs.Id(), 3);
    EXPECT_EQ(cursor.GetRecNo(), 3);
    // A note never written is null.
    EXPECT_FALSE(cursor.IsAnyRecordMatchCondition("note", doIsNotNull, five));
    EXPECT_TRUE(cursor.IsAnyRecordMatchCondition("note", doIsNull, five));
    EXPECT_EQ(testing::RaisedBy([&] { cursor.IsAnyRecordMatchCondition("note", doEqual, five); })->code, 30515);
    cursor.ActivateFilters("id >= 2 and id <= 4", false, false);
    EXPECT_EQ(cursor.GetRecordCount(), 3);
    cursor.SetRecNo(3);
    ASSERT_EQ(cursor.GetRecordBuffer(grmCurrent), grrOK);
    EXPECT_EQ(blobs.Id(), 4);
    cursor.InternalLast();
    ASSERT_EQ(cursor.GetRecordBuffer(grmPrior), grrOK);
    EXPECT_EQ(blobs.Id(), 4);
    cursor.DeactivateFilters();
    // The current record (id 4) is the key.
    cursor.KeyBuffer = cursor.CurrentRecord;
    cursor.KeyFieldCount = 1;
    ASSERT_TRUE(cursor.FindKey(scGreaterEqual));
    EXPECT_EQ(cursor.GetRecNo(), 4);
}

// Single-user, edits take no lock; a record changed or deleted by another cursor between edit
// and post is found out when the post reads it again.
TEST(LocalCursor, EditsPostAndDeleteWithTheirResultCodes) {
    ScratchFolder folder;
    CursorBlobs blobs(folder.File("notes.vdb"), acaZLIB);
    TVDBLocalCursor& cursor = blobs.Cursor;
    TVDBLocalCursor other(blobs.m_database);
    other.Session = &blobs.m_session;
    other.TableName = "book";
    other.IndexName = "idx_id";
    other.OpenTableByFieldDefs();
    const int32_t idOffset = cursor.TableFieldDefs.GetDef(0).MemoryOffset;
    const auto setId = [&](TVDBLocalCursor& at, int32_t id) {
        at.OldRecordBuffer = at.CurrentRecord;
        std::memcpy(at.CurrentRecord.data() + idOffset, &id, 4);
    };
    for (int32_t id : {1, 2, 3}) {
        blobs.NewRecord(id);
        blobs.WriteNote(Bytes(100 * id, id));
        cursor.InternalPost(true);
        ASSERT_EQ(cursor.ResultCode, 0);
    }
    EXPECT_EQ(cursor.GetRecordCount(), 3);
    // A constraint that fails is a result code with its message; nothing is written.
    blobs.NewRecord(200);
    cursor.InternalPost(true);
    EXPECT_EQ(cursor.ResultCode, -8);
    EXPECT_EQ(cursor.ResultMessage,
              "Constraint 'id_at_most_100' violated. Value in field 'id' cannot be greater than '100' - Native error: "
              "30030");
    EXPECT_FALSE(cursor.CheckConstraints(true));
    cursor.InternalCancel(true);
    EXPECT_EQ(cursor.GetRecordCount(), 3);

    // Another cursor changes record 1 between this one's edit and post.
    ASSERT_TRUE(blobs.Find(1));
    cursor.InternalEdit();
    ASSERT_EQ(cursor.ResultCode, 0);
    setId(cursor, 10);
    TVDBVariant one;
    one.SetDataAsSignedInt32(1);
    ASSERT_TRUE(other.Locate("id", {&one}, false, false));
    setId(other, 11);
    other.InternalPost(false);
    ASSERT_EQ(other.ResultCode, 0);
    cursor.InternalPost(false);
    EXPECT_EQ(cursor.ResultCode, -4);
    // Deleted meanwhile.
    ASSERT_TRUE(blobs.Find(2));
    cursor.InternalEdit();
    setId(cursor, 20);
    TVDBVariant two;
    two.SetDataAsSignedInt32(2);
    ASSERT_TRUE(other.Locate("id", {&two}, false, false));
    other.InternalDelete();
    ASSERT_EQ(other.ResultCode, 0);
    cursor.InternalPost(false);
    EXPECT_EQ(cursor.ResultCode, -6);
    cursor.InternalDelete();
    EXPECT_EQ(cursor.ResultCode, -7);
    // An edit that nobody disturbs keeps the record's note.
    ASSERT_TRUE(blobs.Find(3));
    cursor.InternalEdit();
    setId(cursor, 30);
    cursor.InternalPost(false);
    EXPECT_EQ(cursor.ResultCode, 0);
    ASSERT_TRUE(blobs.Find(30));
    EXPECT_EQ(blobs.ReadNote(), Bytes(300, 3));

    // A cancelled batch leaves the table as it was; an ended one keeps its rows.
    cursor.BeginBatchUpdate();
    for (int32_t id : {40, 41}) {
        blobs.NewRecord(id);
        cursor.InternalPost(true);
        ASSERT_EQ(cursor.ResultCode, 0);
    }
    cursor.CancelBatchUpdate();
    EXPECT_EQ(cursor.GetRecordCount(), 2);
    EXPECT_FALSE(blobs.Find(40));
    cursor.BeginBatchUpdate();
    blobs.NewRecord(50);
    cursor.InternalPost(true);
    cursor.EndBatchUpdate();
    EXPECT_EQ(cursor.GetRecordCount(), 3);
    EXPECT_TRUE(blobs.Find(50));
}

TEST(CursorBlobStreams, AMissingTableLeavesTheCursorClosed) {
    ScratchFolder folder;
    CursorBlobs blobs(folder.File("notes.vdb"), acaNone);
    TVDBLocalCursor other(blobs.m_database);
    other.Session = &blobs.m_session;
    other.TableName = "nothing";
    EXPECT_EQ(testing::RaisedBy([&] { other.OpenTableByFieldDefs(); })->code, 30396);
    EXPECT_FALSE(other.TableOpened());
    EXPECT_EQ(blobs.m_database.TableDataCount(), 1u);
    ExpectErrors(
        {{"closed", [&] { other.GetRecordBuffer(grmNext); }, 10015, "Nil pointer occured - Native error: 10015"},
         {"closed lock", [&] { other.LockTable(ltS, 1, 1, false); }, 20221, "Pointer is nil - Native error: 20221"}});
}

}  // namespace local_cursor_cases
}  // namespace
}  // namespace vyn
