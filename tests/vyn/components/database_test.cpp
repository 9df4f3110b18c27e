#include "vyn/components/database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "components_test_support.h"
#include "vyn/components/session.h"
#include "vyn/engine_error_matchers.h"
#include "vyn/peer_process.h"

namespace vyn {
namespace {

using testing::ComponentTest;
using testing::DatabaseErrorOf;
using testing::RaisedBy;

// The converter's database component: "vyn" in the default session, read-only, one connection.
std::unique_ptr<TVDBDatabase> ConverterDatabase(const std::string& path) {
    auto database = std::make_unique<TVDBDatabase>();
    database->SetName("VDBDatabase1");
    database->SetDatabaseName("vyn");
    database->SetSessionName("Default");
    database->SetReadOnly(true);
    database->MaxConnections = 1;
    database->SetDatabaseFileName(path);
    return database;
}

void PatchFile(const std::string& path, std::streamoff at, const void* bytes, size_t size) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(at);
    file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// Records what the database component asks or tells the user, and answers its questions.
class Prompts {
public:
    explicit Prompts(bool answer) {
        SetPromptPresenter([this, answer](TPromptKind kind, const std::string& text) {
            shown.push_back({kind, text});
            return answer;
        });
    }
    ~Prompts() { SetPromptPresenter(nullptr); }
    std::vector<std::pair<TPromptKind, std::string>> shown;
};

// A dataset as its database sees it; records the order in which the database closes them.
class DataSet : public TVDBDataSetLink {
public:
    DataSet(TVDBDatabase& database, std::string name, bool query, std::vector<std::string>& closed)
        : m_database(database), m_name(std::move(name)), m_query(query), m_closed(closed) {
        m_database.AddDataSet(this);
    }
    void Disconnect() override {
        m_closed.push_back(m_name);
        m_database.RemoveDataSet(this);
    }
    bool IsQuery() const override { return m_query; }
    std::string GetSessionName() const override { return ""; }
    void SetSessionName(const std::string&) override {}

private:
    TVDBDatabase& m_database;
    std::string m_name;
    bool m_query;
    std::vector<std::string>& m_closed;
};

using DatabaseTest = ComponentTest;

TEST_F(DatabaseTest, TheConverterReadsTheBookThroughItsReadOnlyDatabase) {
    const std::string path = m_folder.File("gorse.vyn");
    testing::WriteBookFile(path, testing::SomeRows(40));
    auto database = ConverterDatabase(path);
    EXPECT_EQ(database->GetCurrentVersion(), "5.16 ");
    EXPECT_EQ(database->GetSession(), &Session());

    database->Open();
    ASSERT_TRUE(database->GetConnected());
    EXPECT_TRUE(database->GetReadOnly());
    EXPECT_EQ(database->MaxConnections, 4) << "read back from the file";
    EXPECT_EQ(database->PageSize, 1024);
    const auto rows = testing::ReadBook(*database->GetHandle());
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.key < b.key; }));
    EXPECT_EQ(database->GetDBFileConnectionsCount(), 4) << "single-user: this process holds every slot";

    database->Close();
    EXPECT_FALSE(database->GetConnected());
    EXPECT_EQ(database->GetHandle(), nullptr);
    EXPECT_EQ(DBDataList().Count(), 0u) << "the source file is not held between conversions";
    database->Close();
}

TEST_F(DatabaseTest, AMissingFileFailsBeforeAnyEngineSession) {
    const std::string path = m_folder.File("missing.vyn");
    auto database = ConverterDatabase(path);
    EXPECT_EQ(DatabaseErrorOf([&] { database->Open(); }), "VDBDatabase1: Database file '" + path + "' does not exist");
    EXPECT_FALSE(database->GetConnected());
    EXPECT_EQ(DBDataList().Count(), 0u);
    database->SetDatabaseFileName("");
    EXPECT_EQ(DatabaseErrorOf([&] { database->Open(); }), "VDBDatabase1: Database file '' does not exist");
}

