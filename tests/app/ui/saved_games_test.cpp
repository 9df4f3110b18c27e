// The games a user keeps, in the whole program (offscreen windows, the real control thread,
// fairy-stockfish): a game saved in every format the program writes and opened again after a
// restart, a record continued by hand, and the players each saved record names.
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QTextEdit>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/chess_doc.h"
#include "app/frame_options.h"
#include "app/ui/game_verdict_display.h"
#include "app/ui/main_frame.h"
#include "app/ui/pane_contents.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "common/gbk_text.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "platform/command_ids.h"
#include "platform/format_text.h"
#include "play/game_record.h"
#include "play/ui/chess_curve_bar.h"
#include "shell_fixture.h"
#include "view/ui/his_move_bar.h"

using namespace platform::command_ids;

namespace {
namespace saved_games_test {

using shell_test::PumpUntil;
using namespace std::chrono_literals;

// Black to move with its king held on d9 by red's rooks on a8 and b7: its pawn moves, and red's
// rook mates on rank 9.
constexpr const char* kKingHeld = "3k5/R8/1R7/9/9/9/8p/9/9/4K4 b - - 0 1";
constexpr int kAutoSaveCommand = ID_FILE_AUTOSAVE;

struct Kept {
    std::vector<MOVE> moves;
    std::vector<std::string> comments;  // the start's, then each move's
    std::string red;
    std::string black;
    std::string redTime;
    std::string blackTime;
    int result = RESULT_NONE;
};

Kept KeptOf(const CChessGame& game, const CChessRecord& header, int result) {
    Kept kept{
        {},    {game.m_comments[0]}, header.m_strRed, header.m_strBlack, header.m_strRedTime, header.m_strBlackTime,
        result};
    for (int ply = 1; ply < game.m_nLastPly; ++ply) {
        kept.moves.push_back(static_cast<MOVE>(game.m_history[ply] & 0xFFFF));
        kept.comments.push_back(game.m_comments[ply]);
    }
    return kept;
}

class SavedGamesTest : public ShellFixture {
protected:
    void Open(const std::string& path) {
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && Doc().m_strRecordPath == path; }));
    }
    void PlayersOf(const std::string& path, std::string& red, std::string& black) {
        auto game = std::make_unique<CChessGame>();
        CChessRecord record;
        ASSERT_TRUE(record.ReadRecordFile(*game, path).ok) << path;
        red = record.m_strRed;
        black = record.m_strBlack;
    }
    // The first move of the list that leaves the mover's king safe.
    MOVE LegalMove() {
        auto scratch = std::make_unique<CChessGame>(Doc().Game());
        scratch->RefreshMoveList();
        for (int i = 0; i < scratch->m_nMoves; ++i) {
            const MOVE move = static_cast<MOVE>(scratch->m_moves[i] & 0xFFFF);
            if ((scratch->GetMoveFlags(move) & (MF_ILLEGAL | MF_SUICIDE)) == 0) return move;
        }
        return 0;
    }
    // With "自动恢复终局" on and an engine loaded for black (the user's moves are played with an
    // engine loaded), a copy of a real record is opened at its last ply, of which there are
    // `plies`, and the user plays one move more.
    void OpenTheMasterRecordAndCarryItOn(int& plies) {
        SettingFile().WriteSettingInt("Engines", "AutoRestore", 1);
        Start();
        ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK));
        std::filesystem::copy_file(DataFolder() + "/pgn/chinese-notation-gbk.pgn", folder.file("master.pgn"));
        ASSERT_NO_FATAL_FAILURE(Open(folder.file("master.pgn")));
        plies = Doc().Game().m_nLastPly;
        ASSERT_EQ(Doc().PlayedPly(), plies);
        ASSERT_NO_FATAL_FAILURE(ClickMove(LegalMove()));
        // Played and shown: the board hears of the move after the control thread has gone on, and
        // the user's steps through the record start from the ply the board shows.
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == plies + 1 && View().Copy().ply == plies + 1; }));
    }
    std::vector<std::filesystem::path> AutoSaved() {
        std::vector<std::filesystem::path> files;
        if (!std::filesystem::is_directory(folder.file("LOG"))) return files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.file("LOG"))) files.push_back(entry.path());
        return files;
    }
};

