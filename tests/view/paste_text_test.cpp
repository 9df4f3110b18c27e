// The paste commands: round trips of DhtmlXQ, FEN and move-list texts as a table, the long-text
// prefix rule, the upside-down position, and malformed DhtmlXQ refused with the game unchanged.
#include "view/paste_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../core/test_support.h"
#include "common/test_paths.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "view/clipboard_texts.h"
#include "view/view_copy.h"

using namespace test_support;

namespace {

std::function<void()> NewGameOf(CChessGame& game) {
    return [&game] {
        game.Clear();
        SetPosition(START_FEN, &game);
    };
}

std::vector<std::string> MovesOf(const CChessGame& game) {
    std::vector<std::string> moves;
    for (int ply = 1; ply < game.m_nLastPly; ++ply)
        moves.push_back(MoveToIccs(static_cast<MOVE>(game.m_history[ply] & 0xFFFF)));
    return moves;
}

std::string Placement(const std::string& fen) { return fen.substr(0, fen.find(" - ")); }

struct PasteCase {
    const char* what;
    std::string text;
    bool movePaste;   // the move paste command (else the position paste)
    std::string fen;  // position after the paste (placement and side)
    std::vector<std::string> moves;
};

constexpr const char* kAfterCannon = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b - - 0 1";
constexpr const char* kBlackToMove = "3k5/9/9/9/9/9/9/4C4/9/4K4 b - - 0 1";

std::vector<PasteCase> Cases() {
    const std::string startTag = std::string("[FEN \"") + START_FEN + "\"]\r\n";
    // A start field with black's king at d9, the red king at e0 and a red cannon at e2; the rest
    // absent.
    std::string absent;
    for (int i = 0; i < 32; ++i) absent += "99";
    absent.replace(2 * 4, 2, "49");   // red king e0
    absent.replace(2 * 9, 2, "47");   // red cannon e2
    absent.replace(2 * 20, 2, "30");  // black king d9
    return {
        {"DhtmlXQ, black moves first, absent pieces",
         "[DhtmlXQ_binit]" + absent + "[/DhtmlXQ_binit][DhtmlXQ_movelist]30314742[/DhtmlXQ_movelist]",
         false,
         "9/3k5/4C4/9/9/9/9/9/9/4K4 b",
         {"d9d8", "e2e7"}},
        {"DhtmlXQ without moves: red to move",
         "[DhtmlXQ_binit]" + absent + "[/DhtmlXQ_binit][DhtmlXQ_movelist][/Dh",
         false,
         "3k5/9/9/9/9/9/9/4C4/9/4K4 w",
         {}},
        {"DhtmlXQ skips a move against the rules",
         "[DhtmlXQ_binit]" + absent + "[/DhtmlXQ_binit][DhtmlXQ_movelist]303247423031[/DhtmlXQ_movelist]",
         false,
         "9/3k5/9/9/9/9/9/4C4/9/4K4 w",
         {"d9d8"}},
        {"bare FEN", kBlackToMove, false, "3k5/9/9/9/9/9/9/4C4/9/4K4 b", {}},
        {"engine line with moves",
         std::string("position fen ") + START_FEN + " moves h2e2",
         false,
         Placement(kAfterCannon),
         {"h2e2"}},
        {"fen prefix", std::string("fen ") + kBlackToMove, false, Placement(kBlackToMove), {}},
        {"setboard prefix", std::string("setboard ") + kBlackToMove, false, Placement(kBlackToMove), {}},
        {"PGN FEN tag", std::string("[FEN \"") + kBlackToMove + "\"]\r\n", false, Placement(kBlackToMove), {}},
        {"red at the top is turned",
         "RNBAKABNR/9/1C5C1/P1P1P1P1P/9/9/p1p1p1p1p/1c5c1/9/rnbakabnr w - - 0 1",
         false,
         Placement(START_FEN),
         {}},
        {"coordinates with blanks",
         startTag + "h2e2 h9g7 ",
         true,
         "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w",
         {"h2e2", "h9g7"}},
        {"coordinates, the last without a blank",
         startTag + "h2e2 h9g7",
         true,
         "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w",
         {"h2e2", "h9g7"}},
        {"coordinates one a line",
         "h2e2\r\nh9g7\nh0g2",
         true,
         "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C1N2/9/RNBAKAB1R b",
         {"h2e2", "h9g7", "h0g2"}},
        {"dashed coordinates, the last at the text's end",
         "H2-E2 H9-G7",
         true,
         "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w",
         {"h2e2", "h9g7"}},
        {"engine line: its listed moves once",
         std::string("position fen ") + START_FEN + " moves h2e2 h9g7",
         true,
         "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w",
         {"h2e2", "h9g7"}},
        {"coordinates glued to a word are no move", startTag + "h0g2x h2e2", true, Placement(kAfterCannon), {"h2e2"}},
        {"dashed coordinates",
         "H2-E2 H9-G7 ",
         true,
         "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w",
         {"h2e2", "h9g7"}},
        {"Chinese notation",
         startTag + Gbk("炮二平五\r\n马８进７\r\n"),
         true,
         "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w",
         {"h2e2", "h9g7"}},
        {"moves against the rules are skipped",
         startTag + "h2e2 h9h5 h9g7 ",
         true,
         "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w",
         {"h2e2", "h9g7"}},
        {"moves from a FEN tag",
         std::string("[FEN \"") + kBlackToMove + "\"]d9d8 e2e7 ",
         true,
         "9/3k5/4C4/9/9/9/9/9/9/4K4 b",
         {"d9d8", "e2e7"}},
    };
}

TEST(PasteRoundTrips, Table) {
    for (const PasteCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        auto game = std::make_unique<CChessGame>();
        game->Clear();
        SetPosition("4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", game.get());  // the game before the paste
        if (c.movePaste)
            ASSERT_TRUE(PasteMovesText(c.text, *game, NewGameOf(*game)));
        else
            ASSERT_TRUE(PastePositionText(c.text, *game, NewGameOf(*game)));
        EXPECT_EQ(Placement(game->GetFen(game->m_nPly)), Placement(c.fen));
        EXPECT_EQ(game->m_nPly, game->m_nLastPly);
        EXPECT_EQ(MovesOf(*game), c.moves);
    }
}

// The copy commands' texts come back as the same game.
TEST(PasteRoundTrips, CopiedTextsOfARealGame) {
    auto original = std::make_unique<CChessGame>();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*original, DataFolder() + "/pgn/chinese-notation-gbk.pgn").ok);
    while (original->m_nPly < original->m_nLastPly)
        original->MakeMove(static_cast<MOVE>(original->m_history[original->m_nPly] & 0xFFFF));
    const std::string endFen = original->GetFen(original->m_nPly);
    const auto dhtml = DhtmlXQText(*original, RESULT_NONE, original->m_nPly);
    const auto list = MoveListText(*original, original->m_nPly);
    ASSERT_TRUE(dhtml && list);
    for (const std::string* text : {&*dhtml, &*list}) {
        auto game = std::make_unique<CChessGame>();
        if (text == &*dhtml)
            ASSERT_TRUE(PastePositionText(*text, *game, NewGameOf(*game)));
        else {
            int played = 0;
            EXPECT_TRUE(PasteMovesText(*text, *game, NewGameOf(*game), &played));
            EXPECT_EQ(played, 25);
        }
        EXPECT_EQ(MovesOf(*game), MovesOf(*original));
        EXPECT_EQ(game->GetFen(game->m_nPly), endFen);
        for (int ply = 1; ply < game->m_nLastPly; ++ply) EXPECT_EQ(game->NotationAt(ply), original->NotationAt(ply));
    }
    // The start field of the pasted game reads the same: "99" pairs and all.
    auto game = std::make_unique<CChessGame>();
    ASSERT_TRUE(PastePositionText(*dhtml, *game, NewGameOf(*game)));
    EXPECT_EQ(DhtmlXQText(*game, RESULT_NONE, game->m_nPly), dhtml);
}

