// The window finder's run on each mouse move, over the fake window system: what it skips, the
// top-level window and lobby it finds, the names it writes into the dialog and the current scheme,
// and the caption and preview it leaves.
#include "link/window_finder.h"

#include <gtest/gtest.h>

#include <map>

#include "common/gbk_text.h"
#include "core/fen.h"
#include "link/conn_dialog_members.h"
#include "platform/codepage.h"
#include "platform/fake_windows.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace window_finder_cases {

using platform::FakeWindows;
using platform::ScreenPoint;
using platform::WindowHandle;

class RecordingDialog : public LinkFinderDialog {
public:
    ConnDlgMembers& Members() override { return members; }
    WindowHandle DialogWindow() override { return window; }
    void SetCaption(const std::string& text) override { captions.push_back(text); }
    void InvalidatePreview() override { ++invalidated; }
    void MembersToControls() override { ++refreshed; }
    void PostTargetFound() override { ++posted; }

    ConnDlgMembers members;
    WindowHandle window = 0;
    std::vector<std::string> captions;
    int invalidated = 0, refreshed = 0, posted = 0;
};

constexpr int kOwnProcess = 10, kLobbyProcess = 100, kGameProcess = 200;

class WindowFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_connScheme.Get().scheme;
        ConnScheme scheme;
        scheme.vname = "before";
        scheme.vtitle = "before";
        scheme.vmt = 5;
        scheme.vbt = 7;
        g_connScheme.Set(scheme);
        mainFrame = Add({0, 0, "QORVEL", {"qorvel", "Qorvel"}, kOwnProcess, {0, 0, 200, 150}});
        dialog.window = Add({0, 0, "dialog", {"qorvel", "Qorvel"}, kOwnProcess, {1000, 0, 300, 300}});
        dialog.members.m_bFinderCapture = 1;
    }
    void TearDown() override { g_connScheme.Set(saved); }

    WindowHandle Add(FakeWindows::Window w) { return windows.Add(std::move(w)); }
    // A lobby process with an unrelated window in front of its lobby, and a game of that lobby
    // with a child window in it.
    void AddLobbyGame(const char* gameClass, const char* gameTitle) {
        lobby = Add({0, 0, Gbk("元游大厅"), {"lobby", "Lobby"}, kLobbyProcess, {0, 300, 400, 300}});
        Add({0, 0, Gbk("消息"), {"lobby", "Note"}, kLobbyProcess, {0, 700, 100, 100}});
        game = Add({0, 0, Gbk(gameTitle), {"game", gameClass}, kGameProcess, {300, 200, 800, 600}});
        gameChild = Add({game, 0, "", {"game", "Static"}, kGameProcess, {350, 250, 200, 200}});
    }
    void Move(ScreenPoint at) { finder.OnFinderMove(dialog, at); }
    static std::string EmptyBoardFen() {
        const LinkBoard empty{};
        return BoardToFen(empty.data(), 32);
    }

    FakeWindows windows;
    RecognitionData data;
    std::map<int, int> parents{{kGameProcess, kLobbyProcess}};
    WindowFinder finder{{windows, data, kOwnProcess, [this] { return mainFrame; },
                         [this](int process) { return parents.count(process) ? parents.at(process) : 0; }}};
    RecordingDialog dialog;
    WindowHandle mainFrame = 0, lobby = 0, game = 0, gameChild = 0;
    ConnScheme saved;
};

TEST_F(WindowFinderTest, OverTheDialogOrTheMainWindowOnlyThePreviewIsCleared) {
    AddLobbyGame("GameMainWnd", " 中国象棋 ");
    for (const ScreenPoint at : {ScreenPoint{1100, 100}, ScreenPoint{50, 50}}) {
        dialog.members.m_previewBoard[0x33] = 33;
        dialog.members.m_strName = "kept";
        Move(at);
        EXPECT_EQ(dialog.members.m_previewBoard, LinkBoard{});
        EXPECT_EQ(dialog.members.m_strName, "kept");
        EXPECT_TRUE(dialog.captions.empty());
        EXPECT_EQ(dialog.invalidated, 0);
        EXPECT_EQ(g_connScheme.Get().scheme.vname, "before");
    }
    EXPECT_EQ(dialog.refreshed, 2) << "the controls show the members after every move";
}

TEST_F(WindowFinderTest, WithoutTheDragNothingRuns) {
    AddLobbyGame("GameMainWnd", "中国象棋");
    dialog.members.m_bFinderCapture = 0;
    dialog.members.m_previewBoard[0x33] = 33;
    Move({400, 300});
    EXPECT_EQ(dialog.members.m_previewBoard[0x33], 33);
    EXPECT_EQ(dialog.refreshed, 0);
}

