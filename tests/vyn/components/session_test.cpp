#include "vyn/components/session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components_test_support.h"
#include "vyn/components/database.h"
#include "vyn/engine_error_matchers.h"

namespace vyn {
namespace {

using testing::ComponentTest;
using testing::DatabaseErrorOf;
using testing::RaisedBy;

// A form or data module: the owner of components.
class Form : public TComponent {
public:
    Form() : TComponent(nullptr) {}
};

using SessionTest = ComponentTest;

TEST_F(SessionTest, TheDefaultSessionAnswersToNoNameAndToItsNameInAnyCase) {
    TVDBSessionList& list = Sessions();
    TVDBSession& first = Session();
    EXPECT_TRUE(first.IsDefault());
    EXPECT_EQ(first.GetSessionName(), "Default");
    EXPECT_EQ(list.FindSession(""), &first);
    EXPECT_EQ(list.FindSession("default"), &first);
    EXPECT_EQ(&list.GetSessionByName("DEFAULT"), &first);
    EXPECT_EQ(list.FindSession("Other"), nullptr);
    const auto raised = RaisedBy([&] { list.GetSessionByName("Other"); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 20002);
    EXPECT_EQ(raised->message, "Invalid session name 'Other' - Native error: 20002");
}

TEST_F(SessionTest, ASecondSessionStartsTheDefaultOneFirst) {
    TVDBSessionList& list = Sessions();
    auto second = std::make_unique<TVDBSession>();
    second->SetSessionName("Second");
    EXPECT_FALSE(Session().GetActive());
    EXPECT_EQ(list.GetCount(), 2u);

    second->Open();
    EXPECT_TRUE(Session().GetActive());
    EXPECT_TRUE(second->GetActive());
    EXPECT_NE(second->GetHandle(), Session().GetHandle()) << "each active session has its own marker";
    second->MakeCurrent();
    EXPECT_EQ(list.GetCurrentSession(), second.get());
    second->Close();
    EXPECT_EQ(list.GetCurrentSession(), &Session()) << "ending a session makes the default one current";

    std::vector<std::string> names;
    list.GetSessionNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Default", "Second"}));
    EXPECT_EQ(&list.OpenSession("second"), second.get());
    EXPECT_TRUE(second->GetActive());
    second.reset();
    EXPECT_EQ(list.GetCount(), 1u);

    TVDBSession& opened = list.OpenSession("Third");
    EXPECT_TRUE(opened.GetActive());
    EXPECT_EQ(list.FindSession("third"), &opened);
    delete &opened;
}

TEST_F(SessionTest, NamesAreCheckedAndFrozenWhileActive) {
    TVDBSession nameless;
    nameless.SetName("Session1");
    EXPECT_EQ(DatabaseErrorOf([&] { nameless.Open(); }), "Session1: Session name missing");
    EXPECT_EQ(DatabaseErrorOf([&] { nameless.SetSessionName("default"); }),
              "Session1: Duplicate session name 'default'");
    nameless.SetSessionName("Books");
    int startups = 0;
    nameless.OnStartup = [&](TVDBSession&) { ++startups; };
    nameless.Open();
    EXPECT_EQ(startups, 1);
    EXPECT_EQ(DatabaseErrorOf([&] { nameless.SetSessionName("Other"); }),
              "Session1: Cannot perform this operation on an active session");
    nameless.Close();
}

TEST_F(SessionTest, EndingTheDefaultSessionClosesItsDatabasesAndFreesItsMarker) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(3));
    auto database = std::make_unique<TVDBDatabase>();
    database->SetName("VDBDatabase1");
    database->SetDatabaseName("vyn");
    database->SetDatabaseFileName(path);
    database->Open();
    ASSERT_TRUE(Session().GetActive()) << "opening a database starts its session";
    EXPECT_EQ(DBDataList().Count(), 1u);

    Session().Close();
    EXPECT_FALSE(Session().GetActive());
    EXPECT_FALSE(database->GetConnected());
    EXPECT_EQ(Sessions().GetCurrentSession(), nullptr);
    EXPECT_EQ(DBDataList().Count(), 0u);
}

TEST_F(SessionTest, OpeningADatabaseByNameCountsItsUsers) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, testing::SomeRows(3));
    std::vector<TVDBDatabaseEvent> events;
    Session().OnDBNotify = [&](TVDBDatabaseEvent event, void*) { events.push_back(event); };
    auto database = std::make_unique<TVDBDatabase>();
    database->SetDatabaseName("vyn");
    database->SetDatabaseFileName(path);
    database->SetKeepConnection(false);

    TVDBDatabase* opened = Session().OpenDatabase("VYN");
    EXPECT_EQ(opened, database.get());
    EXPECT_TRUE(database->GetConnected());
    EXPECT_EQ(Session().OpenDatabase("vyn"), database.get());
    EXPECT_EQ(database->GetRefCount(), 2);
    Session().CloseDatabase(opened);
    EXPECT_TRUE(database->GetConnected()) << "one user is left";
    Session().CloseDatabase(opened);
    EXPECT_FALSE(database->GetConnected()) << "no user and no kept connection";
    Session().CloseDatabase(opened);
    EXPECT_EQ(database->GetRefCount(), 0);

    std::vector<std::string> tables;
    Session().GetTableNames("vyn", tables);
    EXPECT_EQ(tables, std::vector<std::string>{"book"});
    EXPECT_FALSE(database->GetConnected());
    database.reset();
    Session().OnDBNotify = nullptr;
    EXPECT_EQ(events, (std::vector<TVDBDatabaseEvent>{dbAdd, dbOpen, dbClose, dbOpen, dbClose, dbRemove}));
}