// The engine line copied at any ply of a real game, pasted as moves, gives the rest of the game
// from that ply: each listed move once, the last one (no blank behind it once trimmed) included.
TEST(PasteRoundTrips, EngineLinesOfARealGamePlayEachMoveOnce) {
    auto original = std::make_unique<CChessGame>();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*original, DataFolder() + "/pgn/chinese-notation-gbk.pgn").ok);
    const int last = original->m_nLastPly;
    ASSERT_GT(last, 20);
    std::vector<std::string> all = MovesOf(*original);
    for (int ply : {1, 2, 11, last - 1}) {
        SCOPED_TRACE(ply);
        while (original->m_nPly > ply) original->UndoMove();
        while (original->m_nPly < ply)
            original->MakeMove(static_cast<MOVE>(original->m_history[original->m_nPly] & 0xFFFF));
        const std::string line = EnginePositionLineText(*original);
        const std::vector<std::string> rest(all.begin() + (ply - 1), all.end());
        for (const std::string& text : {line, line.substr(0, line.find_last_not_of(' ') + 1)}) {
            auto game = std::make_unique<CChessGame>();
            int played = 0;
            EXPECT_TRUE(PasteMovesText(text, *game, NewGameOf(*game), &played));
            EXPECT_EQ(played, static_cast<int>(rest.size()));
            EXPECT_EQ(MovesOf(*game), rest);
            EXPECT_EQ(game->m_nLastPly, last - ply + 1);
            // The position paste of the same line keeps the listed moves too, once.
            auto shown = std::make_unique<CChessGame>();
            ASSERT_TRUE(PastePositionText(text, *shown, NewGameOf(*shown)));
            EXPECT_EQ(MovesOf(*shown), rest);
        }
    }
}