// The user's move against the engine, the engine's mate, the user's note on the first move: saved
// as PGN, XQF and MXQ, the program closed and started again, each file gives back the game.
TEST_F(SavedGamesTest, AGameAgainstTheEngineComesBackFromEveryFormatAfterARestart) {
    SettingFile().WriteSettingInt("ChessRule", "AutoRule", 0);
    Start();
    QApplication::clipboard()->setText(QString::fromLatin1(kKingHeld));
    app->Frame()->OnCommand(ID_EDIT_PASTE);
    ASSERT_NO_FATAL_FAILURE(LetFairyStockfishPlay(SIDE_RED));
    ASSERT_NO_FATAL_FAILURE(ClickMove(IccsToMove("i3i2")));
    ASSERT_TRUE(PumpUntil([&] { return !app->Verdict()->Shown().isEmpty(); })) << "ply " << Doc().PlayedPly();
    const std::string engine = Doc().Ctrl().m_cur[1].m_strName;
    // The board goes on naming who played once the game is over and the user looks back at it.
    app->Frame()->OnCommand(ID_GAME_PREVIOUS);
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return g_nCtrlEvent == 0; }));
    QApplication::processEvents();
    EXPECT_EQ(View().ShownNames(), (PlayerNames{"Player", engine}));
    Doc().Game().m_comments[1] = Gbk("好棋");  // typed into the comment box
    const std::vector<std::string> files = {folder.file("game.pgn"), folder.file("game.xqf"), folder.file("game.mxq")};
    for (const std::string& file : files) ASSERT_TRUE(Doc().OnSaveDocument(file)) << file;
    const Kept played = KeptOf(Doc().Game(), Doc().m_header, g_nGameResult);
    ASSERT_EQ(played.moves.size(), 2u);
    EXPECT_EQ(played.result, RESULT_REDWIN);
    Stop();

    Start();
    for (const std::string& file : files) {
        ASSERT_NO_FATAL_FAILURE(Open(file));
        const Kept read = KeptOf(Doc().Game(), Doc().m_header, g_nGameResult);
        EXPECT_EQ(read.moves, played.moves) << file;
        EXPECT_EQ(read.result, played.result) << file;
        EXPECT_EQ(read.redTime, played.redTime) << file;
        EXPECT_EQ(read.blackTime, played.blackTime) << file;
        // MXQ gives each name its title in brackets.
        EXPECT_EQ(read.red.substr(0, engine.size()), engine) << file;
        EXPECT_EQ(read.black.substr(0, 6), "Player") << file;
        // MXQ keeps no comments.
        if (file.ends_with(".mxq")) continue;
        EXPECT_EQ(read.comments, played.comments) << file;
    }
}

// With the engine loaded but given no side, the user plays both: the saved game names the user
// for both sides, and a game the engine then plays red names it for red alone.
TEST_F(SavedGamesTest, AnEngineThatDidNotPlayIsNoPlayerOfTheSavedGame) {
    Start();
    ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK));  // the user's moves are played with an engine loaded
    ASSERT_NO_FATAL_FAILURE(ClickMove(LegalMove()));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; }));
    ASSERT_NO_FATAL_FAILURE(ClickMove(LegalMove()));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 3; }));
    std::string red, black;
    ASSERT_TRUE(Doc().OnSaveDocument(folder.file("by_hand.pgn")));
    ASSERT_NO_FATAL_FAILURE(PlayersOf(folder.file("by_hand.pgn"), red, black));
    EXPECT_EQ(red, "Player");
    EXPECT_EQ(black, "Player");

    app->Frame()->OnCommand(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && Doc().PlayedPly() == 1; }));
    ASSERT_NO_FATAL_FAILURE(LetFairyStockfishPlay(SIDE_RED));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; }));
    ASSERT_TRUE(Doc().OnSaveDocument(folder.file("engine_red.pgn")));
    ASSERT_NO_FATAL_FAILURE(PlayersOf(folder.file("engine_red.pgn"), red, black));
    EXPECT_EQ(red, Doc().Ctrl().m_cur[1].m_strName);
    EXPECT_EQ(black, "Player");
}

