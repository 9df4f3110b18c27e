// The link settings dialog's commands without its windows: schemes added, updated, renamed and
// deleted in a real connect.db (read back with the sqlite3 tool), the toolbar's list, the options
// in setting.ini, the questions and messages asked, and which commands end the dialog.
#include "link/conn_dialog_commands.h"

#include <gtest/gtest.h>

#include "base/config_databases.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "common/test_folder.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "link/hook_library.h"
#include "link/link_messages.h"
#include "platform/fake_windows.h"
#include "platform/messages.h"
#include "platform/scripted_prompter.h"

namespace {

// 新方案名,添加此方案吗?  方案已修改,更新此方案吗?  方案已存在,请修改方案名并重试!  棋盘识别错误,请重试!
const std::string kAskAdd = Gbk("新方案名,添加此方案吗?");
const std::string kAskUpdate = Gbk("方案已修改,更新此方案吗?");
const std::string kNameUsed = Gbk("方案已存在,请修改方案名并重试!");
const std::string kNotStart = Gbk("棋盘识别错误,请重试!");
// 被连线窗口未打开？
const std::string kNoWindow = Gbk("被连线窗口未打开？");
// 天天象棋
const std::string kTiantian = Gbk("天天象棋");

class RecordingToolbar : public ToolbarSchemeList {
public:
    void Clear() override { items.clear(); }
    void Add(const std::string& text) override { items.push_back(text); }
    void Remove(int index) override { items.erase(items.begin() + index); }
    void SelectWithNotification(int index) override {
        selections.push_back(index);
        OnLinkSchemeChosen(g_dbConnect, SettingFile(), index);
    }
    std::vector<std::string> items;
    std::vector<int> selections;
};

class RecordingHost : public ConnDlgHost {
public:
    ToolbarSchemeList* ToolbarSchemes() override { return withToolbar ? &toolbar : nullptr; }
    std::optional<platform::WindowHandle> ChooseTarget(const std::vector<platform::WindowHandle>&) override {
        return std::nullopt;
    }
    void ApplyHook(int flag) override { hookFlags.push_back(flag); }
    RecordingToolbar toolbar;
    bool withToolbar = true;
    std::vector<int> hookFlags;
};

ConnScheme Scheme(const std::string& name, int boardType, int n) {
    ConnScheme s;
    s.vname = name;
    s.vtitle = "title " + std::to_string(n);
    s.vx = s.vy = 10 * n;
    s.vw = 50;
    s.vr = 7;
    s.vbt = boardType;
    if (boardType) s.hasTemplates = true;
    for (auto& code : s.codes) code = static_cast<std::uint32_t>(n);
    return s;
}

LinkBoard StartBoard() {
    LinkBoard board{};
    int pieceSquare[48] = {};
    int side = 0;
    FenToBoard(START_FEN, board.data(), pieceSquare, &side);
    return board;
}

class ConnDlgCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetLinkState();
        SetProgramFolder(folder.path().string() + "/");
        settings = SettingFile();
        g_connScheme.Set({});
        OpenConfigDatabases(ProgramFolder());
        ASSERT_TRUE(g_dbConnect.isOpen());
        platform::InstallPrompter(&prompter);
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        CloseConfigDatabases();
        ResetLinkState();
        g_nDlgBottomSide = 2;
    }

    // Two conn schemes and one connex scheme, the dialog opened on list index `chosen`.
    void ThreeSchemes(int chosen) {
        ASSERT_TRUE(InsertScheme(g_dbConnect, Scheme("alpha", 0, 1)));
        ASSERT_TRUE(InsertScheme(g_dbConnect, Scheme("beta", 0, 2)));
        ASSERT_TRUE(InsertScheme(g_dbConnect, Scheme(kTiantian, 901, 3)));
        settings.WriteSettingInt("MyConnect", "ChooseIndex", chosen);
        Open();
    }
    void Open() {
        members = ReadConnDlgMembers(settings);
        commands = std::make_unique<ConnDlgCommands>(
            ConnDlgCommands::Parts{g_dbConnect, settings, windows, data, host, 1, 0, hookLibrary}, members);
        items = commands->LoadSchemeList();
    }
    std::string Sql(const std::string& command) { return Sqlite3((folder / "connect.db").string(), command); }
    std::vector<std::string> Asked() {
        std::vector<std::string> texts;
        for (const platform::Question& q : prompter.Asked()) texts.push_back(q.text);
        return texts;
    }
    std::string Key(const char* key) { return settings.ReadSettingString("MyConnect", key, "<none>"); }

    TempFolder folder;
    platform::MessageBus bus;
    platform::ScriptedPrompter prompter{bus};
    SettingFile settings;
    platform::FakeWindows windows;
    RecognitionData data;
    RecordingHost host;
    std::string hookLibrary;
    ConnDlgMembers members;
    std::unique_ptr<ConnDlgCommands> commands;
    std::vector<std::string> items;
};