TEST_F(WindowFinderTest, ALobbyGameIsNamedFromItsLobbyAndItsSchemeTakesTheName) {
    AddLobbyGame("GameMainWnd", " 中国象棋 ");
    Move({400, 300});  // over the game's child window
    EXPECT_EQ(finder.Lobby(), lobby) << "the lobby's title ends the search";
    EXPECT_EQ(finder.LobbyProcess(), kLobbyProcess);
    EXPECT_EQ(dialog.members.m_strName, Gbk("元游(老版)"));
    EXPECT_EQ(dialog.members.m_strTitle, Gbk("中国象棋"));
    const ConnScheme scheme = g_connScheme.Get().scheme;
    EXPECT_EQ(scheme.vname, Gbk("元游(老版)"));
    EXPECT_EQ(scheme.vtitle, Gbk("中国象棋"));
    // The template calibration ran at the cursor and the caption shows what it read.
    EXPECT_EQ(scheme.vmt, 9011);
    EXPECT_EQ(dialog.captions, std::vector<std::string>{BoardToFen(dialog.members.m_previewBoard.data(), 32)});
    EXPECT_EQ(dialog.invalidated, 1);
    EXPECT_EQ(dialog.refreshed, 1);
}

TEST_F(WindowFinderTest, TheLobbyIsTheOwnerOfAnOwnedWindowAndElseTheLastOneOfItsProcess) {
    const WindowHandle main = Add({0, 0, "main", {"lobby", "Lobby"}, kLobbyProcess, {0, 300, 400, 300}});
    Add({0, main, Gbk("对话"), {"lobby", "Dialog"}, kLobbyProcess, {0, 300, 100, 100}});
    game = Add({0, 0, "game", {"game", "Game"}, kGameProcess, {300, 200, 800, 600}});
    Move({400, 300});
    EXPECT_EQ(finder.Lobby(), main) << "the dialog in front stands for its owner";
    // The caption of an unknown window names the lobby's title.
    EXPECT_EQ(dialog.captions.back(), "main-game-Game-Game");

    parents.clear();  // the game's process has no known parent: its own windows are looked at
    Move({400, 300});
    EXPECT_EQ(finder.Lobby(), game);
    EXPECT_EQ(finder.LobbyProcess(), kGameProcess);
}

TEST_F(WindowFinderTest, AnUnknownWindowShowsItsTextsAndLeavesTheScheme) {
    parents[300] = 1;
    Add({0, 0, Gbk(" 记事本 "), {"notepad", "Notepad"}, 300, {300, 200, 400, 300}});
    Move({400, 300});
    ASSERT_EQ(dialog.captions.size(), 2u);
    EXPECT_EQ(dialog.captions[0], BoardToFen(dialog.members.m_previewBoard.data(), 32))
        << "the square-code reading shows first";
    EXPECT_EQ(dialog.captions[1], Gbk("- 记事本 -Notepad-Notepad"));
    EXPECT_EQ(dialog.members.m_strName, Gbk("记事本"));
    EXPECT_EQ(dialog.members.m_strTitle, Gbk("记事本"));
    const ConnScheme scheme = g_connScheme.Get().scheme;
    EXPECT_EQ(scheme.vname, "before");
    EXPECT_EQ(scheme.vmt, 0) << "the input code and board type are cleared before the rules";
    EXPECT_EQ(finder.Lobby(), 0u);
}

TEST_F(WindowFinderTest, AnotherCopyOfTheProgramIsNamedAfterTheReadingAtTheCursor) {
    Add({0, 0, Gbk("新棋局 - QORVEL(test)"), {"qorvel", "Qorvel"}, 400, {300, 200, 600, 500}});
    Move({400, 300});
    EXPECT_EQ(dialog.members.m_strName, "Qorvel");
    EXPECT_EQ(dialog.members.m_strTitle, "QORVEL(");
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "Qorvel");
    EXPECT_EQ(dialog.captions, std::vector<std::string>{BoardToFen(dialog.members.m_previewBoard.data(), 32)})
        << "the caption keeps the reading's FEN";
}

TEST_F(WindowFinderTest, AnEmulatorThatPostsShowsItsBoardWhenTheNoticeArrives) {
    Add({0, 0, Gbk("天天模拟器"), {"emu", "Qt5QWindowIcon"}, 500, {300, 200, 600, 500}});
    Move({400, 300});
    EXPECT_EQ(dialog.posted, 1);
    EXPECT_TRUE(dialog.captions.empty());
    const ConnScheme scheme = g_connScheme.Get().scheme;
    EXPECT_EQ(scheme.vname, Gbk("天天模拟器"));
    EXPECT_EQ(scheme.vmt, 0) << "cleared before the rules, and nothing read";
    EXPECT_EQ(scheme.vbt, 0);
    g_nDlgBottomSide = 1;
    finder.OnTargetFound(dialog);
    EXPECT_EQ(dialog.captions, std::vector<std::string>{EmptyBoardFen()});
    EXPECT_EQ(g_nDlgBottomSide, 2);
}

TEST_F(WindowFinderTest, TheJavaClientTriesItsThreeLayoutsAndKeepsItsBaseName) {
    Add({0, 0, Gbk("张三 with 李四"), {"java", "SunAwtFrame"}, 600, {300, 200, 600, 500}});
    Move({400, 300});
    EXPECT_EQ(dialog.members.m_strName, Gbk("阿波罗中国象棋"));
    EXPECT_EQ(dialog.members.m_strTitle, " with ");
    EXPECT_EQ(g_connScheme.Get().scheme.vname, Gbk("阿波罗中国象棋")) << "no layout read the start position";
    EXPECT_EQ(dialog.captions.size(), 4u) << "the reading at the cursor, then one per layout";
}

}  // namespace window_finder_cases
}  // namespace