TEST_F(DatabaseTest, StateAndNamesAreChecked) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, {});
    auto database = ConverterDatabase(path);
    TVDBDatabase nameless;
    nameless.SetName("Nameless");
    TVDBDatabase other;
    other.SetName("Other");
    struct Case {
        const char* name;
        std::function<void()> action;
        std::string message;
    };
    const std::vector<Case> closedCases{
        {"no name", [&] { nameless.Open(); }, "Nameless: Database name missing"},
        {"duplicate name", [&] { other.SetDatabaseName("VYN"); }, "Other: Duplicate database name 'VYN'"},
        {"transaction while closed", [&] { database->StartTransaction(); },
         "VDBDatabase1: Cannot perform this operation on a closed database"},
        {"commit while closed", [&] { database->Commit(); },
         "VDBDatabase1: Cannot perform this operation on a closed database"},
        {"flush while closed", [&] { database->FlushBuffers(); },
         "VDBDatabase1: Cannot perform this operation on a closed database"},
    };
    for (const Case& c : closedCases) EXPECT_EQ(DatabaseErrorOf(c.action), c.message) << c.name;

    database->Open();
    const std::vector<Case> openCases{
        {"rename while open", [&] { database->SetDatabaseName("book"); },
         "VDBDatabase1: Cannot perform this operation on an open database"},
        {"session while open", [&] { database->SetSessionName("Other"); },
         "VDBDatabase1: Cannot perform this operation on an open database"},
        {"create while open", [&] { database->CreateDatabase(); },
         "VDBDatabase1: Cannot perform this operation on an open database"},
        {"delete while open", [&] { database->DeleteDatabase(); },
         "VDBDatabase1: Cannot perform this operation on an open database"},
    };
    for (const Case& c : openCases) EXPECT_EQ(DatabaseErrorOf(c.action), c.message) << c.name;
    EXPECT_TRUE(std::filesystem::exists(path));

    database->SetDatabaseFileName(m_folder.File("other.vyn"));
    EXPECT_FALSE(database->GetConnected()) << "another file closes the database";

    nameless.SetDatabaseName("book");
    nameless.SetSessionName("Nowhere");
    EXPECT_EQ(nameless.GetSession(), &Session()) << "binding to an unknown session waits for opening";
    const auto raised = RaisedBy([&] { nameless.Open(); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Invalid session name 'Nowhere' - Native error: 20002");
}

TEST_F(DatabaseTest, TransactionsGoToTheEngineSession) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(2));
    TVDBDatabase database;
    database.SetName("Books");
    database.SetDatabaseName("books");
    database.SetDatabaseFileName(path);
    database.Open();
    EXPECT_FALSE(database.GetInTransaction());
    database.StartTransaction();
    EXPECT_TRUE(database.GetInTransaction());
    EXPECT_EQ(DatabaseErrorOf([&] { database.StartTransaction(); }), "Database already in transaction");
    database.Rollback();
    EXPECT_FALSE(database.GetInTransaction());
    EXPECT_EQ(RaisedBy([&] { database.Commit(); })->code, 20229);
    database.StartTransaction();
    database.Commit(true);
    EXPECT_FALSE(database.GetInTransaction());
    database.Close();
    EXPECT_FALSE(database.GetInTransaction());
}

TEST_F(DatabaseTest, TableListsConnectForTheCall) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, {});
    auto database = ConverterDatabase(path);
    std::vector<std::string> tables;
    database->GetTablesList(tables);
    EXPECT_EQ(tables, std::vector<std::string>{"book"});
    EXPECT_FALSE(database->GetConnected()) << "closed again";
    EXPECT_TRUE(database->TableExists("BOOK"));
    EXPECT_TRUE(database->GetConnected()) << "stays open";
    EXPECT_FALSE(database->TableExists("vyn"));
    database->Close();

    const std::string damaged = m_folder.File("damaged.vyn");
    std::ofstream(damaged) << std::string(3000, 'x');
    database->SetDatabaseFileName(damaged);
    tables.clear();
    database->GetTablesList(tables);
    EXPECT_TRUE(tables.empty());
    EXPECT_FALSE(database->GetConnected());
    EXPECT_EQ(DBDataList().Count(), 0u);
}

