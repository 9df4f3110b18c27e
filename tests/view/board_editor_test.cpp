// The editing, orientation, replay and take-back commands with their hooks recorded: the editing
// window, the edit board and the new game; the orientation word and the game through mirror, flip
// and rotation; replay steps on a clock the test drives; take-back and truncation of the record.
#include "view/board_editor.h"

#include <gtest/gtest.h>

#include <atomic>

#include <optional>
#include <vector>

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "platform/recording_target.h"
#include "platform/window_messages.h"

namespace {

using board_edit::GotoPly;
using board_edit::WindowRect;

class BoardEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        history = std::make_unique<platform::RecordingTarget>();
        books = std::make_unique<platform::RecordingTarget>();
        cloud = std::make_unique<platform::RecordingTarget>();
        verdict = std::make_unique<platform::RecordingTarget>();
        for (platform::RecordingTarget* target : {history.get(), books.get(), cloud.get(), verdict.get()})
            platform::MainBus().Attach(*target);
        game = std::make_unique<CChessGame>();
        requests.clear();
        recounts = 0;
        CChessRecord record;
        ASSERT_TRUE(record.ReadRecordFile(*game, DataFolder() + "/pgn/chinese-notation-gbk.pgn").ok);
        copy.Load(*game, false);
        BoardEditor::Hooks hooks;
        hooks.history = history.get();
        hooks.bookMoves = books.get();
        hooks.cloud = cloud.get();
        hooks.verdict = verdict.get();
        hooks.windowRect = [this] { return window; };
        hooks.setWindowRect = [this](const WindowRect& r) { window = r; };
        hooks.showClocks = [this](bool shown) { clocksShown = shown; };
        // The document's new game has the view show the game again, as the program's does.
        hooks.newGame = [this] {
            ++newGames;
            copy.Load(*game, false);
        };
        hooks.newPosition = [this] { ++newPositions; };
        hooks.requestPly = [this](const GotoPly& request) { requests.push_back(request); };
        hooks.startReplayTimer = [this](int interval) { timer = interval; };
        hooks.stopReplayTimer = [this] { timer.reset(); };
        hooks.recountClocks = [this] { ++recounts; };
        hooks.gotoPlyNow = [this](int ply) {
            while (game->m_nPly > ply) game->UndoMove();
            copy.Load(*game, false);
        };
        hooks.linkPly = [this] { return linkPly; };
        editor = std::make_unique<BoardEditor>(*game, copy, flip, hooks);
    }
    void TearDown() override {
        platform::MainBus().DispatchPending();
        for (platform::RecordingTarget* target : {history.get(), books.get(), cloud.get(), verdict.get()})
            platform::MainBus().Detach(*target);
        ResetSharedWords();
    }
    void GoTo(int ply) {
        while (game->m_nPly > ply) game->UndoMove();
        copy.Load(*game, false);
    }
    // Replay ticks as the timer would give them, with the control thread's step carried out.
    void Tick() {
        const std::size_t before = requests.size();
        editor->ReplayTick();
        if (requests.size() > before) GoToward(requests.back().ply);
    }
    void GoToward(int ply) {
        while (game->m_nPly > ply) game->UndoMove();
        while (game->m_nPly < ply) game->MakeMove(game->m_history[game->m_nPly] & 0xFFFF);
        copy.Load(*game, false);
    }

    std::unique_ptr<CChessGame> game = std::make_unique<CChessGame>();
    ViewCopy copy;
    std::atomic<int> flip{0};  // the orientation word
    std::unique_ptr<platform::RecordingTarget> history, books, cloud, verdict;
    WindowRect window{100, 10, 570, 710};
    bool clocksShown = true;
    int newGames = 0, newPositions = 0, recounts = 0, linkPly = 0;
    std::vector<GotoPly> requests;
    std::optional<int> timer;
    std::unique_ptr<BoardEditor> editor;
};

TEST_F(BoardEditorTest, EditingWidensTheWindowAndLeavingSetsTheGame) {
    editor->ToggleBoardEdit();
    EXPECT_TRUE(editor->Editing());
    EXPECT_EQ(window.Width(), 600);
    EXPECT_FALSE(clocksShown);
    editor->InitialBoard();
    editor->SetSideToMove(SIDE_BLACK);
    editor->ToggleBoardEdit();
    EXPECT_EQ(g_nCtrlState, kStateIdle);
    EXPECT_EQ(window.Width(), 470);
    EXPECT_TRUE(clocksShown);
    EXPECT_EQ(newGames, 1);
    EXPECT_EQ(newPositions, 1);
    EXPECT_EQ(game->GetFen(1), std::string(START_FEN).replace(std::string(START_FEN).find(" w "), 3, " b "));
    EXPECT_EQ(game->m_nLastPly, 1);
}

