// Book lookup: the main and auxiliary lists (moves, flags, book rows, order) for positions of
// different kinds with several open books of different sides and types.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "book/book_choice.h"
#include "book/book_file.h"
#include "book/book_lookup.h"
#include "book/book_statements.h"
#include "book_fixture.h"
#include "common/gbk_text.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/codepage.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace book_lookup_cases {

constexpr BookKey kStartKey = 0x628D04D7C9C144AEull;

// A row stored in a book file: key, coordinate move, score, allowed flag, GBK comment.
struct StoredRow {
    BookKey key;
    std::string move;
    int score;
    int valid = 1;
    std::string memo = "";
};

// One list entry as text: coordinate move, flag letters, and the row's score ("-" for none).
std::string Entry(uint32_t entry, const BookMove& row) {
    std::string text = MoveToIccs(static_cast<MOVE>(entry & 0xFFFF));
    const std::pair<uint32_t, char> letters[] = {{MF_CAPTURE, 'C'}, {MF_CHECK, '+'},    {MF_REPEAT, 'R'},
                                                 {MF_BANNED, 'B'},  {MF_CHASEBAN, 'X'}, {MF_FLYINGKING, 'F'}};
    std::string flags;
    for (auto [flag, letter] : letters)
        if (entry & flag) flags += letter;
    if (!flags.empty()) text += " " + flags;
    text += " " + (row.nScore == kNoBookScore ? std::string("-") : std::to_string(row.nScore));
    if (row.nScore != kNoBookScore && row.sValid == 0) text += " invalid";
    return text;
}

std::vector<std::string> MainList(const CChessGame& game, int first, int count) {
    std::vector<std::string> list;
    for (int i = first; i < first + count && i < game.m_nMoves; ++i)
        list.push_back(Entry(game.m_moves[i], game.m_bookMoves[i]));
    return list;
}

std::vector<std::string> AuxList(const CChessGame& game, int count) {
    std::vector<std::string> list;
    for (int i = 0; i < count && i < game.m_nMoves; ++i) list.push_back(Entry(game.m_moves2[i], game.m_bookMoves2[i]));
    return list;
}

// The entries of the whole main list without order.
std::set<std::string> MainSet(const CChessGame& game, int first = 0) {
    std::vector<std::string> list = MainList(game, first, game.m_nMoves);
    return {list.begin(), list.end()};
}

class BookLookupTest : public BookFileTest {
protected:
    void SetUp() override {
        BookFileTest::SetUp();
        slot.Close();
        ResetBookSlotWords();
        SetBookRandomSource([] { return 0; });
    }
    void TearDown() override {
        SetBookRandomSource({});
        for (CBookSlot& s : slots) s.Close();
        BookFileTest::TearDown();
    }

    // A book in slot `index` serving `side` (1 red, 2 black, 3 both) with the given rows.
    void OpenBook(int index, int side, int type, const std::vector<StoredRow>& rows) {
        const std::filesystem::path path = Scratch("book" + std::to_string(index) + ".vyn");
        ASSERT_TRUE(CreateBookFile(path.string()));
        std::string sql;
        for (const StoredRow& r : rows) {
            std::string memoHex;
            // Books hold comments as UTF-8.
            const std::string utf8 = platform::GbkToUtf8(r.memo).value();
            for (unsigned char c : utf8) memoHex += "0123456789ABCDEF"[c >> 4], memoHex += "0123456789ABCDEF"[c & 15];
            sql += "insert into qvvyn values(NULL," + book_sql::KeyLiteral(r.key) + "," +
                   std::to_string(IccsToMove(r.move.c_str())) + "," + std::to_string(r.score) + ",2,1,1," +
                   std::to_string(r.valid) + ",x'" + memoHex + "00',0);";
        }
        if (!sql.empty()) RunSqlite3(path, sql);
        CBookSlot& book = slots[static_cast<size_t>(index)];
        book.Open(path.string());
        ASSERT_TRUE(book.IsOpen());
        book.m_nSide = side;
        book.m_nType = type;
        book.m_bInUse = 1;
    }

    // A game from a FEN with recorded moves played after it.
    static std::unique_ptr<CChessGame> Game(const char* fen, const std::vector<std::string>& moves = {}) {
        auto game = std::make_unique<CChessGame>();
        game->Clear();
        EXPECT_EQ(SetPosition(fen, game.get()), 1);
        for (const std::string& m : moves) game->MakeMove(IccsToMove(m.c_str()));
        game->m_nLastPly = game->m_nPly;
        return game;
    }

