// Coordinate text and Chinese notation: both directions over real games and crafted positions
// with doubled, tripled and massed pieces on one file.
#include <gtest/gtest.h>

#include "core/notation.h"
#include "test_support.h"

using namespace test_support;

namespace {

// Every legal move of the position written in Chinese and read back.
// The notation as the record readers write it, from the position's file occupancy.
std::string NotationInPosition(const CChessGame& game, MOVE m) {
    char text[8];
    WriteMoveToChinese(m, game, text);
    return std::string(text, sizeof text);
}

void ExpectRoundTripOfAllMoves(CChessGame& game, const std::string& where) {
    game.RefreshMoveList();
    for (int i = 0; i < game.m_nMoves; ++i) {
        MOVE m = static_cast<MOVE>(game.m_moves[i]);
        std::string chinese = MoveToChinese(m, game.m_board);
        bool ownForm = false;
        EXPECT_EQ(game.ChineseToMove(chinese.data(), chinese.data() + 4, ownForm), m)
            << where << " " << MoveToIccs(m) << " " << Utf8(chinese);
        EXPECT_EQ(NotationInPosition(game, m), chinese) << where << " " << MoveToIccs(m);
        // The readers keep the text of a move named by its piece and file as it stands; a move
        // named by its place among pieces of its kind on the file is written again.
        EXPECT_EQ(ownForm, ChinesePieceKind(chinese.c_str()) >= 0) << where << " " << Utf8(chinese);
    }
}

}  // namespace

TEST(CoordinateText, BothDirections) {
    EXPECT_EQ(MoveToIccs(MakeMoveCode(0xAA, 0xA7)), "h2e2");
    EXPECT_EQ(IccsToMove("h2e2"), MakeMoveCode(0xAA, 0xA7));
    EXPECT_EQ(IccsDashTextToMove("H2-E2"), MakeMoveCode(0xAA, 0xA7));
    EXPECT_EQ(IccsToMove("j2e2"), 0);  // no such file
    EXPECT_EQ(IccsToMove("h2e"), 0);   // too short
    EXPECT_EQ(IccsDashTextToMove("H2E2"), 0);
}

TEST(ChineseNotation, StartPositionExamples) {
    auto game = GameFromFen(START_FEN);
    EXPECT_EQ(Utf8(MoveToChinese(IccsToMove("h2e2"), game->m_board)), "炮二平五");
    EXPECT_EQ(Utf8(MoveToChinese(IccsToMove("b9c7"), game->m_board)), "马２进３");
    EXPECT_EQ(MoveToChinese(0, game->m_board), std::string(8, '\0'));
    EXPECT_EQ(game->ChineseToMove(Gbk("炮二平五")), IccsToMove("h2e2"));
    EXPECT_EQ(game->ChineseToMove(Gbk("砲二平五")), IccsToMove("h2e2"));
    // The same notation in Big5 bytes.
    EXPECT_EQ(game->ChineseToMove(Big5("炮二平五")), IccsToMove("h2e2"));
    EXPECT_EQ(game->ChineseToMove(Gbk("炮三平五")), 0);  // no cannon on file 3
    EXPECT_EQ(game->ChineseToMove(Gbk("炮二")), 0);      // too short
}

struct NotationCase {
    const char* what;
    const char* fen;
    const char* move;
    const char* chinese;
};