TEST_F(DatabaseTest, CreatesDeletesAndRenamesItsFile) {
    const std::string path = m_folder.File("new.vyn");
    TVDBDatabase database;
    database.SetName("Made");
    database.SetDatabaseName("made");
    database.SetDatabaseFileName(path);
    database.PageSize = 2048;
    database.MaxConnections = 9;
    database.CreateDatabase();
    EXPECT_FALSE(database.GetConnected());
    EXPECT_TRUE(database.GetExists());
    database.Open();
    EXPECT_EQ(database.PageSize, 2048);
    EXPECT_EQ(database.MaxConnections, 9);

    TVDBDatabase again;
    again.SetDatabaseName("again");
    again.SetDatabaseFileName(path);
    EXPECT_EQ(RaisedBy([&] { again.CreateDatabase(); })->code, 20092) << "the file is open in this process";
    database.Close();

    const std::string taken = m_folder.File("taken.vyn");
    std::ofstream(taken) << "keep me";
    EXPECT_FALSE(database.RenameDatabase(taken)) << "an existing file is not replaced";
    EXPECT_EQ(std::filesystem::file_size(taken), 7u);
    const std::string renamed = m_folder.File("renamed.vyn");
    EXPECT_TRUE(database.RenameDatabase(renamed));
    EXPECT_EQ(database.GetDatabaseFileName(), renamed);
    EXPECT_FALSE(std::filesystem::exists(path));
    database.TruncateDatabase();
    EXPECT_FALSE(database.GetConnected());
    EXPECT_FALSE(database.Exclusive) << "restored";
    database.Open();
    database.Close();
    EXPECT_TRUE(database.DeleteDatabase());
    EXPECT_FALSE(database.GetExists());
    EXPECT_FALSE(database.DeleteDatabase());
}

TEST_F(DatabaseTest, AnExecutableDatabaseOpensBehindItsStub) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(25));
    const std::string stub = m_folder.File("stub.exe");
    std::string stubBytes = "MZ";
    for (int i = 0; i < 5000; ++i) stubBytes += static_cast<char>(i * 37 % 251);
    std::ofstream(stub, std::ios::binary) << stubBytes;
    const std::string bundled = m_folder.File("bundled.exe");
    auto database = ConverterDatabase(path);
    const std::string original = ReadBytes(path);

    database->MakeExecutableDatabase(stub, bundled);
    EXPECT_EQ(ReadBytes(bundled), stubBytes + original);
    database->SetDatabaseFileName(bundled);
    database->Open();
    EXPECT_EQ(testing::ReadBook(*database->GetHandle()).size(), 25u);
    database->Close();

    database->SetDatabaseFileName(path);
    EXPECT_EQ(DatabaseErrorOf([&] { database->MakeExecutableDatabase(stub, path); }),
              "VDBDatabase1: Cannot write the executable database over its own source '" + path + "'");
    EXPECT_EQ(DatabaseErrorOf([&] { database->MakeExecutableDatabase(stub, stub); }),
              "VDBDatabase1: Cannot write the executable database over its own source '" + stub + "'");
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(ReadBytes(stub), stubBytes);
    const std::string missing = m_folder.File("missing.exe");
    EXPECT_EQ(DatabaseErrorOf([&] { database->MakeExecutableDatabase(missing, bundled); }),
              "VDBDatabase1: Cannot open file '" + missing + "'");
}

