#include "vyn/engine/tables/table_lock_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "book_database_fixture.h"
#include "engine_error_matchers.h"
#include "peer_process.h"
#include "shared_database.h"
#include "vyn/engine/direct_access_file.h"
#include "vyn/engine/page_frame.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace table_locks_cases {

using namespace std::chrono_literals;
using testing::BookDatabase;
using testing::CountingClock;
using testing::ExpectErrors;
using testing::ScratchFolder;
using testing::SharedDatabase;

constexpr int32_t kSlots = 4;

// The second process: the lock files and lock manager of the shared database.
class Peer : public testing::PeerProcess {
public:
    explicit Peer(const std::string& path) : PeerProcess(VYN_LOCK_PEER, path) {}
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

class TableLocksTest : public ::testing::Test {
protected:
    TableLocksTest() {
        BookDatabase book(m_path, 1024, true, kSlots);
        book.Connect();
        book.CreateBook();
    }
    ScratchFolder m_folder;
    std::string m_path = m_folder.File("shared.vdb");
    platform::RandomSource m_random{5};
};

// Another process holds each lock type in turn; this process asks for each type with two tries.
TEST_F(TableLocksTest, TheCompatibilityTableHoldsBetweenProcesses) {
    Peer peer(m_path);
    ASSERT_EQ(peer.Ask("connect"), "session 0");
    CountingClock clock;
    SharedDatabase db(m_path, clock, m_random);
    ASSERT_EQ(db.Sessions.MultiUserConnect(), 1);
    auto book = db.OpenTableLocks("book");
    for (int held = ltIS; held <= ltX; ++held) {
        const std::string take = held == ltU ? "record 7 1" : "lock " + std::to_string(held) + " 1";
        ASSERT_EQ(peer.Ask(take), "yes") << held;
        for (int asked = ltIS; asked <= ltX; ++asked) {
            SCOPED_TRACE(std::to_string(held) + " held, " + std::to_string(asked) + " asked");
            const auto type = static_cast<TVDBLockType>(asked);
            const bool allowed = LocksCompatible(static_cast<TVDBLockType>(held), type);
            clock.pauses = 0;
            const bool granted = type == ltU ? db.Locks->LockRecord(1, *book, {7, 2}, 3, 2)
                                             : db.Locks->LockTable(1, type, *book, 2, 10, false, false);
            EXPECT_EQ(granted, allowed);
            // A refusal comes after the bounded retries, each followed by a pause.
            EXPECT_EQ(clock.pauses, allowed ? 0 : 2);
            if (!granted) continue;
            EXPECT_TRUE(type == ltU ? db.Locks->UnlockRecord(1, *book, {7, 2})
                                    : db.Locks->UnlockTable(1, type, *book, false, false));
        }
        ASSERT_EQ(peer.Ask(held == ltU ? "unrecord 7 1" : "unlock " + std::to_string(held)), "yes");
    }
    // Two sessions may lock different records of one table, never the same one.
    ASSERT_EQ(peer.Ask("record 9 4"), "yes");
    EXPECT_FALSE(db.Locks->LockRecord(1, *book, {9, 4}, 3, 2));
    EXPECT_TRUE(db.Locks->LockRecord(1, *book, {9, 5}, 3, 2));
    EXPECT_TRUE(db.Locks->UnlockRecord(1, *book, {9, 5}));
    db.Locks->Locks(1).CheckEmpty();
}

// A lock refused at first is granted on a later try once the other process lets go.
TEST_F(TableLocksTest, AWaitingRequestIsGrantedWhenTheHolderLetsGo) {
    Peer peer(m_path);
    ASSERT_EQ(peer.Ask("connect"), "session 0");
    ASSERT_EQ(peer.Ask("lock 6 1"), "yes");
    ActingClock clock;
    clock.onPause = [&] {
        if (clock.pauses == 2) {
            EXPECT_EQ(peer.Ask("unlock 6"), "yes");
        }
    };
    SharedDatabase db(m_path, clock, m_random);
    auto book = db.OpenTableLocks("book");
    EXPECT_TRUE(db.Locks->LockTable(2, ltS, *book, 10, 100, false, false));
    EXPECT_EQ(clock.pauses, 2);
    EXPECT_EQ(peer.Ask("lock 4 3"), "no");  // RW waits on our S
    EXPECT_TRUE(db.Locks->UnlockTable(2, ltS, *book, false, false));
    EXPECT_EQ(peer.Ask("lock 4 3"), "yes");
}

TEST_F(TableLocksTest, AKilledHolderLeavesNothingBehind) {
    Peer peer(m_path);
    ASSERT_EQ(peer.Ask("connect"), "session 0");
    ASSERT_EQ(peer.Ask("lock 6 1"), "yes");
    CountingClock clock;
    SharedDatabase db(m_path, clock, m_random);
    auto book = db.OpenTableLocks("book");
    EXPECT_FALSE(db.Sessions.SingleUserConnect());
    EXPECT_FALSE(db.Locks->LockTable(1, ltIS, *book, 3, 10, false, false));
    EXPECT_EQ(db.Sessions.GetDBFileConnectionsCount(), 1);
    peer.Kill();
    EXPECT_TRUE(db.Locks->LockTable(1, ltIS, *book, 3, 10, false, false));
    EXPECT_TRUE(db.Locks->UnlockTable(1, ltIS, *book, false, false));
    ASSERT_TRUE(db.Sessions.SingleUserConnect());
    EXPECT_EQ(db.Sessions.GetDBFileConnectionsCount(), kSlots);
    // A process connected single-user keeps every multi-user connect out.
    Peer late(m_path);
    EXPECT_EQ(late.Ask("connect"), "error 20094");
    db.Sessions.SingleUserDisconnect();
    EXPECT_EQ(late.Ask("connect"), "session 0");
}

TEST_F(TableLocksTest, SessionSlotsAndTheSessionsFileLock) {
    CountingClock clock;
    SharedDatabase db(m_path, clock, m_random);
    for (int32_t slot = 0; slot < kSlots; ++slot) EXPECT_EQ(db.Sessions.MultiUserConnect(), slot);
    ExpectErrors({{"full", [&] { db.Sessions.MultiUserConnect(); }, 20094,
                   "Cannot connect session. Maximum connections quantity exceeded or database is open in "
                   "single-user mode - Native error: 20094"}});
    db.Sessions.MultiUserDisconnect(1);
    EXPECT_EQ(db.Sessions.MultiUserConnect(), 1);
    for (int32_t slot = 0; slot < kSlots; ++slot) db.Sessions.MultiUserDisconnect(slot);
    // While another holds the sessions file's own lock, a connect fails instead of going on.
    TVDBSystemDirectory directory(db.Pages());
    directory.LoadDirectory();
    TVDBInternalDBDirectAccessFile guard(db.Pages(), ptActiveSessionList);
    guard.OpenFile(directory.GetFileFirstPageNo(dbftActiveSessionsList));
    ASSERT_TRUE(guard.LockFile());
    clock.pauses = 0;
    ExpectErrors(
        {{"guard", [&] { db.Sessions.MultiUserConnect(); }, 20093, "Cannot lock sessions file - Native error: 20093"},
         {"single guard", [&] { db.Sessions.SingleUserConnect(); }, 20240,
          "Cannot lock sessions file - Native error: 20240"}});
    EXPECT_EQ(clock.pauses, 2 * kLockTries);
    EXPECT_EQ(db.Sessions.GetDBFileConnectionsCount(), 0);
    guard.UnlockFile();
}

// Sessions of one process: counts, locks riding on stronger ones, and the byte numbering.
TEST_F(TableLocksTest, LocksOfOneSessionCountAndRideOnStrongerOnes) {
    CountingClock clock;
    SharedDatabase db(m_path, clock, m_random);
    auto book = db.OpenTableLocks("book");
    TVDBDatabaseTableLockManager& locks = *db.Locks;
    EXPECT_EQ(book->GetTableLockByteNo(3, ltRW), 4 * kSlots + 3);
    EXPECT_EQ(book->GetRecordLockByteNo(3), 5 * kSlots + 3);
    EXPECT_EQ(book->GetRecordLockRecordIDByteNo(3), 6 * kSlots + 18);
    // S twice, released once: the byte stays until the second release.
    ASSERT_TRUE(locks.LockTable(0, ltS, *book, 1, 10, false, false));
    ASSERT_TRUE(locks.LockTable(0, ltS, *book, 1, 10, false, false));
    EXPECT_TRUE(locks.UnlockTable(0, ltS, *book, false, false));
    EXPECT_TRUE(book->IsTableLockedByAnyOtherSession(1, ltS));
    EXPECT_TRUE(locks.UnlockTable(0, ltS, *book, false, false));
    EXPECT_FALSE(book->IsTableLockedByAnyOtherSession(1, ltS));
    // Under X an S takes no byte; giving up the X first gives the S its own.
    ASSERT_TRUE(locks.LockTable(0, ltX, *book, 1, 10, false, false));
    ASSERT_TRUE(locks.LockTable(0, ltS, *book, 1, 10, false, false));
    EXPECT_FALSE(book->IsTableLockedByAnyOtherSession(1, ltS));
    EXPECT_FALSE(locks.LockTable(1, ltIS, *book, 2, 10, false, false));
    EXPECT_TRUE(locks.UnlockTable(0, ltX, *book, false, false));
    EXPECT_TRUE(book->IsTableLockedByAnyOtherSession(1, ltS));
    EXPECT_TRUE(locks.LockTable(1, ltIS, *book, 2, 10, false, false));
    EXPECT_FALSE(locks.LockTable(1, ltRW, *book, 2, 10, false, false));
    // SIRW asked again is refused.
    ASSERT_TRUE(locks.LockTable(1, ltSIRW, *book, 1, 10, false, false));
    EXPECT_FALSE(locks.LockTable(1, ltSIRW, *book, 1, 10, false, false));
    // A lock of the same type on another table is no stronger lock.
    TVDBTableLockList list;
    list.AddLock(ltX, 100, true, false);
    EXPECT_FALSE(list.StrongerLockExists(ltS, 200));
    EXPECT_TRUE(list.StrongerLockExists(ltS, 100));
    EXPECT_FALSE(list.StrongerLockExists(ltX, 100));
    ExpectErrors({{"missing", [&] { list.RemoveLock(ltS, 100, false); }, 20202,
                   "Cannot remove table lock. Lock not found - Native error: 20202"},
                  {"left", [&] { list.CheckEmpty(); }, 20201, "Some table locks still exist - Native error: 20201"},
                  {"no slot", [&] { locks.LockTable(kSlots, ltS, *book, 1, 10, false, false); }, 20200,
                   "Cannot set table lock. Try to repair database or to increase number of allowed connections - "
                   "Native error: 20200"}});
    EXPECT_TRUE(locks.UnlockTable(0, ltS, *book, false, false));
    EXPECT_TRUE(locks.UnlockTable(1, ltIS, *book, false, false));
    EXPECT_TRUE(locks.UnlockTable(1, ltSIRW, *book, false, false));
}

// A commit turns XIRW into RW; clearing afterwards leaves record locks with their SIRW.
TEST_F(TableLocksTest, TransactionLocksAreReshapedAroundACommit) {
    CountingClock clock;
    SharedDatabase db(m_path, clock, m_random);
    auto book = db.OpenTableLocks("book");
    TVDBDatabaseTableLockManager& locks = *db.Locks;
    ASSERT_TRUE(locks.LockTable(0, ltXIRW, *book, 1, 10, false, true));
    ASSERT_TRUE(locks.LockRecord(0, *book, {3, 3}, 1, 1));
    ASSERT_TRUE(locks.AddRWLocksBeforeCommit(0));
    EXPECT_TRUE(book->IsTableLockedByAnyOtherSession(1, ltRW));
    ASSERT_TRUE(locks.ClearTransactionLocks(0));
    std::vector<TVDBLockType> left;
    for (const TVDBTableLockItem& item : locks.Locks(0).Items()) left.push_back(item.Type);
    EXPECT_EQ(left, (std::vector<TVDBLockType>{ltU, ltSIRW}));
    EXPECT_FALSE(book->IsTableLockedByAnyOtherSession(1, ltRW));
    EXPECT_FALSE(book->IsTableLockedByAnyOtherSession(1, ltXIRW));
    EXPECT_TRUE(book->IsRecordLockedByAnyOtherSession(1, {3, 3}));
    // Another session's RW makes the commit's RW fail.
    ASSERT_TRUE(locks.LockTable(1, ltIS, *book, 1, 10, false, false));
    ASSERT_TRUE(locks.LockTable(0, ltXIRW, *book, 1, 10, false, true));
    ASSERT_TRUE(locks.LockTable(1, ltS, *book, 1, 10, false, false));
    EXPECT_FALSE(locks.AddRWLocksBeforeCommit(0));
    EXPECT_TRUE(locks.UnlockRecord(0, *book, {3, 3}));
}

// Threads of one process, each its own session, take turns under the exclusive lock.
TEST_F(TableLocksTest, ThreadsTakeTurnsUnderTheExclusiveLock) {
    class YieldingClock : public platform::RetryClock {
    public:
        void sleepFor(std::chrono::milliseconds) override { std::this_thread::yield(); }
        std::chrono::milliseconds now() const override { return {}; }
    } clock;
    SharedDatabase db(m_path, clock, m_random);
    std::atomic<int> inside{0}, overlaps{0};
    int total = 0;
    std::vector<std::thread> threads;
    for (int32_t session = 0; session < kSlots; ++session)
        threads.emplace_back([&, session] {
            auto book = db.OpenTableLocks("book");
            for (int i = 0; i < 50; ++i) {
                if (!db.Locks->LockTable(session, ltX, *book, 1000000, 2, false, false)) {
                    ++overlaps;
                    continue;
                }
                if (inside.fetch_add(1) != 0) ++overlaps;
                ++total;
                inside.fetch_sub(1);
                db.Locks->UnlockTable(session, ltX, *book, false, false);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(total, 50 * kSlots);
}

// A read-only file's stored object id stays; the ids handed out count on above it.
TEST_F(TableLocksTest, ReadOnlyObjectIdsNeverRepeat) {
    BookDatabase book(m_path, 1024, false);
    book.Connect(true);
    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(book.Database().GetNewObjectId());
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
    book.Close();
    book.Connect(true);
    EXPECT_EQ(book.Database().GetNewObjectId(), ids[0]);
}

}  // namespace table_locks_cases
}  // namespace
}  // namespace vyn