TEST(ChineseNotation, PositionWordsAndOrdinals) {
    const NotationCase cases[] = {
        {"red rooks on one file, upper one", "3k5/9/9/9/1R7/9/9/1R7/9/4K4 w - - 0 1", "b5b6", "前车进一"},
        {"red rooks on one file, lower one", "3k5/9/9/9/1R7/9/9/1R7/9/4K4 w - - 0 1", "b2a2", "后车平九"},
        {"black rooks on one file, upper one", "3k5/9/9/9/1r7/9/9/1r7/9/4K4 b - - 0 1", "b5a5", "后车平１"},
        {"black rooks on one file, lower one", "3k5/9/9/9/1r7/9/9/1r7/9/4K4 b - - 0 1", "b2b1", "前车进１"},
        {"red pawns doubled on two files", "4k4/9/2P1P4/2P1P4/9/9/9/9/9/3K5 w - - 0 1", "c7c8", "前七进一"},
        {"red pawns doubled on one file", "4k4/9/4P4/4P4/9/9/9/9/9/3K5 w - - 0 1", "e6d6", "后兵平六"},
        {"three red pawns on a file", "3k5/4P4/4P4/4P4/9/9/9/9/9/4K4 w - - 0 1", "e7f7", "中兵平四"},
        {"three black pawns on a file", "3k5/9/9/9/9/9/3p5/3p5/3p5/4K4 b - - 0 1", "d1c1", "前卒平３"},
        {"four red pawns on a file", "3k5/4P4/4P4/4P4/4P4/9/9/9/9/4K4 w - - 0 1", "e5d5", "四兵平六"},
        {"five black pawns on a file", "4k4/9/9/9/4p4/4p4/4p4/4p4/4p4/3K5 b - - 0 1", "e4f4", "４卒平６"},
        {"two red knights on a file", "4k4/9/9/9/9/2N6/9/2N6/9/3K5 w - - 0 1", "c2d4", "后马进六"},
        {"black knight forward", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1", "h9g7",
         "马８进７"},
        {"red advisor", "3k5/9/9/9/9/9/9/9/9/3AK4 w - - 0 1", "d0e1", "仕六进五"},
        {"black bishop retreat", "4k4/9/4b4/9/9/9/9/9/9/3K5 b - - 0 1", "e7c9", "象５退３"},
    };
    for (const NotationCase& c : cases) {
        auto game = GameFromFen(c.fen);
        ASSERT_TRUE(game) << c.what;
        MOVE m = IccsToMove(c.move);
        ASSERT_EQ(game->GetMoveFlags(m) & (MF_ILLEGAL | MF_SUICIDE), 0u) << c.what;
        EXPECT_EQ(Utf8(MoveToChinese(m, game->m_board)), c.chinese) << c.what;
        EXPECT_EQ(game->ChineseToMove(Gbk(c.chinese)), m) << c.what;
    }
}

TEST(ChineseNotation, RoundTripOfEveryMoveInCrowdedFiles) {
    const char* fens[] = {
        "3k5/4P4/4P4/4P4/4P4/4P4/9/9/9/4K4 w - - 0 1",    // five red pawns on one file
        "4k4/9/9/9/2p1p4/2p1p4/4p4/9/9/3K5 b - - 0 1",    // black pawns on two files, three on one
        "4k4/9/1R7/9/1R1C5/9/3C5/1N1N5/9/3K5 w - - 0 1",  // pairs of rooks, cannons, knights on files
        "3k5/9/1r7/9/1r1c5/9/3c5/1n1n5/9/4K4 b - - 0 1",
        "3k1ab2/9/5a3/9/6b2/2B6/9/3A5/9/2BAK4 w - - 0 1",  // advisors and bishops on one file
        "3k1ab2/9/5a3/9/6b2/2B6/9/3A5/9/2BAK4 b - - 0 1",
    };
    for (const char* fen : fens) {
        auto game = GameFromFen(fen);
        ASSERT_TRUE(game) << fen;
        ExpectRoundTripOfAllMoves(*game, fen);
    }
}

// Every move of 1,125 master games: coordinate → Chinese → coordinate gives the same move, and
// the readers' notation from the position is the same text; the games hold many moves written
// with position words, of them some of two pawns on a file.
TEST(ChineseNotation, RoundTripOverMasterGames) {
    auto games = IccsGames();
    auto game = std::make_unique<CChessGame>();
    int positionWords = 0, twoPawnsOnFile = 0, fullWidthDigits = 0;
    const std::string front = Gbk("前"), middle = Gbk("中"), rear = Gbk("后");
    for (const auto& record : games) {
        game->Clear();
        SetPosition(START_FEN, game.get());
        for (const std::string& text : record.moves) {
            MOVE m = IccsToMove(text.c_str());
            std::string chinese = MoveToChinese(m, game->m_board);
            ASSERT_EQ(chinese.size(), 8u);
            ASSERT_EQ(NotationInPosition(*game, m), chinese) << record.event << " " << text;
            ASSERT_EQ(game->ChineseToMove(chinese), m) << record.event << " " << text << " " << Utf8(chinese);
            std::string word = chinese.substr(0, 2);
            if (word == front || word == middle || word == rear) {
                ++positionWords;
                if (ChinesePieceKind(chinese.c_str() + 2) == KIND_PAWN) ++twoPawnsOnFile;
            }
            if (game->m_nSide == SIDE_BLACK && static_cast<unsigned char>(chinese[6]) == 0xA3) ++fullWidthDigits;
            game->MakeMove(m);
        }
    }
    EXPECT_GT(positionWords, 1000);
    EXPECT_GT(twoPawnsOnFile, 10);
    EXPECT_GT(fullWidthDigits, 40000);
}