TEST_F(SessionTest, AnUnknownNameMakesATemporaryDatabaseThatGoesWhenItFails) {
    const size_t before = Session().GetDatabaseCount();
    const auto raised = RaisedBy([&] { Session().OpenDatabase("nowhere"); });
    ASSERT_TRUE(raised) << "a temporary database names no file";
    EXPECT_EQ(Session().GetDatabaseCount(), before);
    EXPECT_EQ(Session().FindDatabase("nowhere"), nullptr);
}

TEST_F(SessionTest, DatabasesOwnedByASessionAreFoundSharedAndGoWithIt) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, {});
    TVDBSession& session = Sessions().OpenSession("Work");
    {
        auto* owned = new TVDBDatabase(&session);
        owned->SetDatabaseName("scratch");
        owned->SetDatabaseFileName(path);
        EXPECT_EQ(owned->GetSessionName(), "Work");
        ASSERT_EQ(session.OpenDatabase("SCRATCH"), owned);
        EXPECT_EQ(session.FindDatabaseHandle("scratch"), nullptr) << "not shared";
        owned->HandleShared = true;
        EXPECT_EQ(session.FindDatabaseHandle("scratch"), owned->GetHandle());
        session.CloseDatabase(owned);
        EXPECT_TRUE(owned->GetConnected()) << "kept connection";
    }
    EXPECT_EQ(session.GetDatabaseCount(), 1u);
    std::vector<std::string> names;
    session.GetDatabaseNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"scratch"});
    delete &session;
    EXPECT_EQ(DBDataList().Count(), 0u) << "the session's databases went with it";
}

TEST_F(SessionTest, AutomaticNamesTakeTheLowestFreeNumber) {
    Form first, second, third;
    auto* one = new TVDBSession(&first);
    one->SetName("Session1");
    one->SetAutoSessionName(true);
    auto* two = new TVDBSession(&second);
    two->SetName("Session1");
    two->SetAutoSessionName(true);
    EXPECT_EQ(one->GetSessionName(), "Session1_1");
    EXPECT_EQ(two->GetSessionName(), "Session1_2");
    EXPECT_EQ(DatabaseErrorOf([&] { one->SetSessionName("Mine"); }),
              "Session1: Cannot modify SessionName while AutoSessionName is enabled");

    one->SetAutoSessionName(false);
    auto* three = new TVDBSession(&third);
    three->SetName("Other");
    three->SetAutoSessionName(true);
    EXPECT_EQ(three->GetSessionName(), "Other_1") << "number 1 was given back";
    three->SetName("Renamed");
    EXPECT_EQ(three->GetSessionName(), "Renamed_1");
}

TEST_F(SessionTest, AnAutomaticSessionRenamesTheDatabasesOfItsForm) {
    Form form;
    auto* database = new TVDBDatabase(&form);
    database->SetDatabaseName("vyn");
    EXPECT_EQ(database->GetSessionName(), "Default");
    auto* session = new TVDBSession(&form);
    session->SetName("Session1");
    session->SetAutoSessionName(true);
    EXPECT_EQ(database->GetSessionName(), "Session1_1");
    EXPECT_EQ(database->GetSession(), session);
    auto* later = new TVDBDatabase(&form);
    EXPECT_EQ(later->GetSession(), session) << "a database added to the form joins the automatic session";

    EXPECT_EQ(DatabaseErrorOf([&] { new TVDBSession(&form); }),
              "Cannot add a session to the form or data-module while session 'Session1' has AutoSessionName enabled");
    session->SetAutoSessionName(false);
    auto* plain = new TVDBSession(&form);
    plain->SetName("Session2");
    EXPECT_EQ(DatabaseErrorOf([&] { plain->SetAutoSessionName(true); }),
              "Session2: Cannot enable AutoSessionName property with more than one session on a form or data-module");
}

TEST_F(SessionTest, ADatabaseOfAnEndedSessionClosesAndForgetsItsSessionName) {
    const std::string path = m_folder.File("book.vyn");
    testing::WriteBookFile(path, {});
    auto session = std::make_unique<TVDBSession>();
    session->SetSessionName("Work");
    TVDBDatabase database;
    database.SetSessionName("Work");
    EXPECT_EQ(database.GetSession(), session.get());
    database.SetDatabaseName("vyn");
    database.SetDatabaseFileName(path);
    database.Open();
    session.reset();
    EXPECT_FALSE(database.GetConnected());
    EXPECT_EQ(database.GetSessionName(), "");
    EXPECT_EQ(database.GetSession(), nullptr);
    database.Open();
    EXPECT_EQ(database.GetSession(), &Session()) << "no name: the default session";
    database.Close();
}

}  // namespace
}  // namespace vyn