TEST_F(DatabaseTest, EncipheredDatabasesAreRefusedByTheEngine) {
    const std::string path = m_folder.File("secret.vyn");
    TVDBDatabase database;
    database.SetDatabaseName("secret");
    database.SetDatabaseFileName(path);
    database.Password = "letmein";
    database.CryptoAlgorithm = craBlowfish;
    const auto raised = RaisedBy([&] { database.CreateDatabase(); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 10463);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(DBDataList().Count(), 0u);
}

TEST_F(DatabaseTest, AFileNotClosedCorrectlyIsOfferedForRepair) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(3));
    const uint8_t changing = 1;
    PatchFile(path, 42, &changing, 1);
    auto database = ConverterDatabase(path);
    {
        Prompts no(false);
        database->Open();
        ASSERT_EQ(no.shown.size(), 1u);
        EXPECT_EQ(no.shown[0].first, TPromptKind::Confirmation);
        EXPECT_EQ(no.shown[0].second, "Database file was not correctly closed last time. Do you want to repair it?");
        EXPECT_EQ(testing::ReadBook(*database->GetHandle()).size(), 3u) << "opened as it is";
        database->Close();
    }
    {
        Prompts yes(true);
        database->SilentMode = true;
        database->Open();
        EXPECT_TRUE(yes.shown.empty()) << "silent: nothing asked";
        database->Close();
        database->SilentMode = false;

        int asked = 0;
        database->OnNeedRepair = [&](TVDBDatabase& sender, bool& repair) {
            EXPECT_EQ(&sender, database.get());
            ++asked;
            repair = true;
        };
        database->Open();
        EXPECT_EQ(asked, 1);
        // The event answers instead of the user, who is told what the repair did.
        ASSERT_EQ(yes.shown.size(), 1u);
        EXPECT_EQ(yes.shown[0].first, TPromptKind::Warning);
        EXPECT_EQ(yes.shown[0].second,
                  "Records that could not be copied: 0\r\nThe original file is kept as '" + path + ".bak'");
        ASSERT_TRUE(database->GetConnected());
        EXPECT_EQ(testing::ReadBook(*database->GetHandle()).size(), 3u) << "repaired into a new file";
        database->Close();
        EXPECT_EQ(ReadBytes(path)[42], 2) << "the repaired file was closed correctly";
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

TEST_F(DatabaseTest, AFileOfAnOldFormatIsOfferedForConversion) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(3));
    const double version = 2.5;
    PatchFile(path, 18, &version, sizeof version);
    const std::string old = ReadBytes(path);
    auto database = ConverterDatabase(path);
    Prompts prompts(true);
    database->Open();
    // Told of the old format once (not again by the conversion's own opening), then of the
    // original kept.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].first, TPromptKind::Information);
    EXPECT_EQ(prompts.shown[0].second.rfind("Database file you are opening is of old format.", 0), 0u);
    EXPECT_EQ(prompts.shown[1].first, TPromptKind::Warning);
    EXPECT_NE(prompts.shown[1].second.find("The original file is kept as '" + path + ".bak'"), std::string::npos);
    ASSERT_TRUE(database->GetConnected());
    std::vector<std::string> keys = testing::Keys(testing::SomeRows(3));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(testing::Keys(testing::ReadBook(*database->GetHandle())), keys);
    database->Close();
    double converted = 0;
    std::memcpy(&converted, ReadBytes(path).data() + 18, sizeof converted);
    EXPECT_GE(converted, 2.99) << "the file was converted";
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_EQ(ReadBytes(path + ".bak"), old);
}

TEST_F(DatabaseTest, ClosingClosesQueriesFirstThenTheOtherDataSetsLastFirst) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, {});
    auto database = ConverterDatabase(path);
    database->Open();
    std::vector<std::string> closed;
    DataSet table1(*database, "table1", false, closed);
    DataSet query1(*database, "query1", true, closed);
    DataSet table2(*database, "table2", false, closed);
    DataSet query2(*database, "query2", true, closed);
    EXPECT_EQ(database->GetDataSetCount(), 4u);
    database->Close();
    EXPECT_EQ(closed, (std::vector<std::string>{"query1", "query2", "table2", "table1"}));
    EXPECT_EQ(database->GetDataSetCount(), 0u);
}

TEST_F(DatabaseTest, ASharedEngineSessionGoesWithTheDatabaseThatMadeIt) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(2));
    TVDBDatabase maker;
    maker.SetDatabaseName("shared");
    maker.HandleShared = true;
    maker.SetDatabaseFileName(path);
    TVDBDatabase taker;
    taker.HandleShared = true;
    taker.SetDatabaseName("SHARED");
    maker.Open();
    taker.Open();
    EXPECT_EQ(taker.GetHandle(), maker.GetHandle());
    EXPECT_EQ(DBDataList().Count(), 1u);
    taker.Close();
    EXPECT_TRUE(maker.GetConnected()) << "the taker only forgets the engine session";
    taker.Open();
    maker.Close();
    EXPECT_FALSE(taker.GetConnected()) << "it does not keep a freed engine session";
    EXPECT_EQ(DBDataList().Count(), 0u);
}

