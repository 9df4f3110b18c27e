// Sessions of several processes on one database file: a second process (table_peer) reads and
// writes the book table through its own session while this one does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "book_database_fixture.h"
#include "engine_error_matchers.h"
#include "peer_process.h"
#include "vyn/engine/tables/local_cursor.h"
#include "vyn/engine/tables/table_lock_manager.h"

namespace vyn {
namespace {

using testing::BookDatabase;
using testing::BookRow;
using testing::CountingClock;
using testing::ExpectErrors;
using testing::ScratchFolder;

constexpr int32_t kSlots = 4;

class TablePeer : public testing::PeerProcess {
public:
    explicit TablePeer(const std::string& path) : PeerProcess(VYN_TABLE_PEER, path) {}
};

// A clock whose pauses run an action instead of sleeping.
class ActingClock : public platform::RetryClock {
public:
    void sleepFor(std::chrono::milliseconds) override {
        ++pauses;
        if (onPause) onPause();
    }
    std::chrono::milliseconds now() const override { return {}; }
    std::function<void()> onPause;
    int pauses = 0;
};

// This process's session on the shared file, with a cursor on the book table in key order.
class Sharer {
public:
    Sharer(const std::string& path, platform::RetryClock& clock, bool multiUser = true)
        : m_database(path, clock, m_random) {
        m_session.MultiUser = multiUser;
        m_database.ConnectSession(m_session);
        m_cursor.Session = &m_session;
        m_cursor.TableName = "book";
        m_cursor.IndexName = "idx_pkey";
        m_table = static_cast<TVDBDiskTableData*>(&m_database.FindOrCreateTableData(m_cursor));
        m_table->OpenTable(m_cursor);
    }
    ~Sharer() {
        try {
            m_table->CloseTable(m_cursor);
            m_database.FreeIfNoCursorsConnected(*m_table);
            m_database.DisconnectSession(m_session);
        } catch (const EVDBException&) {
        }
    }
    std::string Keys() {
        std::string keys;
        m_cursor.IsBOF = true;
        m_cursor.IsEOF = false;
        while (m_table->GetRecordBuffer(m_cursor, grmNext) == grrOK) {
            if (!keys.empty()) keys += ",";
            keys += Row().key;
        }
        return keys;
    }
    BookRow Row() const { return testing::GetBookRow(m_table->FieldManager()->FieldDefs(), m_cursor.CurrentRecord); }
    void Set(const BookRow& row) {
        testing::SetBookRow(m_table->FieldManager()->FieldDefs(), m_cursor.CurrentRecord, row);
    }
    // A post outside a transaction, under the read-write lock a cursor takes for it.
    bool Insert(const BookRow& row) {
        if (!m_table->LockTable(m_session.SessionId, ltRW, 5, 10, false)) return false;
        Set(row);
        const bool written = m_table->InsertRecord(m_cursor);
        EXPECT_TRUE(m_table->UnlockTable(m_session.SessionId, ltRW, false));
        return written;
    }
    std::vector<TVDBLockType> HeldLocks() const {
        std::vector<TVDBLockType> types;
        for (const TVDBTableLockItem& item : m_database.LockManager()->Locks(m_session.SessionId).Items())
            types.push_back(item.Type);
        return types;
    }

    platform::RandomSource m_random{3};
    TVDBDiskDatabaseData m_database;
    TVDBBaseSession m_session;
    TVDBCursor m_cursor;
    TVDBDiskTableData* m_table = nullptr;
};

class MultiUserTest : public ::testing::Test {
protected:
    MultiUserTest() {
        BookDatabase book(m_path, 1024, true, kSlots);
        book.Connect();
        book.CreateBook();
    }
    ScratchFolder m_folder;
    std::string m_path = m_folder.File("shared.vdb");
};

TEST_F(MultiUserTest, TwoProcessesReadWhatTheOtherWrote) {
    TablePeer peer(m_path);
    ASSERT_EQ(peer.Ask("multi"), "session 0");
    CountingClock clock;
    Sharer here(m_path, clock);
    EXPECT_EQ(here.m_session.SessionId, 1);
    EXPECT_EQ(here.m_database.GetDBFileConnectionsCount(), 2);
    ASSERT_EQ(here.Keys(), "");

    // The pages this process cached before the other one split them are read again.
    ASSERT_EQ(peer.Ask("insert m 1"), "yes");
    EXPECT_EQ(here.Keys(), "m");
    ASSERT_EQ(peer.Ask("fill k 300"), "yes");
    EXPECT_EQ(here.m_table->GetRecordCount(here.m_cursor), 301);
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%04d", i);
        expected += std::string(key) + ",";
    }
    EXPECT_EQ(here.Keys(), expected + "m");