TEST(PasteRoundTrips, AbsentPiecesSurviveCopyAndPaste) {
    auto game = GameFromFen("2bak4/9/4b4/9/9/9/9/4C4/9/3K5 w - - 0 1");
    ASSERT_NE(game, nullptr);
    game->MakeMove(IccsToMove("e2e3"));
    game->m_nLastPly = game->m_nPly;
    const auto text = DhtmlXQText(*game, RESULT_NONE, game->m_nPly);
    auto pasted = std::make_unique<CChessGame>();
    ASSERT_TRUE(PastePositionText(*text, *pasted, NewGameOf(*pasted)));
    EXPECT_EQ(DhtmlXQText(*pasted, RESULT_NONE, pasted->m_nPly), text);
}

TEST(PastePrefixRule, LongTexts) {
    const std::string tail(300, ' ');
    const std::pair<std::string, bool> cases[] = {
        {"fen " + std::string(kBlackToMove) + tail, true},
        {"FEN " + std::string(kBlackToMove) + tail, true},
        {"Position Fen " + std::string(kBlackToMove) + tail, true},
        {"SETBOARD " + std::string(kBlackToMove) + tail, true},
        {"xfen " + std::string(kBlackToMove) + tail, false},
        {std::string(kBlackToMove) + tail, false},
        {std::string(kBlackToMove) + std::string(255 - std::strlen(kBlackToMove), ' '), true},
        {std::string(kBlackToMove) + std::string(256 - std::strlen(kBlackToMove), ' '), false},
    };
    for (const auto& [text, accepted] : cases) {
        auto game = GameFromFen(kAfterCannon);
        const PasteOutcome outcome = PastePositionText(text, *game, NewGameOf(*game));
        EXPECT_EQ(static_cast<bool>(outcome), accepted) << text.substr(0, 20) << text.size();
        if (!accepted) {
            EXPECT_STREQ(outcome.refusal, kPasteErrorText);
        }
        EXPECT_EQ(Placement(game->GetFen(game->m_nPly)), Placement(accepted ? kBlackToMove : kAfterCannon));
    }
}

// The move paste starts from the start position when its text holds none; a position paste
// of such text would only throw the game on the board away.
TEST(PastePositionRefusal, TextThatSetsUpNoPositionIsRefusedAndTheGameStays) {
    const char* texts[] = {"hello",     "xyz/abc w", "[FEN \"not a position\"]",
                           "[no quote", "abc - def", "rnbakabnr/9/1c5c1 w - - 0 1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto game = GameFromFen(kAfterCannon);
        bool newGameStarted = false;
        const PasteOutcome outcome = PastePositionText(text, *game, [&] { newGameStarted = true; });
        EXPECT_STREQ(outcome.refusal, kPasteErrorText);
        EXPECT_FALSE(newGameStarted);
        EXPECT_EQ(game->GetFen(game->m_nPly), kAfterCannon);
        ViewCopy edit;
        edit.board[0x37] = 16;
        EXPECT_STREQ(PastePositionIntoEditBoard(text, edit).refusal, kPasteErrorText);
        EXPECT_EQ(edit.board[0x37], 16);
    }
    auto game = GameFromFen(kAfterCannon);
    int played = -1;
    EXPECT_TRUE(PasteMovesText("hello", *game, NewGameOf(*game), &played));
    EXPECT_EQ(played, 0);
    EXPECT_EQ(game->GetFen(game->m_nPly), START_FEN);
}