TEST_F(BoardEditorTest, CancellingKeepsTheGameAndTheWiderWindow) {
    const std::string fen = game->GetFen(game->m_nPly);
    editor->ToggleBoardEdit();
    editor->ClearBoard();
    editor->CancelEdit();
    EXPECT_EQ(g_nCtrlState, kStateIdle);
    EXPECT_EQ(game->GetFen(game->m_nPly), fen);
    EXPECT_EQ(copy.pieceSquare[16], game->m_pieceSquare[16]);
    EXPECT_EQ(window.Width(), 600);
    EXPECT_EQ(newGames, 0);
}

TEST_F(BoardEditorTest, AWideWindowStaysAndATurnedEditBoardComesBackUpright) {
    window = {0, 0, 800, 700};
    GoTo(1);
    editor->RotateBoard();
    EXPECT_EQ(editor->Flip(), 3);
    EXPECT_EQ(flip, 3) << "the editor turns the program's one orientation word";
    editor->ToggleBoardEdit();
    EXPECT_EQ(window.Width(), 800);
    // The edit board shows the start position turned; it goes back upright into the game.
    EXPECT_EQ(copy.pieceSquare[32], 254 - game->m_pieceSquare[32]);
    editor->ToggleBoardEdit();
    EXPECT_EQ(editor->Flip(), 0);
    EXPECT_EQ(flip, 0);
    EXPECT_EQ(game->GetFen(1), START_FEN);
}

TEST_F(BoardEditorTest, OrientationWordsAndTheirIdentities) {
    GoTo(5);
    const std::string fen = game->GetFen(game->m_nPly);
    const ViewCopy upright = copy;
    editor->MirrorBoard();
    EXPECT_EQ(editor->Flip(), 1);
    EXPECT_EQ(game->m_nPly, 5);
    EXPECT_NE(game->GetFen(game->m_nPly), fen);
    EXPECT_EQ(history->Ids(), (std::vector<unsigned>{platform::UM_HISMOVE_SHOW}));
    EXPECT_EQ(books->Ids(), (std::vector<unsigned>{platform::UM_VYNMOVES_UPDATE}));
    editor->RotateBoard();
    EXPECT_EQ(editor->Flip(), 2);          // mirrored and turned: top to bottom
    EXPECT_EQ(history->Ids().size(), 1u);  // a rotation leaves the history alone
    editor->RotateBoard();
    editor->MirrorBoard();
    EXPECT_EQ(editor->Flip(), 0);
    EXPECT_EQ(game->GetFen(game->m_nPly), fen);
    EXPECT_EQ(copy.board, upright.board);

    editor->FlipBoard();
    EXPECT_EQ(editor->Flip(), 2);
    // The view shows the game turned by 180 degrees: red's pieces at the top.
    EXPECT_EQ(copy.pieceSquare[32], 254 - game->m_pieceSquare[32]);
    EXPECT_LT(copy.pieceSquare[32] >> 4, 8);
    editor->FlipBoard();
    EXPECT_EQ(editor->Flip(), 0);
    EXPECT_EQ(game->GetFen(game->m_nPly), fen);
    EXPECT_EQ(copy.board, upright.board);
    // The last-move mark turns with the view.
    editor->RotateBoard();
    EXPECT_EQ(editor->MarkMove(), 0xFEFE - static_cast<int>(game->m_history[4] & 0xFFFF));
}

TEST_F(BoardEditorTest, OrientationOnTheEditBoardOnly) {
    editor->ToggleBoardEdit();
    const ViewCopy before = copy;
    const std::string fen = game->GetFen(game->m_nPly);
    editor->MirrorBoard();
    editor->FlipBoard();
    EXPECT_EQ(editor->Flip(), 3);
    EXPECT_EQ(game->GetFen(game->m_nPly), fen);  // the game waits until editing ends
    editor->SwapColours();
    editor->SwapColours();
    editor->FlipBoard();
    editor->MirrorBoard();
    EXPECT_EQ(copy.board, before.board);
    EXPECT_EQ(copy.side, before.side);
}