TEST_F(ConnDlgCommandsTest, TheListShowsBothTablesAndTheChosenSchemeBecomesCurrent) {
    ASSERT_NO_FATAL_FAILURE(ThreeSchemes(2));
    EXPECT_EQ(items, (std::vector<std::string>{"alpha@@01", "beta@@02", kTiantian + "@@03"}));
    EXPECT_EQ(g_nSchemeCount, 3);
    EXPECT_EQ(members.m_strName, kTiantian);
    EXPECT_EQ(members.m_strTitle, "title 3");
    const CurrentScheme::Snapshot current = g_connScheme.Get();
    EXPECT_EQ(current.scheme.vbt, 901);
    EXPECT_FALSE(current.templates[0].empty()) << "a connex scheme comes with its pictures";

    commands->ChooseListed(1);
    EXPECT_EQ(members.m_strName, "beta");
    EXPECT_EQ(members.m_nChooseIndex, 1);
    EXPECT_EQ(g_connScheme.Get().scheme.vx, 20);
    EXPECT_EQ(Key("ChooseIndex"), "2") << "choosing in the list writes nothing";
}

TEST_F(ConnDlgCommandsTest, ANegativeChoiceOpensOnTheFirstAndAnEmptyListEmptiesTheFields) {
    settings.WriteSettingString("MyConnect", "Name", "kept");
    ASSERT_NO_FATAL_FAILURE(ThreeSchemes(-1));
    EXPECT_EQ(members.m_nChooseIndex, 0);
    EXPECT_EQ(members.m_strName, "alpha");

    Sql("delete from conn; delete from connex;");
    Open();
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(g_nSchemeCount, 0);
    EXPECT_EQ(members.m_strName, "");
    EXPECT_EQ(members.m_strTitle, "");
}

TEST_F(ConnDlgCommandsTest, AddRefusesAUsedNameOrABoardNotAtTheStartAndStaysOpen) {
    ASSERT_NO_FATAL_FAILURE(ThreeSchemes(0));
    members.m_strName = kTiantian;  // only in connex
    EXPECT_FALSE(commands->OnAddScheme());
    members.m_strName = "new";
    EXPECT_FALSE(commands->OnAddScheme()) << "nothing recognised since the dialog opened";
    EXPECT_EQ(Asked(), (std::vector<std::string>{kNameUsed, kNotStart}));
    EXPECT_EQ(Sql("select count(*) from conn; select count(*) from connex;"), "2\n1\n");
}

TEST_F(ConnDlgCommandsTest, AddStoresTheSchemeAndChoosesItWhereItIsListed) {
    ASSERT_NO_FATAL_FAILURE(ThreeSchemes(2));
    commands->ChooseListed(0);  // a conn scheme: the new one goes to conn, before the connex row
    g_recogBoard.Set(StartBoard());
    members.m_strName = "gamma";
    members.m_strTitle = "Gamma window";
    members.m_nFrequencyIndex = 3;
    EXPECT_TRUE(commands->OnAddScheme());
    EXPECT_TRUE(Asked().empty()) << "add asks nothing";
    EXPECT_EQ(Sql("select id, cast(vname as text), cast(vtitle as text), vx from conn order by id;"),
              std::string("1|alpha|title 1|10\n2|beta|title 2|20\n3|gamma|Gamma window|10\n"));
    EXPECT_EQ(host.toolbar.items, (std::vector<std::string>{"alpha@@01", "beta@@02", "gamma@@03", kTiantian + "@@04"}));
    EXPECT_EQ(host.toolbar.selections, std::vector<int>{2});
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "gamma") << "the new scheme is the one linked";
    EXPECT_EQ(members.m_nChooseIndex, 2);
    EXPECT_EQ(Key("ChooseIndex"), "2");
    EXPECT_EQ(Key("FrequencyIndex"), "3");
    EXPECT_EQ(g_nSchemeCount, 4);
    EXPECT_FALSE(members.m_bUpdated || members.m_bSaved || members.m_bDeleted) << "add leaves no outcome";
}

