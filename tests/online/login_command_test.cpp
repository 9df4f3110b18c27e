// The log-in command and the saved log-ins: which digest the session is given, what account.db
// holds afterwards (read back with sqlite3), and what stops a log-in before the dialog.
#include <gtest/gtest.h>

#include <cctype>

#include "base/md5.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/gbk_text.h"
#include "common/test_folder.h"
#include "online/account_table.h"
#include "online/login_command.h"
#include "platform/scripted_prompter.h"
#include "platform/sqlite_db.h"
#include "session_fixture.h"

namespace online_test {
namespace {

using online::g_ytSession;

const std::string kName = Gbk("张三");
const std::string kDigest123 = GetMD5String("123");

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class LoginCommandTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        platform::InstallPrompter(&m_prompter);
        m_accounts.open((m_folder / "account.db").string());
        m_accounts.exec("create table account([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vname] TEXT, [vpass] TEXT);");
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        SessionFixture::TearDown();
    }

    std::string Rows() { return Sqlite3((m_folder / "account.db").string(), "select id, vname, vpass from account;"); }

    bool LogIn(std::optional<online::LoginChoice> choice, bool engine = true) {
        online::LoginServices services;
        services.engineLoaded = [engine] { return engine; };
        services.runDialog = [this, choice] {
            ++m_dialogs;
            return choice;
        };
        services.showPanes = [this] { ++m_panesShown; };
        services.accounts = &m_accounts;
        return online::OnYTLogin(m_context, services);
    }

    std::string Digest() const {
        return g_ytSession.Texts([](const online::SessionTexts& t) { return t.m_szPasswordDigest.str(); });
    }

    platform::ScriptedPrompter m_prompter{platform::MainBus()};
    SqliteDb m_accounts;
    int m_dialogs = 0;
    int m_panesShown = 0;
};

TEST_F(LoginCommandTest, ANewNameIsSavedWithItsDigestAndTheSessionAsksToConnect) {
    g_ytSession.m_nGameCount = 5;
    ASSERT_TRUE(LogIn(online::LoginChoice{kName, "123", 2}));
    EXPECT_EQ(Rows(), "1|张三|" + kDigest123 + "\n");  // the name as UTF-8
    EXPECT_EQ(Digest(), kDigest123);
    EXPECT_EQ(g_ytSession.Texts([](const online::SessionTexts& t) { return t.m_szUserName.str(); }), kName);
    EXPECT_EQ(g_ytSession.m_nSavedStyle, 2);
    EXPECT_EQ(g_ytSession.m_nConnectRequest, 24);
    EXPECT_EQ(g_ytSession.m_nGameCount, 0);
    EXPECT_EQ(m_panesShown, 1);
    EXPECT_EQ(SettingFile().ReadSettingInt("YTConn", "SavedNameId", -1), 0);
    // A second name is the second row of the list.
    ASSERT_TRUE(LogIn(online::LoginChoice{"guest2", "", 0}));
    EXPECT_EQ(SettingFile().ReadSettingInt("YTConn", "SavedNameId", -1), 1);
    EXPECT_EQ(Digest(), GetMD5String(""));  // the empty password has a digest too
}

TEST_F(LoginCommandTest, TheSavedPasswordIsUsedAndANewOneReplacesIt) {
    ASSERT_TRUE(LogIn(online::LoginChoice{kName, "123", 0}));
    ASSERT_TRUE(LogIn(online::LoginChoice{"other", "x", 0}));
    const std::string before = Rows();
    ASSERT_TRUE(LogIn(online::LoginChoice{kName, online::kSavedPasswordMark, 0}));
    EXPECT_EQ(Digest(), kDigest123);
    EXPECT_EQ(Rows(), before);
    ASSERT_TRUE(LogIn(online::LoginChoice{kName, "456", 0}));
    EXPECT_EQ(Digest(), GetMD5String("456"));
    EXPECT_EQ(Sqlite3((m_folder / "account.db").string(), "select vpass from account where id=1;"),
              GetMD5String("456") + "\n");
    EXPECT_EQ(Sqlite3((m_folder / "account.db").string(), "select count(*) from account;"), "2\n");
}

TEST_F(LoginCommandTest, TheSavedMarkForANameWithoutASavedPasswordIsRefused) {
    EXPECT_FALSE(LogIn(online::LoginChoice{"nobody", online::kSavedPasswordMark, 0}));
    EXPECT_EQ(Rows(), "");
    EXPECT_EQ(g_ytSession.m_nConnectRequest, 0);
    ASSERT_EQ(m_prompter.Asked().size(), 1u);
    EXPECT_EQ(m_prompter.Asked()[0].text, Gbk("请输入密码!"));
}

