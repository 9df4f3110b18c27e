#include "vyn/engine/tables/local_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "components_test_support.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine_error_matchers.h"
#include "vyn/peer_process.h"
#include "vyn/shared_database.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace local_session_cases {

using testing::ComponentTest;
using testing::ExpectErrors;
using testing::RaisedBy;

std::unique_ptr<TVDBLocalSession> SessionOn(const std::string& path, bool multiUser = false) {
    auto session = std::make_unique<TVDBLocalSession>();
    session->DatabaseName = "vyn";
    session->DatabaseFileName = path;
    session->MultiUser = multiUser;
    return session;
}

using LocalSessionTest = ComponentTest;

TEST_F(LocalSessionTest, ConnectsToTheFileAndTakesItsSettings) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(30), 3);
    auto session = SessionOn(path);
    session->PageSize = 8192;
    session->MaxConnections = 500;

    session->SetConnected(true);
    ASSERT_TRUE(session->GetConnected());
    EXPECT_EQ(DBDataList().Count(), 1u);
    EXPECT_EQ(session->SessionId, 0);
    EXPECT_FALSE(session->ReadOnly);
    EXPECT_EQ(session->PageSize, 1024);
    EXPECT_EQ(session->PageCountInExtent, 8);
    EXPECT_EQ(session->MaxConnections, 3);
    std::vector<std::string> sorted = testing::Keys(testing::SomeRows(30));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(testing::Keys(testing::ReadBook(*session)), sorted) << "rows in key order";

    session->SetConnected(true);
    EXPECT_EQ(DBDataList().Count(), 1u);
    session->SetConnected(false);
    EXPECT_FALSE(session->GetConnected());
    EXPECT_EQ(DBDataList().Count(), 0u) << "the last session frees the database data";
    session->SetConnected(false);
}

TEST_F(LocalSessionTest, SessionsOfOneFileShareOneDatabaseDataWhateverTheCase) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(5));
    auto first = SessionOn(path);
    first->SetConnected(true);
    // The second names the same file in other letters: the open database serves it.
    const std::string upper = m_folder.File("BOOK.VYN");
    auto second = SessionOn(upper);
    second->SetConnected(true);
    EXPECT_EQ(DBDataList().Count(), 1u);
    EXPECT_EQ(first->DatabaseData(), second->DatabaseData());
    EXPECT_EQ(second->DatabaseData()->SessionCount(), 2u);

    first->SetConnected(false);
    EXPECT_EQ(DBDataList().Count(), 1u) << "one session still uses it";
    EXPECT_EQ(testing::ReadBook(*second).size(), 5u);
    second->SetConnected(false);
    EXPECT_EQ(DBDataList().Count(), 0u);
}

TEST_F(LocalSessionTest, SessionsConnectingAtOnceMakeOneDatabaseData) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(10));
    constexpr int kThreads = 8;
    std::vector<std::unique_ptr<TVDBLocalSession>> sessions;
    for (int i = 0; i < kThreads; ++i) sessions.push_back(SessionOn(path));
    auto runTogether = [&](const std::function<void(TVDBLocalSession&)>& work) {
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (auto& session : sessions)
            threads.emplace_back([&, s = session.get()] {
                start.arrive_and_wait();
                work(*s);
            });
        for (auto& thread : threads) thread.join();
    };
    std::atomic<int> rowsRead = 0;
    runTogether([&](TVDBLocalSession& session) {
        session.SetConnected(true);
        rowsRead += static_cast<int>(testing::ReadBook(session).size());
    });
    EXPECT_EQ(DBDataList().Count(), 1u);
    for (auto& session : sessions) EXPECT_EQ(session->DatabaseData(), sessions[0]->DatabaseData());
    EXPECT_EQ(sessions[0]->DatabaseData()->SessionCount(), static_cast<size_t>(kThreads));
    EXPECT_EQ(rowsRead, 10 * kThreads);
    runTogether([](TVDBLocalSession& session) { session.SetConnected(false); });
    EXPECT_EQ(DBDataList().Count(), 0u);
}