// A record opened and carried on by hand with the automatic save on: the game's own file is left
// as it was, and the automatic save names the record's players, not the engine loaded.
TEST_F(SavedGamesTest, ARecordCarriedOnByHandKeepsItsPlayersInTheAutomaticSave) {
    Start();
    ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK));
    app->Frame()->OnCommand(kAutoSaveCommand);
    ASSERT_EQ(g_bAutoSave, 1);
    std::filesystem::copy_file(DataFolder() + "/pgn/chinese-notation-gbk.pgn", folder.file("master.pgn"));
    ASSERT_NO_FATAL_FAILURE(Open(folder.file("master.pgn")));
    const CChessRecord header = Doc().m_header;
    ASSERT_FALSE(header.m_strRed.empty());
    const int plies = Doc().Game().m_nLastPly;
    ASSERT_EQ(Doc().PlayedPly(), plies) << "shown at its end";
    ASSERT_NO_FATAL_FAILURE(ClickMove(LegalMove()));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == plies + 1 && AutoSaved().size() == 1; }));
    std::string red, black;
    ASSERT_NO_FATAL_FAILURE(PlayersOf(AutoSaved().front().string(), red, black));
    EXPECT_EQ(red, header.m_strRed);
    EXPECT_EQ(black, header.m_strBlack);
}

// A record that names nobody (its event alone gives it a title, and the reader names the sides
// "RedPly" and "BlkPly"), carried on from its position by an engine on each side or by the person
// against an engine to the engine's mate, and saved by hand under its own name: the board names
// who played as the game ends, and the file, opened again after a restart, names them with the
// time each side took.
TEST_F(SavedGamesTest, ARecordOfNobodyCarriedOnAndSavedByHandNamesWhoPlayedWithTheirTimes) {
    SettingFile().WriteSettingInt("ChessRule", "AutoRule", 0);
    for (const bool enginePlaysBlack : {true, false}) {
        SCOPED_TRACE(enginePlaysBlack ? "an engine on each side" : "the person against the engine");
        const std::string path = folder.file(enginePlaysBlack ? "engines.pgn" : "person.pgn");
        folder.write(std::filesystem::path(path).filename().string(),
                     std::string("[Event \"Endgame\"]\r\n[FEN \"") + kKingHeld + "\"]\r\n*\r\n");
        Start();
        ASSERT_NO_FATAL_FAILURE(Open(path));
        ASSERT_EQ(Doc().m_header.m_strRed, "RedPly");
        ASSERT_EQ(Doc().m_header.m_strBlack, "BlkPly");
        ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK));
        ASSERT_NO_FATAL_FAILURE(LetFairyStockfishPlay(SIDE_RED));
        ASSERT_TRUE(PumpUntil([] { return g_nEngineSideRequest == 0; }));
        if (enginePlaysBlack) {
            std::lock_guard lock(g_csRequest);
            g_nEngineSideRequest = SIDE_BLACK;
        } else {
            ASSERT_NO_FATAL_FAILURE(ClickMove(IccsToMove("i3i2")));
        }
        ASSERT_TRUE(PumpUntil([&] { return !app->Verdict()->Shown().isEmpty(); })) << "ply " << Doc().PlayedPly();
        ASSERT_EQ(g_nGameResult, RESULT_REDWIN);
        const std::string engine = Doc().Ctrl().m_cur[1].m_strName;
        const PlayerNames players{enginePlaysBlack ? Doc().Ctrl().m_cur[0].m_strName : "Player", engine};
        EXPECT_TRUE(PumpUntil([&] { return View().ShownNames() == players; }, 20s))
            << "as the game ends: " << View().ShownNames().black << " " << View().ShownNames().red;
        const play::SideTimes took = play::MoveTimeTotals(Doc().Game());

        app->Frame()->OnCommand(ID_FILE_SAVE);  // 文件 > 保存, under the record's own name
        Stop();
        Start();
        ASSERT_NO_FATAL_FAILURE(Open(path));
        const Kept read = KeptOf(Doc().Game(), Doc().m_header, g_nGameResult);
        EXPECT_EQ(read.red, players.red);
        EXPECT_EQ(read.black, players.black);
        EXPECT_EQ(read.redTime, platform::FormatText("%.3f", took.red / 1000.0));
        EXPECT_EQ(read.blackTime, platform::FormatText("%.3f", took.black / 1000.0));
        EXPECT_EQ(read.moves.size(), 2u);
        EXPECT_EQ(Doc().m_header.m_strEvent, "Endgame") << "the rest of the record's header stays";
        EXPECT_TRUE(PumpUntil([&] { return View().ShownNames() == players; }, 20s))
            << "opened again: " << View().ShownNames().black << " " << View().ShownNames().red;
        Stop();
    }
}