// Fifteen master games written in Chinese (UTF-8 on disk, GBK inside the program) resolve to
// legal moves all the way through, and agree with the same games written in coordinates.
TEST(ChineseNotation, ChineseGamesParseToTheirCoordinateMoves) {
    std::string gbkText = Gbk(ReadBytes(DataPath("pgn/chinese-notation-utf8.pgn")));
    ASSERT_FALSE(gbkText.empty());
    auto chineseGames = ReadPgnGames(gbkText);
    auto iccsGames = ReadPgnGames(ReadBytes(DataPath("pgn/chinese-notation-utf8.iccs.pgn")));
    ASSERT_EQ(chineseGames.size(), 15u);
    ASSERT_EQ(iccsGames.size(), 15u);
    auto byChinese = std::make_unique<CChessGame>(), byIccs = std::make_unique<CChessGame>();
    std::vector<std::string> disagreements;
    for (size_t g = 0; g < chineseGames.size(); ++g) {
        const auto& chinese = chineseGames[g].moves;
        ASSERT_EQ(chinese.size(), iccsGames[g].moves.size()) << chineseGames[g].event;
        byChinese->Clear();
        SetPosition(START_FEN, byChinese.get());
        byIccs->Clear();
        SetPosition(START_FEN, byIccs.get());
        for (size_t i = 0; i < chinese.size(); ++i) {
            MOVE read = byChinese->ChineseToMove(chinese[i]);
            ASSERT_EQ(byChinese->GetMoveFlags(read) & (MF_ILLEGAL | MF_SUICIDE), 0u)
                << Utf8(chineseGames[g].event) << " move " << i << " " << Utf8(chinese[i]);
            byChinese->MakeMove(read);

            MOVE played = IccsToMove(iccsGames[g].moves[i].c_str());
            if (byIccs->ChineseToMove(chinese[i]) != played || MoveToChinese(played, byIccs->m_board) != chinese[i])
                disagreements.push_back(std::to_string(g) + ":" + std::to_string(i) + " " + Utf8(chinese[i]));
            byIccs->MakeMove(played);
        }
    }
    // The one disagreement is an error of the record: with red pawns on e5 and e3 it writes the
    // front pawn's e5-e6 as 后兵进一 (rear pawn), which reads as e3-e4.
    EXPECT_EQ(disagreements, std::vector<std::string>{"1:70 后兵进一"});
}

TEST(ChineseNotation, CharacterReaders) {
    EXPECT_EQ(ChineseDigit("5"), 5);
    EXPECT_EQ(ChineseDigit("5\r"), 5);
    EXPECT_EQ(ChineseDigit("5x"), 0);
    EXPECT_EQ(ChineseDigit(Gbk("９").c_str()), 9);
    EXPECT_EQ(ChineseDigit(Gbk("九").c_str()), 9);
    EXPECT_EQ(ChineseDigit(Big5("９").c_str()), 9);
    EXPECT_EQ(ChineseDigit(Big5("進").c_str()), 1);
    EXPECT_EQ(ChineseDigit(Gbk("后").c_str()), 3);
    EXPECT_EQ(ChineseDigit(Gbk("中").c_str()), 2);
    EXPECT_EQ(ChinesePieceKind(Gbk("帥").c_str()), KIND_KING);
    EXPECT_EQ(ChinesePieceKind(Big5("將").c_str()), KIND_KING);
    EXPECT_EQ(ChinesePieceKind(Gbk("象").c_str()), KIND_BISHOP);
    EXPECT_EQ(ChinesePieceKind(Gbk("前").c_str()), -1);
    EXPECT_EQ(FindDoubledPawnFiles(1, GameFromFen("4k4/9/2P1P4/2P1P4/9/9/9/9/9/3K5 w - - 0 1")->m_board), 0x75);
}