    ASSERT_TRUE(here.Insert({"a", 7}));
    EXPECT_EQ(peer.Ask("count"), "302");
    EXPECT_EQ(peer.Ask("keys").substr(0, 8), "a,k0000,");
    ASSERT_EQ(peer.Ask("insert b 2"), "yes");

    // Record numbers and key searches see the other process's rows too.
    here.m_table->SetRecNo(here.m_cursor, 2);
    ASSERT_EQ(here.m_table->GetRecordBuffer(here.m_cursor, grmCurrent), grrOK);
    EXPECT_EQ(here.Row().key, "b");
    EXPECT_EQ(here.m_table->GetRecNo(here.m_cursor), 2);
    here.Set({"m", 0});
    here.m_cursor.KeyBuffer = here.m_cursor.CurrentRecord;
    here.m_cursor.KeyFieldCount = 1;
    ASSERT_TRUE(here.m_table->FindKey(here.m_cursor, scEqual));
    EXPECT_EQ(here.m_table->GetRecNo(here.m_cursor), 303);
    // Every read gave its share lock back.
    EXPECT_EQ(here.HeldLocks(), std::vector<TVDBLockType>{ltIS});
}

// The other process holds a read-write lock: every read is refused after its bounded retries.
TEST_F(MultiUserTest, ALockedTableRefusesReadsAfterTheBoundedRetries) {
    TablePeer peer(m_path);
    ASSERT_EQ(peer.Ask("multi"), "session 0");
    ASSERT_EQ(peer.Ask("insert a 1"), "yes");
    CountingClock clock;
    Sharer here(m_path, clock);
    ASSERT_EQ(peer.Ask("lock 4"), "yes");
    TVDBDiskTableData& table = *here.m_table;
    TVDBCursor& cursor = here.m_cursor;
    EXPECT_EQ(table.GetRecordBuffer(cursor, grmNext), grrError);
    EXPECT_EQ(clock.pauses, 2250);
    const auto locked = [](int code) { return "Table is locked - Native error: " + std::to_string(code); };
    cursor.KeyFieldCount = 1;
    cursor.KeyBuffer = cursor.CurrentRecord;
    TVDBVariant key;
    key.SetDataAsString("a");
    auto located =
        TVDBFilterExpression::ParseLocate(cursor.TableFieldDefs, cursor.CursorFieldDefs, "pkey", {&key}, false, false);
    ExpectErrors({{"count", [&] { table.GetRecordCount(cursor); }, 20218, locked(20218)},
                  {"locate", [&] { table.Locate(cursor, located.get()); }, 20214, locked(20214)},
                  {"internal count", [&] { table.InternalGetRecordCount(cursor); }, 20218, locked(20218)},
                  {"find key", [&] { table.FindKey(cursor, scEqual); }, 20215, locked(20215)},
                  {"set number", [&] { table.SetRecNo(cursor, 1); }, 20216, locked(20216)},
                  {"get number", [&] { table.GetRecNo(cursor); }, 20217, locked(20217)},
                  {"internal set number", [&] { table.InternalSetRecNo(cursor, 1); }, 20219, locked(20219)},
                  {"internal get number", [&] { table.InternalGetRecNo(cursor); }, 20220, locked(20220)}});
    ASSERT_EQ(peer.Ask("unlock 4"), "yes");
    EXPECT_EQ(here.Keys(), "a");
    here.m_table->SetRecNo(cursor, 1);
    EXPECT_TRUE(table.Locate(cursor, located.get()));
    EXPECT_EQ(here.HeldLocks(), std::vector<TVDBLockType>{ltIS});
}

TEST_F(MultiUserTest, AWaitingReadGoesOnOnceTheWriterLetsGo) {
    TablePeer peer(m_path);
    ASSERT_EQ(peer.Ask("multi"), "session 0");
    ASSERT_EQ(peer.Ask("insert a 1"), "yes");
    ActingClock clock;
    Sharer here(m_path, clock);
    ASSERT_EQ(peer.Ask("lock 4"), "yes");
    clock.onPause = [&] {
        if (clock.pauses == 3) {
            EXPECT_EQ(peer.Ask("insert b 2"), "yes");
            EXPECT_EQ(peer.Ask("unlock 4"), "yes");
        }
    };
    EXPECT_EQ(here.m_table->GetRecordCount(here.m_cursor), 2);
    EXPECT_EQ(clock.pauses, 3);
}

TEST_F(MultiUserTest, AKilledHolderFreesTheTableAndItsSlot) {
    TablePeer peer(m_path);
    ASSERT_EQ(peer.Ask("multi"), "session 0");
    CountingClock clock;
    Sharer here(m_path, clock);
    // The other process's exclusive lock rides on its file lock: the system takes it back too.
    ASSERT_EQ(peer.Ask("lock 6"), "no");
    ASSERT_EQ(peer.Ask("lock 4"), "yes");
    EXPECT_EQ(here.m_database.GetDBFileConnectionsCount(), 2);
    EXPECT_EQ(testing::RaisedBy([&] { here.m_table->GetRecordCount(here.m_cursor); })->code, 20218);
    peer.Kill();
    EXPECT_EQ(here.m_table->GetRecordCount(here.m_cursor), 0);
    EXPECT_EQ(here.m_database.GetDBFileConnectionsCount(), 1);
    EXPECT_TRUE(here.Insert({"z", 1}));
    EXPECT_EQ(here.Keys(), "z");
}

TEST_F(MultiUserTest, SingleUserAndMultiUserSessionsMeet) {
    CountingClock clock;
    {
        TablePeer peer(m_path);
        ASSERT_EQ(peer.Ask("multi"), "session 0");
        // Another process is connected: a single-user connect only reads.
        Sharer alone(m_path, clock, false);
        EXPECT_TRUE(alone.m_database.ReadOnly);
        EXPECT_EQ(testing::RaisedBy([&] { alone.Insert({"x", 1}); })->code, 30509);
    }
    {
        Sharer alone(m_path, clock, false);
        EXPECT_FALSE(alone.m_database.ReadOnly);
        TablePeer peer(m_path);
        EXPECT_EQ(peer.Ask("multi"), "error 20094");
        // One process does not mix the two kinds on one database.
        TVDBBaseSession multi;
        multi.MultiUser = true;
        ExpectErrors({{"mixed", [&] { alone.m_database.ConnectSession(multi); }, 20235,
                       "Cannot open database in multi-user and signle-user mode at the same time - Native error: "
                       "20235"}});
    }
}

TEST_F(MultiUserTest, SessionsOfOneProcessTakeSlotsOfTheirOwn) {
    CountingClock clock;
    platform::RandomSource random(1);
    TVDBDiskDatabaseData database(m_path, clock, random);
    TVDBBaseSession sessions[kSlots + 1];
    for (int32_t i = 0; i < kSlots; ++i) {
        sessions[i].MultiUser = true;
        database.ConnectSession(sessions[i]);
        EXPECT_EQ(sessions[i].SessionId, i);
    }
    sessions[kSlots].MultiUser = true;
    ExpectErrors({{"full", [&] { database.ConnectSession(sessions[kSlots]); }, 20094,
                   "Cannot connect session. Maximum connections quantity exceeded or database is open in single-user "
                   "mode - Native error: 20094"}});
    database.DisconnectSession(sessions[2]);
    EXPECT_EQ(database.GetDBFileConnectionsCount(), kSlots - 1);
    database.ConnectSession(sessions[kSlots]);
    EXPECT_EQ(sessions[kSlots].SessionId, 2);
    for (int32_t i : {0, 1, 3, kSlots}) database.DisconnectSession(sessions[i]);
    EXPECT_FALSE(database.IsOpen());
}

// A transaction's changes are committed under read-write locks on the tables it changed, and
// its locks are gone afterwards; a rollback drops both.
TEST_F(MultiUserTest, ACommitLocksTheChangedTablesAndClearsTheTransactionsLocks) {
    TablePeer peer(m_path);
    ASSERT_EQ(peer.Ask("multi"), "session 0");
    CountingClock clock;
    Sharer here(m_path, clock);
    const int32_t session = here.m_session.SessionId;
    here.m_session.InTransaction = true;
    ASSERT_TRUE(here.m_table->LockTable(session, ltXIRW, 1, 10, true));
    here.Set({"t", 1});
    ASSERT_TRUE(here.m_table->InsertRecord(here.m_cursor));
    ASSERT_EQ(peer.Ask("lock 1"), "yes");
    ExpectErrors({{"commit", [&] { here.m_database.Commit(session, false); }, 20233,
                   "Cannot commit changes. Locks of modified tables failed - Native error: 20233"}});
    ASSERT_EQ(peer.Ask("unlock 1"), "yes");
    EXPECT_EQ(peer.Ask("count"), "0");
    here.m_database.Commit(session, false);
    EXPECT_EQ(here.HeldLocks(), std::vector<TVDBLockType>{ltIS});
    EXPECT_EQ(peer.Ask("keys"), "t");

    ASSERT_TRUE(here.m_table->LockTable(session, ltXIRW, 1, 10, true));
    here.Set({"u", 1});
    ASSERT_TRUE(here.m_table->InsertRecord(here.m_cursor));
    here.m_database.Rollback(session);
    here.m_session.InTransaction = false;
    EXPECT_EQ(here.HeldLocks(), std::vector<TVDBLockType>{ltIS});
    EXPECT_EQ(peer.Ask("keys"), "t");
    EXPECT_EQ(here.Keys(), "t");
}

// A local cursor of this process edits and deletes rows while the other process changes them:
// the outcome is a result code, the user's values stay in the record buffer.
TEST_F(MultiUserTest, EditsAndDeletesMeetTheOtherProcesssChanges) {
    TablePeer peer(m_path);
    ASSERT_EQ(peer.Ask("multi"), "session 0");
    for (const char* row : {"insert a 1", "insert b 2", "insert c 3"}) ASSERT_EQ(peer.Ask(row), "yes");
    CountingClock clock;
    Sharer here(m_path, clock);
    TVDBLocalCursor cursor(here.m_database);
    cursor.Session = &here.m_session;
    cursor.TableName = "book";
    cursor.IndexName = "idx_pkey";
    cursor.OpenTableByFieldDefs();
    const TVDBFieldDefs& fields = cursor.TableFieldDefs;
    const auto locate = [&](const char* key) {
        TVDBVariant value;
        value.SetDataAsString(key);
        return cursor.Locate("pkey", {&value}, false, false);
    };
    const auto score = [&](int32_t value) {
        cursor.OldRecordBuffer = cursor.CurrentRecord;
        testing::SetBookRow(fields, cursor.CurrentRecord,
                            {testing::GetBookRow(fields, cursor.CurrentRecord).key, value});
    };

    // Changed by the other process between edit and post.
    ASSERT_TRUE(locate("a"));
    cursor.InternalEdit();
    ASSERT_EQ(cursor.ResultCode, 0);
    score(7);
    ASSERT_EQ(peer.Ask("update a 5"), "yes");
    cursor.InternalPost(false);
    EXPECT_EQ(cursor.ResultCode, -4);
    EXPECT_EQ(testing::GetBookRow(fields, cursor.CurrentRecord).score, 7);
    EXPECT_EQ(peer.Ask("row a"), "a 5");
    // Read again, the edit goes through.
    ASSERT_TRUE(locate("a"));
    cursor.InternalEdit();
    ASSERT_EQ(cursor.ResultCode, 0);
    score(8);
    cursor.InternalPost(false);
    EXPECT_EQ(cursor.ResultCode, 0);
    EXPECT_EQ(peer.Ask("row a"), "a 8");
    EXPECT_EQ(here.HeldLocks(), std::vector<TVDBLockType>{ltIS});

    // Deleted by the other process, or changed before the delete.
    ASSERT_TRUE(locate("b"));
    ASSERT_EQ(peer.Ask("delete b"), "yes");
    cursor.InternalDelete();
    EXPECT_EQ(cursor.ResultCode, -7);
    ASSERT_TRUE(locate("c"));
    ASSERT_EQ(peer.Ask("update c 4"), "yes");
    cursor.InternalDelete();
    EXPECT_EQ(cursor.ResultCode, -5);
    ASSERT_TRUE(locate("c"));
    cursor.InternalDelete();
    EXPECT_EQ(cursor.ResultCode, 0);
    EXPECT_EQ(peer.Ask("keys"), "a");

    // The other process's record lock, and its XIRW table lock, refuse the edit.
    ASSERT_TRUE(locate("a"));
    ASSERT_EQ(peer.Ask("hold a"), "yes");
    cursor.InternalEdit();
    EXPECT_EQ(cursor.ResultCode, -12);
    cursor.InternalDelete();
    EXPECT_EQ(cursor.ResultCode, -12);
    ASSERT_EQ(peer.Ask("lock 3"), "yes");
    clock.pauses = 0;
    cursor.InternalEdit();
    EXPECT_EQ(cursor.ResultCode, -13);
    EXPECT_EQ(clock.pauses, 900);
    EXPECT_EQ(here.HeldLocks(), std::vector<TVDBLockType>{ltIS});
    cursor.CloseTable();
}

}  // namespace
}  // namespace vyn