TEST_F(LocalSessionTest, DatabaseDataServesByFileSessionNameAndReservedNames) {
    TVDBDiskDatabaseData disk("/books/Main.vyn", platform::systemRetryClock(), platform::processRandomSource());
    disk.SessionName = "Alpha";
    struct Case {
        const char* databaseName;
        const char* fileName;
        const char* sessionName;
        bool serves;
    };
    for (const Case& c : std::vector<Case>{{"vyn", "/books/main.VYN", "alpha", true},
                                           {"vyn", "/books/Main.vyn", "Beta", false},
                                           {"vyn", "/books/other.vyn", "Alpha", false},
                                           {"MEMORY", "/books/Main.vyn", "Alpha", false},
                                           {"memory", "/books/Main.vyn", "Alpha", true}}) {
        TVDBLocalSession session;
        session.DatabaseName = c.databaseName;
        session.DatabaseFileName = c.fileName;
        session.SessionName = c.sessionName;
        EXPECT_EQ(session.IsAppropriateDatabaseData(disk), c.serves) << c.databaseName << " " << c.fileName;
    }
    TVDBDiskDatabaseData memory("memory", platform::systemRetryClock(), platform::processRandomSource());
    TVDBLocalSession session;
    session.DatabaseName = "MEMORY";
    session.DatabaseFileName = "/books/Main.vyn";
    EXPECT_TRUE(session.IsAppropriateDatabaseData(memory));
}

TEST_F(LocalSessionTest, ReservedNamesAndMissingConnectionsRaise) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, {});
    auto memory = SessionOn(path);
    memory->DatabaseName = "MEMORY";
    auto temporary = SessionOn(path);
    temporary->DatabaseName = "TEMP";
    auto idle = SessionOn(path);
    ExpectErrors({
        {"in-memory database", [&] { memory->SetConnected(true); }, 30530,
         "Cannot open database 'MEMORY': in-memory databases are not supported - Native error: 30530"},
        {"temporary database", [&] { temporary->CreateDatabase(); }, 30531,
         "Cannot open database 'TEMP': temporary databases are not supported - Native error: 30531"},
        {"commit outside a transaction", [&] { idle->Commit(true); }, 20229,
         "Database is not in transaction. Cannot perform operation - Native error: 20229"},
        {"rollback outside a transaction", [&] { idle->Rollback(); }, 20229,
         "Database is not in transaction. Cannot perform operation - Native error: 20229"},
        {"flush while disconnected", [&] { idle->FlushBuffers(); }, 30532,
         "Session is not connected to database '" + path + "' - Native error: 30532"},
    });
    idle->StartTransaction();
    EXPECT_EQ(RaisedBy([&] { idle->Commit(false); })->code, 30532);
    EXPECT_FALSE(memory->GetConnected());
    EXPECT_EQ(DBDataList().Count(), 0u);
}

TEST_F(LocalSessionTest, CreatesADatabaseAndLeavesItClosed) {
    const std::string path = m_folder.File("new.vyn");
    auto creator = SessionOn(path);
    creator->PageSize = 2048;
    creator->MaxConnections = 7;
    creator->CreateDatabase();
    EXPECT_FALSE(creator->GetConnected());
    EXPECT_EQ(DBDataList().Count(), 0u);
    ASSERT_TRUE(std::filesystem::exists(path));

    creator->SetConnected(true);
    EXPECT_EQ(creator->PageSize, 2048);
    EXPECT_EQ(creator->MaxConnections, 7);
    std::vector<std::string> tables;
    creator->GetTablesList(tables);
    EXPECT_TRUE(tables.empty()) << "a new file lists no table";
    const auto size = std::filesystem::file_size(path);
    auto again = SessionOn(path);
    EXPECT_EQ(RaisedBy([&] { again->CreateDatabase(); })->code, 20092);
    EXPECT_EQ(std::filesystem::file_size(path), size) << "nothing created over the open file";
    creator->SetConnected(false);
}

TEST_F(LocalSessionTest, ListsTablesConnectingForTheCallWhenDisconnected) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, {});
    auto session = SessionOn(path);
    std::vector<std::string> tables;
    session->GetTablesList(tables);
    EXPECT_EQ(tables, std::vector<std::string>{"book"});
    EXPECT_TRUE(session->TableExists("BOOK"));
    EXPECT_FALSE(session->TableExists("books"));
    EXPECT_FALSE(session->GetConnected());
    EXPECT_EQ(DBDataList().Count(), 0u);

    session->SetConnected(true);
    EXPECT_TRUE(session->TableExists("Book"));
    EXPECT_TRUE(session->GetConnected());
    session->SetConnected(false);
}