    std::vector<CBookSlot> slots = std::vector<CBookSlot>(kBookSlots);
};

std::string GbkZhongPao() { return Gbk("中炮"); }

TEST_F(BookLookupTest, StartPositionTakesTheFirstBookThatOffersAMove) {
    OpenBook(0, 2, CBookSlot::kOwnBook, {{kStartKey, "h2e2", 50}});  // black only: not asked
    OpenBook(1, 3, CBookSlot::kOwnBook,
             {{kStartKey, "h2e2", 10, 1, GbkZhongPao()},
              {kStartKey, "b2e2", 10},
              {kStartKey, "b0c2", 20, 0},
              {kStartKey, "h0g2", 5},
              {kStartKey, "a0a9", 30}});  // not a move of the position
    OpenBook(2, 1, CBookSlot::kFlippedBook, {{kStartKey, "c6c5", 40}});
    auto game = Game(START_FEN);
    ASSERT_EQ(GetBookMoves(*game, slots), 44);
    EXPECT_EQ(game->m_key, kStartKey);
    EXPECT_EQ(g_nMainBookSlot, 2);
    EXPECT_EQ(g_nAuxBookSlotUsed, 0);
    EXPECT_EQ(game->m_nLegal, 44);
    EXPECT_EQ(game->m_nBookMoves, 4);
    // Book rows first, by score, the not-allowed row after the allowed ones; equal scores in the
    // order the quicksort leaves them.
    EXPECT_EQ(MainList(*game, 0, 4), (std::vector<std::string>{"h2e2 10", "b2e2 10", "h0g2 5", "b0c2 20 invalid"}));
    EXPECT_EQ(MemoOf(game->m_bookMoves[0]), GbkZhongPao());
    EXPECT_EQ(game->m_bookMoves[0].nKey, kStartKey);
    EXPECT_EQ(game->m_bookMoves[0].nTotal, 4);
    // The other moves have no row; the two cannon captures are flagged, nothing gives check.
    const std::set<std::string> rest = MainSet(*game, 4);
    EXPECT_EQ(rest.size(), 40u);
    EXPECT_TRUE(rest.count("b2b9 C -") && rest.count("h2h9 C -"));
    EXPECT_EQ(
        std::count_if(rest.begin(), rest.end(), [](const std::string& e) { return e.find(" -") == e.size() - 2; }), 40);
    // The auxiliary list holds no rows after a build of the main list.
    EXPECT_EQ(game->m_nBookMoves2, 0);
    EXPECT_EQ(game->m_bookMoves2[0].nScore, kNoBookScore);
    // The engine's book move: one of the two best rows, as the random source picks.
    SetBookRandomSource([] { return 1; });
    EXPECT_EQ(ChooseBookMove(*game), IccsToMove("b2e2"));
    SetBookRandomSource([] { return 2; });
    EXPECT_EQ(ChooseBookMove(*game), IccsToMove("h2e2"));
}

TEST_F(BookLookupTest, RowsOfTheMirrorKeyAreListedMirrored) {
    auto game = Game(START_FEN, {"h2e2"});
    game->ComputeKeys();
    const BookKey key = game->m_key, mirror = game->m_mirrorKey;
    ASSERT_NE(key, mirror);
    const std::string longMemo(70, 'm');
    OpenBook(0, 3, CBookSlot::kOwnBook,
             {{mirror, "b9c7", 7, 1, longMemo},  // the mirror image of h9g7
              {key, "h7e7", 3},
              {mirror, "b7e7", 9},  // h7e7 again, under the mirror key: the key's row wins
              {mirror, "h9g7", 1}});
    // Black's cannon gains two squares on the h-file and loses its capture there.
    ASSERT_EQ(GetBookMoves(*game, slots), 45);
    EXPECT_EQ(game->m_nBookMoves, 3);
    EXPECT_EQ(MainList(*game, 0, 3), (std::vector<std::string>{"h9g7 7", "h7e7 3", "b9c7 1"}));
    EXPECT_EQ(game->m_bookMoves[0].nKey, key);
    EXPECT_EQ(std::string(game->m_bookMoves[0].szMemo, kMemoBytes), longMemo.substr(0, 64));
}