// A move list behind a position that cannot be read belongs to that position: the move paste
// refuses it, naming the position, and the game on the board stays. A text with no position in
// it (a PGN game's first tag) is played from the start position.
TEST(PasteMovesRefusal, MovesBehindAPositionThatCannotBeReadAreRefused) {
    struct Case {
        const char* text;
        bool refused;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {"[FEN \"rnbakabnr/9/1c5c1 w - - 0 1\"] h2e2 h9g7 ", true, {}},
        {"xyz/abc w moves h2e2 h9g7", true, {}},
        {"position fen 9/9/9 w - - 0 1 moves h2e2", true, {}},
        // Behind a position word a position without any "/" is still the one the moves belong to.
        {"position fen rnbakabnr w - - 0 1 moves h2e2 h9g7", true, {}},
        {"fen rnbakabnr w - - 0 1 moves h2e2 h9g7", true, {}},
        {"SETBOARD rnbakabnr w - - h2e2 h9g7 ", true, {}},
        {"position fen rnbakabnr w moves h2e2 h9g7", true, {}},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKAB w - h2e2 h9g7 ", true, {}},
        {"[Event \"Cup\"]\n1. h2e2 h9g7 ", false, {"h2e2", "h9g7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto game = GameFromFen(kAfterCannon);
        bool newGameStarted = false;
        const PasteOutcome outcome = PasteMovesText(c.text, *game, [&] {
            newGameStarted = true;
            game->Clear();
            SetPosition(START_FEN, game.get());
        });
        EXPECT_EQ(outcome.refusal, c.refused ? kPasteErrorText : nullptr);
        EXPECT_EQ(newGameStarted, !c.refused);
        if (c.refused) {
            EXPECT_EQ(game->GetFen(game->m_nPly), kAfterCannon);
        } else {
            EXPECT_EQ(MovesOf(*game), c.moves);
        }
    }
}

TEST(PasteDhtmlXQ, ABrokenStartFieldIsRefusedWithTheWebRecordsMessageAndTheGameStays) {
    std::string start;
    for (int i = 0; i < 32; ++i) start += "99";
    start.replace(8, 2, "49");
    start.replace(40, 2, "40");
    auto with = [](const std::string& binit, const std::string& moves) {
        return "[DhtmlXQ_binit]" + binit + "[/DhtmlXQ_binit][DhtmlXQ_movelist]" + moves + "[/DhtmlXQ_movelist]";
    };
    std::string duplicate = start, badFile = start, nonDigit = start;
    duplicate.replace(0, 2, "49");
    badFile.replace(0, 2, "a3");
    nonDigit[63] = 'x';
    const std::pair<const char*, std::string> cases[] = {
        {"short start field", "[DhtmlXQ_binit]" + start.substr(0, 40) + "[/DhtmlXQ_binit]"},
        {"non-digit in the start field", with(nonDigit, "")},
        {"letter as a file", with(badFile, "")},
        {"two pieces on one square", with(duplicate, "4948")},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        auto game = GameFromFen(kAfterCannon);
        bool newGameStarted = false;
        const PasteOutcome outcome = PastePositionText(text, *game, [&] { newGameStarted = true; });
        EXPECT_FALSE(outcome);
        EXPECT_STREQ(outcome.refusal, kDhtmlXQStartBrokenText);
        EXPECT_FALSE(newGameStarted);
        EXPECT_EQ(game->GetFen(game->m_nPly), kAfterCannon);
        ViewCopy edit;
        edit.board[0x37] = 16;
        const PasteOutcome editOutcome = PastePositionIntoEditBoard(text, edit);
        EXPECT_STREQ(editOutcome.refusal, kDhtmlXQStartBrokenText);
        EXPECT_EQ(edit.board[0x37], 16);
    }
}

// A page cut or garbled inside its move list keeps the moves before the damage.
TEST(PasteDhtmlXQ, TheMoveGroupsBeforeABrokenOneArePlayed) {
    std::string start;
    for (int i = 0; i < 32; ++i) start += "99";
    start.replace(8, 2, "49");   // red king e0
    start.replace(40, 2, "40");  // black king e9
    struct Case {
        const char* what;
        const char* groups;  // king steps: e0-e1, e9-e8, then the damage
        int played;
    };
    const Case cases[] = {
        {"a group cut short", "49484041484", 2},
        {"a group with file 9", "494899414847", 1},
        {"a group with a letter", "494840x1", 1},
        {"a first group broken", "x9484041", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text =
            "[DhtmlXQ_binit]" + start + "[/DhtmlXQ_binit][DhtmlXQ_movelist]" + c.groups + "[/DhtmlXQ_movelist]";
        const std::optional<DhtmlXQGame> read = ReadDhtmlXQ(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->moves.size(), static_cast<std::size_t>(c.played));
        auto game = GameFromFen(kAfterCannon);
        ASSERT_TRUE(PastePositionText(text, *game, NewGameOf(*game)));
        EXPECT_EQ(game->m_nLastPly, c.played + 1);
    }
}

TEST(PasteEditBoard, FenAndDhtmlXQIntoTheEditBoard) {
    ViewCopy edit;
    ASSERT_TRUE(PastePositionIntoEditBoard(kBlackToMove, edit));
    EXPECT_EQ(BoardToFen(edit.board.data(), edit.side), kBlackToMove);
    // Red at the top is turned here too.
    ASSERT_TRUE(PastePositionIntoEditBoard("3K5/9/4c4/9/9/9/9/9/9/4k4 w - - 0 1", edit));
    EXPECT_EQ(BoardToFen(edit.board.data(), edit.side), "4k4/9/9/9/9/9/9/4c4/9/3K5 w - - 0 1");
    // An engine line is no FEN here: it is refused and the edit board stays as it was.
    EXPECT_STREQ(PastePositionIntoEditBoard("position fen " + std::string(START_FEN), edit).refusal, kPasteErrorText);
    EXPECT_EQ(BoardToFen(edit.board.data(), edit.side), "4k4/9/9/9/9/9/9/4c4/9/3K5 w - - 0 1");
    auto game = GameFromFen(START_FEN);
    game->MakeMove(IccsToMove("h2e2"));
    game->m_nLastPly = game->m_nPly;
    ASSERT_TRUE(PastePositionIntoEditBoard(*DhtmlXQText(*game, RESULT_NONE, 2), edit));
    EXPECT_EQ(BoardToFen(edit.board.data(), edit.side), BoardToFen(game->m_board, game->m_nSide));
}

}  // namespace

namespace {

// A pasted list longer than the game's history keeps what fits and stops there.
TEST(PasteLongLists, StopAtTheEndOfTheHistory) {
    std::string coordinates, groups;
    for (int i = 0; i < 800; ++i) {
        coordinates += "h2e2 h9g7 e2h2 g7h9 ";
        groups += "7747706247776270";
    }
    auto game = std::make_unique<CChessGame>();
    int played = 0;
    EXPECT_TRUE(PasteMovesText(coordinates, *game, NewGameOf(*game), &played));
    EXPECT_EQ(played, MAX_PLIES - 2);
    EXPECT_EQ(game->m_nLastPly, MAX_PLIES - 1);
    auto start = GameFromFen(START_FEN);
    const std::string dhtml = "[DhtmlXQ_binit]" + DhtmlXQStartDigits(start->m_pieceSquare) +
                              "[/DhtmlXQ_binit][DhtmlXQ_movelist]" + groups + "[/DhtmlXQ_movelist]";
    ASSERT_TRUE(PastePositionText(dhtml, *game, NewGameOf(*game)));
    EXPECT_EQ(game->m_nLastPly, MAX_PLIES - 1);
    EXPECT_EQ(game->m_nPly, MAX_PLIES - 1);
}

}  // namespace