TEST_F(LocalSessionTest, RollbackForgetsAndCommitKeepsTheSessionsRows) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(3));
    auto session = SessionOn(path);
    session->SetConnected(true);
    auto insert = [&](const std::string& key) {
        TVDBLocalCursor cursor(*session->DatabaseData());
        cursor.Session = session.get();
        cursor.TableName = "book";
        cursor.IndexName = "idx_pkey";
        cursor.OpenTableByFieldDefs();
        testing::SetBookRow(cursor.TableFieldDefs, cursor.CurrentRecord, {key, 1});
        cursor.InternalPost(true);
        EXPECT_EQ(cursor.ResultCode, 0);
        cursor.CloseTable();
    };
    session->StartTransaction();
    insert("AAAA000000000000");
    EXPECT_EQ(testing::ReadBook(*session).size(), 4u);
    session->Rollback();
    EXPECT_FALSE(session->InTransaction);
    EXPECT_EQ(testing::ReadBook(*session).size(), 3u);

    session->StartTransaction();
    insert("BBBB000000000000");
    session->Commit(true);
    EXPECT_FALSE(session->InTransaction);
    session->SetConnected(false);

    session->SetConnected(true);
    const auto rows = testing::ReadBook(*session);
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back().key, "BBBB000000000000");
    session->SetConnected(false);
}

class TablePeer : public testing::PeerProcess {
public:
    explicit TablePeer(const std::string& path) : PeerProcess(VYN_TABLE_PEER, path) {}
};

// Pages a session changed and neither committed nor rolled back cannot be kept when the last
// session leaves: the file closes all the same, and the loss is raised.
TEST_F(LocalSessionTest, ChangesLeftUncommittedAreReportedWhenTheFileCloses) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(5));
    auto session = SessionOn(path);
    session->SetConnected(true);
    auto* disk = dynamic_cast<TVDBDiskDatabaseData*>(session->DatabaseData());
    ASSERT_NE(disk, nullptr);
    TVDBPageManager& pages = *disk->DiskPageManager();
    pages.PutPage(pages.AddPage(session->SessionId, ptTableRecord));

    const auto raised = RaisedBy([&] { session->SetConnected(false); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(*raised, (testing::RaisedError{20097, "Cannot free not commited pages - Native error: 20097"}));
    EXPECT_FALSE(session->GetConnected());
    EXPECT_EQ(DBDataList().Count(), 0u) << "the file is closed all the same";

    session->SetConnected(true);
    EXPECT_EQ(testing::ReadBook(*session).size(), 5u) << "the committed rows are all there";
    session->SetConnected(false);
}

TEST_F(LocalSessionTest, AFileHeldByAnotherProcessOpensReadOnly) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(4));
    TablePeer peer(path);
    ASSERT_EQ(peer.Ask("single"), "session 0");

    auto session = SessionOn(path);
    session->ReadOnly = false;
    session->SetConnected(true);
    EXPECT_TRUE(session->ReadOnly) << "the other process holds the database";
    EXPECT_EQ(testing::ReadBook(*session).size(), 4u);
    session->SetConnected(false);
    EXPECT_EQ(peer.Ask("close"), "closed");
}

TEST_F(LocalSessionTest, AFailedConnectLeavesTheOtherSessionsClaimAlone) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(2));
    auto holder = SessionOn(path);
    holder->SetConnected(true);
    auto mixed = SessionOn(path, true);
    EXPECT_EQ(RaisedBy([&] { mixed->SetConnected(true); })->code, 20235);
    EXPECT_TRUE(mixed->GetConnected()) << "the owner disconnects a session whose connect failed";
    mixed->SetConnected(false);
    EXPECT_EQ(DBDataList().Count(), 1u);

    // The file's session slots, seen through a file description of their own, stay claimed.
    testing::CountingClock clock;
    platform::RandomSource random(5);
    testing::SharedDatabase seen(path, clock, random);
    EXPECT_EQ(seen.Sessions.GetDBFileConnectionsCount(), 4);
    holder->SetConnected(false);
    EXPECT_EQ(seen.Sessions.GetDBFileConnectionsCount(), 0);
}

TEST_F(LocalSessionTest, MultiUserSessionsCountTheFilesConnections) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(2));
    TablePeer peer(path);
    ASSERT_EQ(peer.Ask("multi").rfind("session ", 0), 0u);
    auto session = SessionOn(path, true);
    session->SessionName = "Default";
    session->SetConnected(true);
    EXPECT_TRUE(session->MultiUser);
    EXPECT_EQ(session->GetDBFileConnectionsCount(), 2);
    EXPECT_EQ(peer.Ask("insert CCCC000000000000 9"), "yes");
    EXPECT_EQ(testing::ReadBook(*session).size(), 3u) << "the other process's row is seen";
    EXPECT_EQ(peer.Ask("close"), "closed");
    EXPECT_EQ(session->GetDBFileConnectionsCount(), 1);
    session->SetConnected(false);
    EXPECT_EQ(session->GetDBFileConnectionsCount(), 0);
}

}  // namespace local_session_cases
}  // namespace
}  // namespace vyn