// An engine session is made only for the component's own active session while the engine is
// initialised, and another database may take it only in the session that made it.
TEST_F(DatabaseTest, EngineSessionsAreMadeAndTakenOnlyInTheirOwnRunningSession) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(3));
    TVDBSession second;
    second.SetSessionName("Second");
    auto database = [&](const char* name, const char* session) {
        auto made = std::make_unique<TVDBDatabase>();
        made->SetName(name);
        made->SetSessionName(session);
        made->SetDatabaseName(name);
        made->SetDatabaseFileName(path);
        return made;
    };
    auto maker = database("Maker", "Default");
    auto stranger = database("Stranger", "Second");
    // Naming the databases started their sessions; the second stays active without the engine.
    Session().Close();
    ASSERT_TRUE(second.GetActive());

    struct Case {
        const char* name;
        std::function<void()> action;
        std::string message;
    };
    const std::vector<Case> cases{
        {"a session not started", [&] { maker->CreateHandle(); }, "Maker: Database open error"},
        {"another session's engine session",
         [&] {
             maker->Open();
             stranger->SetHandle(maker->GetHandle());
         },
         "Stranger: Database handle owned by a different session"},
        {"opening after the engine was shut down",
         [&] {
             second.Open();
             Session().Close();
             stranger->Open();
         },
         "Database Engine is not initialized - Native error: 20007"},
        {"creating after the engine was shut down", [&] { stranger->CreateDatabase(); },
         "Database Engine is not initialized - Native error: 20007"},
    };
    for (const Case& c : cases) {
        std::string raised = "nothing raised";
        try {
            c.action();
        } catch (const std::exception& e) {
            raised = e.what();
        }
        EXPECT_EQ(raised, c.message) << c.name;
        EXPECT_FALSE(stranger->GetConnected()) << c.name;
    }
    EXPECT_FALSE(maker->GetConnected()) << "the default session's end closed it";
    EXPECT_EQ(DBDataList().Count(), 0u);
    EXPECT_EQ(maker->GetHandle(), nullptr);

    // In its own session a database takes the engine session, and loses it with its maker.
    auto taker = database("Taker", "Default");
    std::vector<TVDBDatabaseEvent> events;
    Session().OnDBNotify = [&](TVDBDatabaseEvent event, void*) { events.push_back(event); };
    maker->Open();
    taker->SetHandle(maker->GetHandle());
    EXPECT_TRUE(taker->GetConnected());
    EXPECT_EQ(taker->GetHandle(), maker->GetHandle());
    EXPECT_EQ(testing::ReadBook(*taker->GetHandle()).size(), 3u);
    maker->Close();
    EXPECT_FALSE(taker->GetConnected()) << "it does not keep a freed engine session";
    maker->Open();
    taker->SetHandle(maker->GetHandle());
    taker->SetHandle(nullptr);
    EXPECT_FALSE(taker->GetConnected());
    EXPECT_TRUE(maker->GetConnected());
    EXPECT_EQ(events, (std::vector<TVDBDatabaseEvent>{dbOpen, dbOpen, dbClose, dbClose, dbOpen, dbOpen, dbClose}));
    Session().OnDBNotify = nullptr;
    maker->Close();
}

class TablePeer : public testing::PeerProcess {
public:
    explicit TablePeer(const std::string& path) : PeerProcess(VYN_TABLE_PEER, path) {}
};

TEST_F(DatabaseTest, MultiUserDatabasesShareTheFileWithAnotherProcess) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(5));
    TablePeer peer(path);
    ASSERT_EQ(peer.Ask("multi").rfind("session ", 0), 0u);
    TVDBDatabase database;
    database.SetDatabaseName("shared");
    database.SetDatabaseFileName(path);
    database.MultiUser = true;
    database.Open();
    EXPECT_EQ(database.GetDBFileConnectionsCount(), 2);
    EXPECT_EQ(database.GetHandle()->SessionName, "Default");
    EXPECT_EQ(peer.Ask("delete " + testing::SomeRows(5)[0].key), "yes");
    EXPECT_EQ(testing::ReadBook(*database.GetHandle()).size(), 4u);
    database.Close();
    EXPECT_EQ(peer.Ask("count"), "4");
    EXPECT_EQ(peer.Ask("close"), "closed");
}

TEST_F(DatabaseTest, ASingleUserFileHeldByAnotherProcessOpensReadOnly) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(5));
    TablePeer peer(path);
    ASSERT_EQ(peer.Ask("single"), "session 0");
    TVDBDatabase database;
    database.SetDatabaseName("held");
    database.SetDatabaseFileName(path);
    database.Open();
    EXPECT_TRUE(database.GetReadOnly()) << "asked for writing, got reading";
    EXPECT_EQ(testing::ReadBook(*database.GetHandle()).size(), 5u);
    database.Close();
    EXPECT_EQ(peer.Ask("close"), "closed");
}

}  // namespace
}  // namespace vyn