TEST_F(BookLookupTest, SideInCheckGetsNoCheckFlags) {
    // Black is in check from the rook on e5; taking it gives check along the open file.
    const char* fen = "4k4/9/9/9/r3R4/9/9/9/9/4K4 b - - 0 1";
    auto game = Game(fen);
    ASSERT_EQ(GetBookMoves(*game, slots), 3);
    EXPECT_EQ(MainList(*game, 0, 3), (std::vector<std::string>{"a5e5 C -", "e9d9 -", "e9f9 -"}));
    EXPECT_EQ(g_nMainBookSlot, 0);
    // After a quiet move that gives check, the check is flagged.
    auto other = Game("4k4/9/9/9/r8/9/9/9/4R4/3K5 w - - 0 1");
    GetBookMoves(*other, slots);
    EXPECT_TRUE(MainSet(*other).count("e1e2 + -"));
    // With a book row the list is ordered by score.
    OpenBook(0, 3, CBookSlot::kOwnBook, {{game->m_key, "e9f9", 3}});
    ASSERT_EQ(GetBookMoves(*game, slots), 3);
    EXPECT_EQ(MainList(*game, 0, 1), (std::vector<std::string>{"e9f9 3"}));
    EXPECT_EQ(MainSet(*game, 1), (std::set<std::string>{"a5e5 C -", "e9d9 -"}));
    EXPECT_EQ(g_nMainBookSlot, 1);
}

TEST_F(BookLookupTest, FacingKingsAtTheStartListTheKingCapture) {
    auto game = Game("4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1");
    ASSERT_EQ(GetBookMoves(*game, slots), 3);
    EXPECT_EQ(MainList(*game, 0, 3), (std::vector<std::string>{"e0f0 -", "e0d0 -", "e0e9 F -"}));
    EXPECT_EQ(game->m_nLegal, 3);
    EXPECT_EQ(game->GetMoveFlags(IccsToMove("e0e9")), MF_FLYINGKING);
}

TEST_F(BookLookupTest, RepeatedPositionsAreFlaggedWhenRulingsAreOn) {
    // The knights go out and back three times; g2h0 would bring a position back the fourth time.
    std::vector<std::string> moves;
    for (int round = 0; round < 3; ++round) moves.insert(moves.end(), {"h0g2", "h9g7", "g2h0", "g7h9"});
    moves.insert(moves.end(), {"h0g2", "h9g7"});
    auto game = Game(START_FEN, moves);
    OpenBook(0, 3, CBookSlot::kOwnBook, {{game->m_key, "g2h0", 4}});
    GetBookMoves(*game, slots);
    EXPECT_EQ(MainList(*game, 0, 1), (std::vector<std::string>{"g2h0 4"}));
    game->m_bAutoRule = 1;
    GetBookMoves(*game, slots);
    EXPECT_EQ(MainList(*game, 0, 1), (std::vector<std::string>{"g2h0 R 4"}));
    EXPECT_EQ(game->m_nBanned, 0);
    // The screen link and the online game leave rulings to the other program.
    g_bLinkActive = 1;
    GetBookMoves(*game, slots);
    EXPECT_EQ(MainList(*game, 0, 1), (std::vector<std::string>{"g2h0 4"}));
    g_bLinkActive = 0;
    // Without adjudication, automatic cloud moves ask for rulings unless cloud access is paused.
    game->m_bAutoRule = 0;
    game->m_bookSet.bAutoMove = 1;
    GetBookMoves(*game, slots);
    EXPECT_EQ(MainList(*game, 0, 1), (std::vector<std::string>{"g2h0 R 4"}));
    game->m_bPauseNetVynMove = 1;
    GetBookMoves(*game, slots);
    EXPECT_EQ(MainList(*game, 0, 1), (std::vector<std::string>{"g2h0 4"}));
    // The one-book build asks for rulings whatever the pause says.
    GetSlotBookMoves(*game, slots, 0, 0);
    EXPECT_EQ(MainList(*game, 0, 1), (std::vector<std::string>{"g2h0 R 4"}));
}