TEST_F(ConnDlgCommandsTest, UpdateRewritesTheWholeRowOnlyAfterTheStartPositionWasRead) {
    ASSERT_NO_FATAL_FAILURE(ThreeSchemes(1));
    // The finder moved the board: the current scheme holds its new origin.
    ConnScheme moved = g_connScheme.Get().scheme;
    moved.vx = 99;
    g_connScheme.Set(moved);
    members.m_strName = "beta2";
    members.m_bManualPlay = 1;
    EXPECT_TRUE(commands->OnOK());
    EXPECT_TRUE(members.m_bUpdated);
    EXPECT_EQ(Sql("select cast(vname as text), vx from conn where id=2;"), "beta2|20\n") << "renamed only";
    EXPECT_EQ(Key("Name"), "beta2");
    EXPECT_EQ(Key("ManualPlay"), "1");
    EXPECT_EQ(Key("ChooseIndex"), "1");
    EXPECT_TRUE(host.toolbar.items.empty()) << "OK does not refill the toolbar";

    g_recogBoard.Set(StartBoard());
    members.m_strName = "beta3";
    EXPECT_TRUE(commands->OnOK());
    EXPECT_EQ(Sql("select cast(vname as text), vx from conn where id=2;"), "beta3|99\n");
    EXPECT_TRUE(Asked().empty());
}

TEST_F(ConnDlgCommandsTest, DeleteAsksWithTheNameAndRemovesTheSelectedScheme) {
    ASSERT_NO_FATAL_FAILURE(ThreeSchemes(1));
    host.toolbar.items = items;
    prompter.Expect(platform::Answer::Cancel);
    EXPECT_FALSE(commands->OnDeleteScheme(1));
    EXPECT_EQ(Sql("select count(*) from conn;"), "2\n");
    // 确定删除方案 [ beta ] 吗?
    EXPECT_EQ(Asked().at(0), Gbk("确定删除方案 [ beta ] 吗?"));

    prompter.Expect(platform::Answer::Ok);
    EXPECT_TRUE(commands->OnDeleteScheme(1));
    EXPECT_TRUE(members.m_bDeleted);
    EXPECT_EQ(Sql("select cast(vname as text) from conn;"), "alpha\n");
    EXPECT_EQ(host.toolbar.items, (std::vector<std::string>{"alpha@@01", kTiantian + "@@03"}));
    EXPECT_EQ(host.toolbar.selections, std::vector<int>{0});
    EXPECT_EQ(members.m_nChooseIndex, 0);
    EXPECT_EQ(Key("ChooseIndex"), "0");
    EXPECT_EQ(g_nSchemeCount, 2);
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "alpha");

    EXPECT_FALSE(commands->OnDeleteScheme(-1)) << "nothing selected: nothing to delete";
}

TEST_F(ConnDlgCommandsTest, SaveAsksBeforeAddingOrUpdatingAndACancelWritesNoScheme) {
    ASSERT_NO_FATAL_FAILURE(ThreeSchemes(0));
    // Unchanged and nothing read: no question, only the options.
    members.m_bNewChessAsk = 1;
    EXPECT_TRUE(commands->OnSaveSettings());
    EXPECT_TRUE(members.m_bSaved);
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(Key("NewChessAsk"), "1");

    // A new title: the rename is asked for; Cancel keeps the row.
    members.m_strTitle = "other title";
    prompter.Expect(platform::Answer::Cancel);
    commands->OnSaveSettings();
    EXPECT_EQ(Sql("select cast(vtitle as text) from conn where id=1;"), "title 1\n");
    prompter.Expect(platform::Answer::Ok);
    commands->OnSaveSettings();
    EXPECT_EQ(Sql("select cast(vtitle as text) from conn where id=1;"), "other title\n");
    EXPECT_EQ(host.toolbar.selections, std::vector<int>{0});

    // A new name on a board read at the start: the add is asked for.
    g_recogBoard.Set(StartBoard());
    members.m_strName = "delta";
    prompter.Expect(platform::Answer::Ok);
    commands->OnSaveSettings();
    EXPECT_EQ(Asked(), (std::vector<std::string>{kAskUpdate, kAskUpdate, kAskAdd}));
    EXPECT_EQ(Sql("select cast(vname as text) from conn where id=3;"), "delta\n");
    EXPECT_EQ(g_nSchemeCount, 4);
    EXPECT_EQ(members.m_nChooseIndex, 2) << "the new scheme is the chosen one";
    EXPECT_EQ(Key("ChooseIndex"), "2");
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "delta");
}

