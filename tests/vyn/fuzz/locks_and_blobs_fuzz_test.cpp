// Damaged active sessions pages, table locks pages and BLOB pages: connecting (single-user and
// multi-user), locking, reading through cursors and their BLOB streams and deleting BLOB values
// end in engine errors, never in a crash or an unchecked read.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../book_database_fixture.h"
#include "../shared_database.h"
#include "vyn/engine/compressed_blob_stream.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine/tables/local_cursor.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace locks_and_blobs_fuzz_cases {

using testing::BookDatabase;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

constexpr int kPageSize = 1024;
constexpr int64_t kFirstPage = 380;
constexpr int32_t kRows = 12;

TVDBBLOBDescriptor NoteDescriptor() { return {3000, 0, 0, 0, acaZLIB, 6}; }

// The book table's name with an integer and two BLOB fields, one compressed.
void CreateNotes(const std::string& path) {
    BookDatabase db(path, kPageSize, true, 4);
    db.Connect();
    TVDBFieldDefs fields;
    fields.AddCreated().SetName("id");
    fields.GetDef(0).SetFieldDefDataType(aftInteger, 0);
    for (TVDBCompressionAlgorithm algorithm : {acaZLIB, acaNone}) {
        TVDBFieldDef& field = fields.AddCreated();
        field.SetName(algorithm == acaZLIB ? "packed" : "plain");
        field.SetFieldDefDataType(aftBlob, 0);
        field.BLOBCompressionAlgorithm = algorithm;
        field.BLOBCompressionMode = 6;
        field.BLOBBlockSize = 3000;
    }
    TVDBIndexDefs indexes;
    indexes.AddCreated().SetName("idx_pkey");
    indexes.GetIndexDef(0).Columns = {TVDBIndexColumn{"id"}};
    db.Table().CreateTable(db.Cursor(), fields, indexes, {});
    db.Open();
    TVDBCursor& cursor = db.Cursor();
    TVDBDiskTableData& table = db.Table();
    platform::RandomSource random(3);
    for (int32_t id = 0; id < kRows; ++id) {
        std::fill(cursor.CurrentRecord.begin(), cursor.CurrentRecord.end(), 0);
        std::memcpy(cursor.CurrentRecord.data() + table.FieldManager()->FieldDefs().GetDef(0).MemoryOffset, &id, 4);
        for (int32_t field = 1; field <= 2; ++field) {
            std::vector<uint8_t> value(static_cast<size_t>(id % 3 == 0 ? 9000 + id : 40 * id));
            for (auto& b : value) b = static_cast<uint8_t>(random.between(0, 7));
            TVDBMemoryStream stored;
            TVDBBLOBDescriptor d = NoteDescriptor();
            d.CompressionAlgorithm = field == 1 ? acaZLIB : acaNone;
            TVDBCompressedBLOBStream blob(stored, d, true, false);
            if (!value.empty()) blob.Write(value.data(), static_cast<int64_t>(value.size()));
            blob.Modified = true;
            table.BlobManager()->CopyBlobFromStreamToRecordBuffer(cursor.CurrentRecord.data(), field, blob, stored);
        }
        table.InsertRecord(cursor);
    }
}