// With the last game restored at start: a game played and annotated but never saved comes back
// with its notes.
TEST_F(SavedGamesTest, AnUnsavedGameComesBackWithItsCommentsAfterARestart) {
    SettingFile().WriteSettingInt("Engines", "AutoRestore", 1);
    Start();
    ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK));
    ASSERT_NO_FATAL_FAILURE(ClickMove(LegalMove()));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; }));
    ASSERT_NO_FATAL_FAILURE(ClickMove(LegalMove()));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 3; }));
    Doc().Game().m_comments[1] = Gbk("好棋\r\nline two");
    Doc().Game().m_comments[2] = "\"quoted\"";
    const Kept played = KeptOf(Doc().Game(), Doc().m_header, RESULT_NONE);
    Stop();

    Start();
    const Kept restored = KeptOf(Doc().Game(), Doc().m_header, RESULT_NONE);
    EXPECT_EQ(restored.moves, played.moves);
    EXPECT_EQ(restored.comments, played.comments);
}

// A record opened, carried on and annotated, then the program closed without saving: the next
// start brings back the game as it was left, not the file as it was read.
TEST_F(SavedGamesTest, ARecordCarriedOnComesBackAsLeftNotAsItsFile) {
    int plies = 0;
    ASSERT_NO_FATAL_FAILURE(OpenTheMasterRecordAndCarryItOn(plies));
    Doc().Game().m_comments[plies] = "mine";
    const Kept played = KeptOf(Doc().Game(), Doc().m_header, RESULT_NONE);
    Stop();

    Start();
    QApplication::processEvents();
    const Kept restored = KeptOf(Doc().Game(), Doc().m_header, RESULT_NONE);
    EXPECT_EQ(restored.moves, played.moves);
    EXPECT_EQ(restored.comments, played.comments);
    EXPECT_EQ(Doc().Game().m_nPly, plies + 1);

    // Left untouched, the record opens from its file again, players and all.
    ASSERT_NO_FATAL_FAILURE(Open(folder.file("master.pgn")));
    const std::string red = Doc().m_header.m_strRed;
    Stop();
    Start();
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && Doc().m_strRecordPath == folder.file("master.pgn"); }));
    EXPECT_EQ(Doc().m_header.m_strRed, red);
    EXPECT_EQ(Doc().Game().m_nLastPly, plies);
}

// A record opened, carried on and saved under a new name: the next start opens the new file, with
// its players and title, at the ply the user looked at.
TEST_F(SavedGamesTest, ARecordSavedUnderANewNameOpensFromThatFileAtTheNextStart) {
    int plies = 0;
    ASSERT_NO_FATAL_FAILURE(OpenTheMasterRecordAndCarryItOn(plies));
    Doc().Game().m_comments[plies] = "mine";
    const std::string copy = folder.file("continued.pgn");
    ASSERT_TRUE(Doc().OnSaveDocument(copy));
    app->Frame()->OnCommand(ID_GAME_PREVIOUS);  // one ply back
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == plies; }));
    const std::string red = Doc().m_header.m_strRed;
    Stop();

    Start();
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && Doc().m_strRecordPath == copy; }));
    ASSERT_TRUE(PumpUntil([&] { return Doc().Game().m_nLastPly == plies + 1; }));
    EXPECT_EQ(Doc().Game().m_nPly, plies);
    EXPECT_EQ(Doc().Game().m_comments[plies], "mine");
    EXPECT_EQ(Doc().m_header.m_strRed, red);
    EXPECT_TRUE(app->Frame()->windowTitle().startsWith(QString::fromStdString(copy)));
}

// A game against the engine saved by the automatic save at its end: left as it ended, the next
// start opens its file; annotated afterwards, the next start brings back the note.
TEST_F(SavedGamesTest, AnAutomaticallySavedGameOpensFromItsFileUntilItIsAnnotated) {
    SettingFile().WriteSettingInt("ChessRule", "AutoRule", 0);
    SettingFile().WriteSettingInt("Engines", "AutoRestore", 1);
    SettingFile().WriteSettingInt("Engines", "AutoSave", 1);
    Start();
    QApplication::clipboard()->setText(QString::fromLatin1(kKingHeld));
    app->Frame()->OnCommand(ID_EDIT_PASTE);
    ASSERT_NO_FATAL_FAILURE(LetFairyStockfishPlay(SIDE_RED));
    ASSERT_NO_FATAL_FAILURE(ClickMove(IccsToMove("i3i2")));
    ASSERT_TRUE(PumpUntil([&] { return !app->Verdict()->Shown().isEmpty() && AutoSaved().size() == 1; }));
    const std::string saved = AutoSaved().front().string();
    const Kept played = KeptOf(Doc().Game(), Doc().m_header, RESULT_NONE);
    Stop();

    Start();
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && Doc().m_strRecordPath == saved; }));
    ASSERT_TRUE(PumpUntil([&] { return Doc().Game().m_nLastPly == 3; }));
    EXPECT_EQ(KeptOf(Doc().Game(), Doc().m_header, RESULT_NONE).comments, played.comments);
    Doc().Game().m_comments[2] = "mated";
    Stop();

    Start();
    EXPECT_EQ(Doc().Game().m_nLastPly, 3);
    EXPECT_EQ(Doc().Game().m_comments[2], "mated");
}