TEST_F(BoardEditorTest, SideToMoveBeforeTheFirstMove) {
    auto fresh = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, fresh.get()), 1);
    *game = *fresh;
    copy.Load(*game, false);
    const uint64_t redKey = game->m_key;
    editor->SetSideToMove(SIDE_BLACK);
    EXPECT_EQ(game->m_nSide, SIDE_BLACK);
    EXPECT_EQ(game->m_nStartSide, SIDE_BLACK);
    EXPECT_EQ(std::string(game->m_szStartFen), std::string(game->GetFen(1)));
    EXPECT_NE(std::string(game->m_szStartFen).find(" b "), std::string::npos);
    EXPECT_NE(game->m_key, redKey);  // the key of black to move, as a game set up so would have
    auto black = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(game->m_szStartFen, black.get()), 1);
    EXPECT_EQ(game->m_key, black->m_key);
    EXPECT_EQ(newPositions, 1);
}

TEST_F(BoardEditorTest, ReplayStepsAtItsIntervalAndStopsAtTheEnd) {
    const int last = game->m_nLastPly;
    editor->AutoReplay(700);
    EXPECT_TRUE(editor->Replaying());
    EXPECT_EQ(timer, 700);
    ASSERT_EQ(requests.size(), 1u);  // shown at the last ply: from the start again
    EXPECT_EQ(requests[0], (GotoPly{1, 1, 1}));
    EXPECT_EQ(g_bUserNavigate, 1);
    GoToward(1);
    for (int ply = 2; ply <= last; ++ply) {
        Tick();
        EXPECT_EQ(game->m_nPly, ply);
    }
    EXPECT_TRUE(editor->Replaying());
    Tick();
    EXPECT_FALSE(editor->Replaying());
    EXPECT_FALSE(timer.has_value());
    EXPECT_EQ(requests.size(), static_cast<std::size_t>(last));
    // Started in the middle it goes on from there; the command again stops it.
    GoToward(4);
    editor->AutoReplay(700);
    EXPECT_EQ(requests.size(), static_cast<std::size_t>(last));
    Tick();
    EXPECT_EQ(game->m_nPly, 5);
    editor->AutoReplay(700);
    EXPECT_FALSE(editor->Replaying());
    EXPECT_FALSE(timer.has_value());
}

TEST_F(BoardEditorTest, ATickWhileEditingOnlyEndsTheReplay) {
    editor->AutoReplay(100);
    editor->ToggleBoardEdit();
    Tick();
    EXPECT_TRUE(editor->Editing());
    EXPECT_FALSE(timer.has_value());
}

TEST_F(BoardEditorTest, TakeBackAndTruncation) {
    struct Case {
        const char* name;
        int shown, linkPly;
        bool takeBack;
        int ply, lastPly;
    };
    const int last = game->m_nLastPly;
    const Case cases[] = {
        {"take back at ply 5", 5, 0, true, 4, 4},
        {"take back at the last ply", last, 0, true, last - 1, last - 1},
        {"take back at ply 1 cuts nothing", 1, 0, true, 1, last},
        {"cut at ply 5", 5, 0, false, 5, 5},
        {"the linked board's ply", 5, last, false, 5, last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GoTo(c.shown);
        linkPly = c.linkPly;
        g_nGameResult = 3;
        c.takeBack ? editor->TakeBack() : editor->TruncateGame(false);
        EXPECT_EQ(game->m_nPly, c.ply);
        EXPECT_EQ(game->m_nLastPly, c.lastPly);
        EXPECT_EQ(copy.lastPly, c.lastPly);
        for (int ply = c.lastPly; ply < last; ++ply) EXPECT_EQ(game->m_history[ply], 0u) << ply;
        platform::MainBus().DispatchPending();
        if (c.lastPly < last) {
            EXPECT_EQ(history->Ids(),
                      (std::vector<unsigned>{platform::UM_HISMOVE_TRUNCATE, platform::UM_HISMOVE_SHOW}));
            EXPECT_EQ(g_nGameResult, RESULT_NONE);
            EXPECT_EQ(recounts, c.takeBack ? 1 : 0);
            // The game goes on: the window that showed how it ended shows it no more.
            ASSERT_EQ(verdict->Ids(), (std::vector<unsigned>{platform::UM_GAMEVERDICT}));
            const auto records = verdict->Records();
            const auto* text = std::any_cast<std::string>(&records[0].message.payload);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(*text, "");
        } else {
            EXPECT_TRUE(history->Ids().empty());
            EXPECT_TRUE(verdict->Ids().empty());
        }
    }
}

}  // namespace