class LocksAndBlobsFuzz : public ::testing::Test {
protected:
    // Sessions and locks of a process sharing the damaged file.
    void UseLocks() {
        testing::SharedDatabase db(m_mutated, m_clock, m_random);
        const int32_t session = db.Sessions.MultiUserConnect();
        db.Sessions.GetDBFileConnectionsCount();
        auto book = db.OpenTableLocks("book");
        for (TVDBLockType type : {ltIS, ltS, ltSIRW, ltX})
            if (db.Locks->LockTable(session, type, *book, 2, 10, false, false))
                db.Locks->UnlockTable(session, type, *book, false, false);
        if (db.Locks->LockRecord(session, *book, {5, 1}, 1, 2)) db.Locks->UnlockRecord(session, *book, {5, 1});
        book->IsRecordLockedByAnyOtherSession(session, {5, 1});
        db.Sessions.MultiUserDisconnect(session);
        if (db.Sessions.SingleUserConnect()) db.Sessions.SingleUserDisconnect();
    }
    // A multi-user session reads every row and its BLOBs through a cursor's streams.
    void UseMultiUserCursor() {
        platform::RandomSource random(4);
        TVDBDiskDatabaseData database(m_mutated, m_clock, random);
        TVDBBaseSession session;
        session.MultiUser = true;
        database.ConnectSession(session);
        TVDBLocalCursor cursor(database);
        cursor.Session = &session;
        cursor.TableName = "book";
        cursor.IndexName = "idx_pkey";
        cursor.OpenTableByFieldDefs();
        cursor.GetRecordCount();
        cursor.InternalFirst();
        for (int guard = 0; guard < 4 * kRows && cursor.GetRecordBuffer(grmNext) == grrOK; ++guard) {
            for (int32_t field = 1; field <= 2; ++field) {
                TVDBLocalBLOBStream* stream = cursor.InternalCreateBlobStream(field, bomRead, true);
                if (!stream) continue;
                std::vector<uint8_t> value(static_cast<size_t>(std::min<int64_t>(stream->Size(), 1 << 20)));
                if (!value.empty()) stream->Read(value.data(), static_cast<int64_t>(value.size()));
                cursor.InternalCloseBLOB(field);
            }
        }
        cursor.CloseTable();
        database.DisconnectSession(session);
    }
    // Every BLOB read back; a writer also deletes every record and its BLOBs.
    void UseBlobs(bool readOnly) {
        BookDatabase db(m_mutated, kPageSize, false);
        db.Connect(readOnly);
        db.Open();
        TVDBCursor& cursor = db.Cursor();
        TVDBDiskTableData& table = db.Table();
        cursor.IsBOF = true;
        for (int guard = 0; guard < 4 * kRows && table.GetRecordBuffer(cursor, grmNext) == grrOK; ++guard) {
            for (int32_t field = 1; field <= 2; ++field) {
                TVDBMemoryStream stored;
                TVDBBLOBDescriptor d = NoteDescriptor();
                d.CompressionAlgorithm = field == 1 ? acaZLIB : acaNone;
                table.BlobManager()->CopyBlobFromRecordBufferToStream(0, cursor.CurrentRecord.data(), field, d, stored);
                table.BlobManager()->ClearBlobInRecordBuffer(cursor.CurrentRecord.data(), field, true);
                TVDBCompressedBLOBStream blob(stored, d, false, false);
                std::vector<uint8_t> value(static_cast<size_t>(std::min<int64_t>(blob.Size(), 1 << 20)));
                if (!value.empty()) blob.Read(value.data(), static_cast<int64_t>(value.size()));
            }
        }
        if (readOnly) return;
        cursor.IsBOF = true;
        for (int guard = 0; guard < 4 * kRows && table.GetRecordBuffer(cursor, grmNext) == grrOK; ++guard)
            table.DeleteRecord(cursor);
    }
    // One run on a damaged copy; false when it ended in an engine error.
    bool Run(const std::vector<uint8_t>& bytes, int pattern, const std::string& what) {
        WriteWholeFile(m_mutated, bytes);
        try {
            if (pattern % 2 == 0) UseLocks();
            if (pattern % 3 != 1) UseMultiUserCursor();
            UseBlobs(pattern % 2 == 1);
            return true;
        } catch (const EVDBException&) {
            return false;
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << ": not an engine error: " << e.what();
            return false;
        }
    }

    ScratchFolder m_folder;
    std::string m_original = m_folder.File("notes.vdb");
    std::string m_mutated = m_folder.File("damaged.vdb");
    testing::CountingClock m_clock;
    platform::RandomSource m_random{6};
};

TEST_F(LocksAndBlobsFuzz, DamagedSessionLockAndBlobPagesGiveEngineErrorsOnly) {
    CreateNotes(m_original);
    const std::vector<uint8_t> good = ReadWholeFile(m_original);
    ASSERT_TRUE(Run(good, 0, "undamaged"));
    ASSERT_TRUE(Run(good, 1, "undamaged"));
    ASSERT_TRUE(Run(good, 2, "undamaged"));
    const int64_t pages = (static_cast<int64_t>(good.size()) - kFirstPage) / kPageSize;
    std::set<uint16_t> typesHit;
    int runs = 0, engineErrors = 0;
    platform::RandomSource damage(12);
    for (int64_t page = 0; page < pages; ++page) {
        const size_t start = static_cast<size_t>(kFirstPage + page * kPageSize);
        uint16_t type;
        std::memcpy(&type, &good[start + 8], 2);
        if (type != ptActiveSessionList && type != ptTableLocks && type != ptTableBlob) continue;
        typesHit.insert(type);
        for (int pattern = 0; pattern < 6; ++pattern) {
            std::vector<uint8_t> bytes = good;
            const int from = pattern < 2 ? 0 : 40;
            const int span = pattern < 4 ? 64 : kPageSize - from;
            for (int i = 0; i < 10; ++i)
                bytes[start + static_cast<size_t>(from + damage.between(0, span - 1))] =
                    static_cast<uint8_t>(pattern == 4 ? 0xFF : damage.between(0, 255));
            ++runs;
            engineErrors +=
                Run(bytes, pattern, "page " + std::to_string(page) + " pattern " + std::to_string(pattern)) ? 0 : 1;
        }
    }
    for (uint16_t type : {ptActiveSessionList, ptTableLocks, ptTableBlob})
        EXPECT_TRUE(typesHit.count(type)) << "page type " << type << " was not damaged";
    EXPECT_GT(engineErrors, runs / 4);
}

}  // namespace locks_and_blobs_fuzz_cases
}  // namespace
}  // namespace vyn