TEST_F(ConnDlgCommandsTest, StartsNeedASchemeAndAWindowAndThenStayOpen) {
    const std::string noScheme = kNoSchemeMade;
    Open();
    EXPECT_FALSE(commands->OnStartRedToMove());
    EXPECT_FALSE(commands->OnStartBlackToMove());
    EXPECT_FALSE(commands->OnStartWatchRed());
    EXPECT_FALSE(commands->OnStartWatchBlack());
    EXPECT_EQ(Asked(), std::vector<std::string>(4, noScheme));

    ASSERT_NO_FATAL_FAILURE(ThreeSchemes(0));
    members.m_strName = "edited";
    EXPECT_FALSE(commands->OnStartWatchRed());
    EXPECT_EQ(Asked().back(), kNoWindow);
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "alpha") << "a watch keeps the scheme's name";
    EXPECT_FALSE(commands->OnStartBlackToMove());
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "edited");
    EXPECT_FALSE(members.m_bStartBlack || members.m_bWatchRed);
    EXPECT_EQ(Key("Name"), "<none>") << "nothing written before a target was found";
}

TEST_F(ConnDlgCommandsTest, ARedStartSavesTheNewSchemeEvenWhenItsWindowIsMissing) {
    ASSERT_NO_FATAL_FAILURE(ThreeSchemes(2));
    g_recogBoard.Set(StartBoard());
    members.m_strName = "epsilon";
    prompter.Expect(platform::Answer::Ok);
    EXPECT_FALSE(commands->OnStartRedToMove());
    EXPECT_EQ(Asked(), (std::vector<std::string>{kAskAdd, kNoWindow}));
    EXPECT_EQ(g_nSchemeCount, 4);
    EXPECT_EQ(Key("ChooseIndex"), "3") << "a connex scheme was current: the new one goes to connex, last";
    EXPECT_EQ(Sql("select count(*) from connex;"), "2\n");
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "epsilon");
}

TEST_F(ConnDlgCommandsTest, TheHookBoxLoadsTheLibraryOnlyWhenItIsNotReady) {
    Open();
    hookLibrary = folder.path().string() + "/missing.so";
    Open();
    commands->OnDisableTop();
    EXPECT_EQ(members.m_bDisableTop, 0);
    // 未成功加载fkwin.dll文件，不能反屏蔽!
    EXPECT_EQ(Asked().size(), 1u);

    hookLibrary = TEST_HOOK_BOTH;
    Open();
    commands->OnDisableTop();
    EXPECT_EQ(members.m_bDisableTop, 1);
    EXPECT_EQ(g_bHookLibReady, 1);
    commands->OnDisableTop();
    EXPECT_EQ(members.m_bDisableTop, 0);
    FreeHookLibrary();
    g_bHookLibReady = 1;  // usable without a load: switched on without loading anything
    hookLibrary = folder.path().string() + "/missing.so";
    Open();
    commands->OnDisableTop();
    EXPECT_EQ(members.m_bDisableTop, 1);
    EXPECT_EQ(Asked().size(), 1u);
    g_bHookLibReady = 0;
}

TEST_F(ConnDlgCommandsTest, TheDialogsOptionsHaveTheirOwnDefaultsAndAreWrittenInOneGo) {
    Open();
    EXPECT_EQ(members.m_bKeepAutoSend, 1);
    EXPECT_EQ(members.m_bTopWin, 1);
    EXPECT_EQ(members.m_bDisableTop, 0);
    members.m_strName = kTiantian;
    members.m_nChooseIndex = 5;
    members.m_bKeepAutoSend = 0;
    WriteConnDlgOptions(settings, members, false);
    EXPECT_EQ(Key("ChooseIndex"), "<none>");
    EXPECT_EQ(Key("Name"), kTiantian);
    EXPECT_EQ(Key("KeepAutoSend"), "0");
    EXPECT_EQ(Key("TopWin"), "1");
}

}  // namespace