// A game against the engine ended by mate, its last move annotated and never saved: the next start
// brings it back ended, as it was left. The verdict stands in the window, the board and the saved record name who
// played, the curve shows the engine's scores, the clocks the time each side took; a new game
// then starts clean.
TEST_F(SavedGamesTest, AGameEndedByMateComesBackEndedWithItsPlayersAfterARestart) {
    SettingFile().WriteSettingInt("ChessRule", "AutoRule", 0);
    SettingFile().WriteSettingInt("Engines", "AutoRestore", 1);
    Start();
    QApplication::clipboard()->setText(QString::fromLatin1(kKingHeld));
    app->Frame()->OnCommand(ID_EDIT_PASTE);
    ASSERT_NO_FATAL_FAILURE(LetFairyStockfishPlay(SIDE_RED));
    ASSERT_NO_FATAL_FAILURE(ClickMove(IccsToMove("i3i2")));
    ASSERT_TRUE(PumpUntil([&] { return !app->Verdict()->Shown().isEmpty(); })) << "ply " << Doc().PlayedPly();
    const std::string engine = Doc().Ctrl().m_cur[1].m_strName;
    const QString verdict = app->Verdict()->Shown();
    const Kept played = KeptOf(Doc().Game(), Doc().m_header, g_nGameResult);
    ASSERT_EQ(played.result, RESULT_REDWIN);
    const play::SideTimes took = play::MoveTimeTotals(Doc().Game());
    ASSERT_GT(took.red, 0) << "the engine's move took time";
    // The user notes something on the mating move, in the box that shows its comment: the note
    // joins the verdict stored there.
    auto* box = app->Contents()->History()->findChild<QTextEdit*>("HisMoveText");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->toPlainText().startsWith(verdict)) << box->toPlainText().toStdString();
    box->moveCursor(QTextCursor::End);
    box->insertPlainText(QStringLiteral(" note"));
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(box, &focusOut);
    const std::string annotated = Doc().Game().m_comments[2];
    EXPECT_EQ(annotated.substr(0, played.comments[2].size()), played.comments[2]);
    EXPECT_TRUE(annotated.ends_with(" note")) << annotated;
    Stop();

    Start();
    QApplication::processEvents();
    SaveShot(app->Frame()->grab().toImage(), "restored_game_ended_by_mate");
    EXPECT_EQ(KeptOf(Doc().Game(), Doc().m_header, g_nGameResult).moves, played.moves);
    EXPECT_EQ(Doc().Game().m_comments[2], annotated);
    EXPECT_EQ(g_nGameResult, RESULT_REDWIN);
    EXPECT_EQ(app->Verdict()->Shown(), verdict);
    EXPECT_TRUE(app->Frame()->windowTitle().startsWith(verdict)) << app->Frame()->windowTitle().toStdString();
    EXPECT_EQ(View().ShownNames(), (PlayerNames{"Player", engine}));
    EXPECT_EQ(app->Contents()->Curve()->Count(), 2);
    EXPECT_EQ(Doc().Clocks().m_nUsed[1], took.red);
    EXPECT_EQ(Doc().Clocks().m_nUsed[0], took.black);
    ASSERT_TRUE(Doc().OnSaveDocument(folder.file("restored.pgn")));
    auto read = std::make_unique<CChessGame>();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*read, folder.file("restored.pgn")).ok);
    EXPECT_EQ(record.m_nResult, RESULT_REDWIN);
    EXPECT_EQ(record.m_strRed, engine);
    EXPECT_EQ(record.m_strBlack, "Player");

    app->Frame()->OnCommand(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && Doc().PlayedPly() == 1; }));
    QApplication::processEvents();
    EXPECT_EQ(g_nGameResult, RESULT_NONE);
    EXPECT_TRUE(app->Verdict()->Shown().isEmpty());
    EXPECT_EQ(View().ShownNames(), (PlayerNames{"Player", "Player"}));
}

}  // namespace saved_games_test
}  // namespace