TEST_F(BookLookupTest, BeyondTheBookPlyNoMoveIsChosenAndTheLastBookShows) {
    auto game = Game(START_FEN, {"h2e2", "h9g7"});
    OpenBook(0, 3, CBookSlot::kOwnBook, {{game->m_key, "h0g2", 8}});
    OpenBook(1, 3, CBookSlot::kOwnBook, {{game->m_key, "b0c2", 6}});
    game->m_bookSet.BookPly = 3;  // the position's ply: still chosen
    GetBookMoves(*game, slots);
    EXPECT_EQ(g_nMainBookSlot, 1);
    EXPECT_EQ(MainList(*game, 0, game->m_nBookMoves), (std::vector<std::string>{"h0g2 8"}));
    game->m_bookSet.BookPly = 2;
    GetBookMoves(*game, slots);
    EXPECT_EQ(g_nMainBookSlot, 2);
    EXPECT_EQ(MainList(*game, 0, game->m_nBookMoves), (std::vector<std::string>{"b0c2 6"}));
    EXPECT_EQ(ChooseBookMove(*game), 0);
    // Rows no choice accepts: the loop goes on to the last book, or stops at the first while the
    // auxiliary pane is hidden.
    game->m_bookSet.BookPly = 120;
    game->m_bookSet.MoveScore = 100;
    GetBookMoves(*game, slots);
    EXPECT_EQ(g_nMainBookSlot, 2);
    g_bPauseAuxBook = 1;
    GetBookMoves(*game, slots);
    EXPECT_EQ(g_nMainBookSlot, 1);
    EXPECT_EQ(MainList(*game, 0, game->m_nBookMoves), (std::vector<std::string>{"h0g2 8"}));
}

TEST_F(BookLookupTest, OneBookListsAndTheAuxiliaryList) {
    auto game = Game(START_FEN);
    OpenBook(0, 2, CBookSlot::kOwnBook, {{kStartKey, "h2e2", 8}});
    // Stored upside down: h2e2 is kept as h7e7.
    OpenBook(1, 3, CBookSlot::kFlippedBook, {{kStartKey, "h7e7", 6}, {kStartKey, "b7b0", 2}});
    // A book of the other side gives no rows, yet is named as the main book.
    GetSlotBookMoves(*game, slots, 0, 0);
    EXPECT_EQ(g_nMainBookSlot, 1);
    EXPECT_EQ(game->m_nBookMoves, 0);
    EXPECT_EQ(game->m_nMoves, 44);
    // The auxiliary list from the flipped book.
    GetSlotBookMoves(*game, slots, 1, 1);
    EXPECT_EQ(g_nAuxBookSlot, 1);
    EXPECT_EQ(game->m_nBookMoves2, 2);
    EXPECT_EQ(AuxList(*game, 2), (std::vector<std::string>{"h2e2 6", "b2b9 C 2"}));
    // The refresh: main list from the chosen book, auxiliary list from its slot.
    g_nMainBookSel = 2;
    game->m_nBookMoves2 = 0;
    RefreshBookLists(*game, slots);
    EXPECT_EQ(g_nMainBookSlot, 2);
    EXPECT_EQ(MainList(*game, 0, 2), (std::vector<std::string>{"h2e2 6", "b2b9 C 2"}));
    EXPECT_EQ(game->m_nBookMoves2, 2);
    // While the auxiliary pane is hidden its build only lists the generated moves.
    g_bPauseAuxBook = 1;
    game->m_bookMoves2[0].nScore = 77;
    GetSlotBookMoves(*game, slots, 1, 1);
    EXPECT_EQ(game->m_nBookMoves2, 2);
    EXPECT_EQ(game->m_bookMoves2[0].nScore, 77);
    EXPECT_EQ(game->m_moves2[0] & 0xFFFF0000u, 0u);
}

TEST(BookListOrder, QuicksortStepsDecideTheOrderOfEqualScores) {
    auto game = std::make_unique<CChessGame>();
    const int scores[] = {5, 9, 9, 1};
    for (int i = 0; i < 4; ++i) {
        game->m_moves[i] = static_cast<uint32_t>(0x100 + i);
        game->m_bookMoves[i].nScore = scores[i];
        game->m_bookMoves[i].sValid = static_cast<int16_t>(i != 1);
    }
    SortBookMoves(*game, 0, 3);
    std::vector<uint32_t> order(game->m_moves, game->m_moves + 4);
    EXPECT_EQ(order, (std::vector<uint32_t>{0x102, 0x101, 0x100, 0x103}));
    ValidBookMovesFirst(*game, 4);
    order.assign(game->m_moves, game->m_moves + 4);
    EXPECT_EQ(order, (std::vector<uint32_t>{0x102, 0x100, 0x103, 0x101}));
}

}  // namespace book_lookup_cases
}  // namespace