TEST_F(LoginCommandTest, WhatStopsALogInBeforeTheDialog) {
    // No engine: only the notice, no dialog.
    EXPECT_FALSE(LogIn(online::LoginChoice{kName, "1", 0}, false));
    EXPECT_EQ(m_dialogs, 0);
    ASSERT_EQ(m_prompter.Asked().size(), 1u);
    EXPECT_EQ(m_prompter.Asked()[0].text, Gbk("请先加载引擎！\n"));
    // A running screen link.
    g_bLinkActive = 1;
    EXPECT_FALSE(LogIn(online::LoginChoice{kName, "1", 0}));
    EXPECT_EQ(m_dialogs, 0);
    g_bLinkActive = 0;
    // The dialog cancelled: nothing is stored or asked for.
    EXPECT_FALSE(LogIn(std::nullopt));
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(Rows(), "");
    EXPECT_EQ(g_ytSession.m_nConnectRequest, 0);
    // A name longer than the session keeps.
    EXPECT_FALSE(LogIn(online::LoginChoice{std::string(50, 'a'), "1", 0}));
    EXPECT_EQ(Rows(), "");
    EXPECT_TRUE(LogIn(online::LoginChoice{std::string(49, 'a'), "1", 0}));
}

TEST_F(LoginCommandTest, WithoutUsableClientDataTheUserHearsWhereTheFileBelongsBeforeTheDialog) {
    const std::string program = ProgramFolder();
    // 弈天客户端数据文件缺失或有误,无法联网!\n\n请把弈天客户端数据文件 ytclient.dat 放在程序文件夹中：\n<folder>
    const std::string notice =
        Gbk("弈天客户端数据文件缺失或有误,无法联网!\n\n请把弈天客户端数据文件 ytclient.dat 放在程序文件夹中：\n") +
        program;
    const struct {
        const char* title;
        bool present;
        std::string text;
    } cases[] = {{"missing", false, ""}, {"malformed", true, "short\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::filesystem::remove(m_folder / "ytclient.dat");
        if (c.present) WriteBytes(m_folder / "ytclient.dat", c.text);
        const std::size_t asked = m_prompter.Asked().size();
        EXPECT_FALSE(LogIn(online::LoginChoice{kName, "1", 0}));
        EXPECT_EQ(m_dialogs, 0);
        EXPECT_EQ(Rows(), "");
        EXPECT_EQ(g_ytSession.m_nConnectRequest, 0);
        ASSERT_EQ(m_prompter.Asked().size(), asked + 1);
        EXPECT_EQ(m_prompter.Asked().back().text, notice);
        EXPECT_EQ(m_prompter.Asked().back().icon, platform::Icon::Error);
    }
    // With the file back the dialog opens.
    WriteBytes(m_folder / "ytclient.dat", TestClientDataText());
    EXPECT_TRUE(LogIn(online::LoginChoice{kName, "1", 0}));
    EXPECT_EQ(m_dialogs, 1);
}

TEST_F(LoginCommandTest, ARunningSessionIsDroppedOnlyWhenTheUserAgrees) {
    StartSession();
    EXPECT_EQ(Play(GuestLogin()), "");
    m_prompter.Expect(platform::Answer::Cancel);
    EXPECT_FALSE(LogIn(online::LoginChoice{kName, "1", 0}));
    EXPECT_EQ(m_dialogs, 0);
    EXPECT_TRUE(online::g_ytSocket.IsOpen());
    // OK: the socket is closed and the thread connects again with the new account.
    m_prompter.Expect(platform::Answer::Ok);
    WriteSettings(0);
    EXPECT_EQ(
        Play({S::Run([this] {
                  EXPECT_TRUE(LogIn(online::LoginChoice{"member", "pw", 0}));
              }),
              S::ExpectClientClose(), S::AcceptClient(), S::SendGreeting(60, kKey, true), S::ExpectId(),
              S::SendText(online::kNewcomerQuestion), S::Expect("yesihave"), S::SendText(online::kNamePrompt),
              S::Expect("member"), S::SendText(online::kPasswordPrompt), S::Expect(LowerCase(GetMD5String("pw")))}),
        "");
    EXPECT_EQ(m_prompter.Asked()[0].buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(Digest(), GetMD5String("pw"));
    EXPECT_TRUE(StopSession());
}

}  // namespace
}  // namespace online_test
