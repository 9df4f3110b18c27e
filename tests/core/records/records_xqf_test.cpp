// XQF records: the real files of every version, the scrambling of versions 11 and 12, writing
// version 10 and refusing broken files.
#include <gtest/gtest.h>

#include <sstream>

#include "core/records/xqf_format.h"
#include "records_test_support.h"

namespace {

using records_test::DataPath;
using records_test::NewGame;
using records_test::ReadBytes;
namespace xqf = records::xqf;

RecordReadResult ReadXqfFile(CChessRecord& record, CChessGame& game, const std::string& name) {
    return record.ReadRecordFile(game, DataPath("xqf/" + name));
}

// The start FEN, the main line (Chinese notation, UTF-8) and the closing result word
// ("红胜" or "黑胜") of a ".moves.txt" file.
struct MainLine {
    std::string fen;
    std::vector<std::string> moves;
    std::string resultWord;
};

MainLine ReadMainLine(const std::string& path) {
    std::istringstream in(ReadBytes(path));
    MainLine line;
    std::string text;
    std::getline(in, line.fen);
    while (std::getline(in, text)) {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
        if (!text.empty()) line.moves.push_back(text);
    }
    if (!line.moves.empty() && line.moves.back().size() == 6) {  // two characters: the result
        line.resultWord = line.moves.back();
        line.moves.pop_back();
    }
    return line;
}

class XqfMainLines : public testing::TestWithParam<const char*> {};

TEST_P(XqfMainLines, ReadsExactlyTheMainLineOfTheMovesFile) {
    const std::string name = GetParam();
    const MainLine expected = ReadMainLine(DataPath("xqf/" + name + ".moves.txt"));
    auto game = NewGame();
    CChessRecord record;
    const RecordReadResult result = ReadXqfFile(record, *game, name + ".xqf");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(std::string(game->m_szStartFen).substr(0, expected.fen.size()), expected.fen);
    std::vector<std::string> moves;
    for (int ply = 1; ply < game->m_nLastPly; ++ply) moves.push_back(records::GbkToUtf8(game->NotationAt(ply)));
    EXPECT_EQ(moves, expected.moves);
    EXPECT_EQ(record.m_nResult, expected.resultWord == "红胜" ? RESULT_REDWIN : RESULT_BLACKWIN);
    EXPECT_EQ(game->m_nPly, game->m_nLastPly);
    EXPECT_EQ(record.m_nFormat, RF_XQF);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, XqfMainLines, testing::Values("test1", "ucci_test1"));

TEST(XqfRealFiles, EveryVersionReads) {
    struct Case {
        const char* name;
        int version;
        bool hasMoves;
    };
    const Case cases[] = {{"test1.xqf", 10, true},          {"ucci_test1.xqf", 16, true},
                          {"FiveGoatsTest.xqf", 18, true},  {"WildHouse.xqf", 18, true},
                          {"game_varations.xqf", 18, true}, {"EmptyTest.xqf", 18, false},
                          {"NoMove.xqf", 18, false}};
    for (const Case& c : cases) {
        auto game = NewGame();
        CChessRecord record;
        const RecordReadResult result = ReadXqfFile(record, *game, c.name);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.error;
        EXPECT_EQ(record.m_strGame, "XQ" + std::to_string(c.version)) << c.name;
        EXPECT_EQ(game->m_nLastPly > 1, c.hasMoves) << c.name;
        EXPECT_NE(game->m_pieceBits, 0u) << c.name;  // a position stands on the board
    }
}

TEST(XqfRealFiles, EmptyFilesGiveAPositionWithRedToMoveAndNoMoves) {
    for (const char* name : {"EmptyTest.xqf", "NoMove.xqf"}) {
        auto game = NewGame();
        CChessRecord record;
        ASSERT_TRUE(ReadXqfFile(record, *game, name).ok) << name;
        EXPECT_EQ(game->m_nLastPly, 1) << name;
        EXPECT_EQ(game->m_nSide, SIDE_RED) << name;
        EXPECT_NE(std::string(game->m_szStartFen), "") << name;
    }
}

TEST(XqfRealFiles, BadMoveTestsHoldOnlyLegalMainLineMoves) {
    // Their main lines hold no move that breaks the rules (fairy-stockfish plays them all too):
    // they read whole, and every move is legal.
    struct Case {
        const char* name;
        const char* version;
        int plies;
    };
    for (const Case& c : {Case{"BadMoveTest1.xqf", "XQ10", 43}, Case{"BadMoveTest2.xqf", "XQ12", 35}}) {
        const char* name = c.name;
        const int plies = c.plies;
        auto game = NewGame();
        CChessRecord record;
        ASSERT_TRUE(ReadXqfFile(record, *game, name).ok) << name;
        EXPECT_EQ(record.m_strGame, c.version);
        EXPECT_EQ(game->m_nLastPly - 1, plies) << name;
        auto replay = NewGame();
        ASSERT_EQ(SetPosition(game->m_szStartFen, replay.get()), 1);
        for (const std::string& move : records_test::RecordedMoves(*game)) {
            const MOVE m = IccsToMove(move.c_str());
            EXPECT_EQ(replay->GetMoveFlags(m) & (MF_ILLEGAL | MF_SUICIDE), 0u) << name << " " << move;
            replay->MakeMove(m);
        }
    }
}

TEST(XqfBadMoves, ReadingStopsAtAnIllegalMoveAndFails) {
    // test1.xqf with its fifth move turned into a rook jumping over pieces.
    xqf::File file;
    std::string error;
    ASSERT_TRUE(xqf::Parse(ReadBytes(DataPath("xqf/test1.xqf")), file, error));
    file.mainLine[4].from = 0;  // a0: red rook
    file.mainLine[4].to = 9;    // a9: through its own pawn
    auto game = NewGame();
    CChessRecord record;
    record.m_strRed = "stale";
    const RecordReadResult result = record.ReadRecord(*game, xqf::EncodeVersion10(file), "bad.xqf");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(record.m_strRed, "");  // the header is cleared
    EXPECT_EQ(record.m_nFormat, RF_FEN);
    EXPECT_EQ(game->m_nLastPly, 5);  // the four moves before the bad one stay
}

// Test-side encoder of the scrambled versions: the inverse of the reader's descrambling.
std::string EncodeScrambled(const xqf::File& file, int version, const uint8_t keyHeader[16]) {
    std::string out(xqf::kHeaderSize, '\0');
    for (int i = 0; i < 16; ++i) out[i] = static_cast<char>(keyHeader[i]);
    out[0] = 'X';
    out[1] = 'Q';
    out[2] = static_cast<char>(version);
    const xqf::Keys keys = xqf::ComputeKeys(reinterpret_cast<const uint8_t*>(out.data()));
    for (int i = 0; i < 32; ++i) {
        const int slot = version >= 12 ? (keys.pieceOff + 1 + i) & 31 : i;
        out[16 + i] = static_cast<char>(file.positions[slot] + keys.pieceOff);
    }
    out[51] = static_cast<char>(file.resultByte);
    for (int f = 0; f < xqf::TEXT_FIELD_COUNT; ++f) {
        out[xqf::kTextFields[f].offset] = static_cast<char>(file.texts[f].size());
        out.replace(xqf::kTextFields[f].offset + 1, file.texts[f].size(), file.texts[f]);
    }
    int k = 0;
    auto put = [&](uint8_t b) {
        out += static_cast<char>(b + keys.key[k]);
        k = (k + 1) & 31;
    };
    auto record = [&](int from, int to, bool more, const std::string& comment) {
        put(static_cast<uint8_t>(from + 24 + keys.srcOff));
        put(static_cast<uint8_t>(to + 32 + keys.dstOff));
        put(static_cast<uint8_t>((more ? 0x80 : 0) | (comment.empty() ? 0 : 0x20)));
        put(0);
        if (comment.empty()) return;
        const uint32_t length = static_cast<uint32_t>(comment.size()) + keys.commentOff;
        for (int i = 0; i < 4; ++i) put(static_cast<uint8_t>(length >> (8 * i)));
        for (char c : comment) put(static_cast<uint8_t>(c));
    };
    record(0, 0, !file.mainLine.empty(), file.rootComment);
    for (size_t i = 0; i < file.mainLine.size(); ++i)
        record(file.mainLine[i].from, file.mainLine[i].to, i + 1 < file.mainLine.size(), file.mainLine[i].comment);
    return out;
}

TEST(XqfScrambling, VersionsElevenAndTwelveDecodeLikeVersionTen) {
    xqf::File plain;
    ASSERT_TRUE([&] {
        std::string error;
        return xqf::Parse(ReadBytes(DataPath("xqf/test1.xqf")), plain, error);
    }());
    plain.rootComment = "root";
    plain.mainLine[0].comment = "first";
    plain.mainLine[3].comment = std::string(300, 'c');
    const uint8_t keyHeaders[][16] = {
        {0, 0, 0, 0xff, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf1},
        {0, 0, 0, 0x5a, 0, 0, 0, 0, 0x01, 0x80, 0x7f, 0x33, 0x02, 0x03, 0x04, 0x05},
        {0, 0, 0, 0x00, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
    };
    for (int version : {11, 12}) {
        for (const auto& keyHeader : keyHeaders) {
            const std::string scrambled = EncodeScrambled(plain, version, keyHeader);
            xqf::File decoded;
            std::string error;
            ASSERT_TRUE(xqf::Parse(scrambled, decoded, error)) << error;
            EXPECT_EQ(decoded.version, version);
            EXPECT_EQ(decoded.positions, plain.positions) << version;
            EXPECT_EQ(decoded.rootComment, "root");
            ASSERT_EQ(decoded.mainLine.size(), plain.mainLine.size());
            for (size_t i = 0; i < plain.mainLine.size(); ++i) {
                EXPECT_EQ(decoded.mainLine[i].from, plain.mainLine[i].from) << i;
                EXPECT_EQ(decoded.mainLine[i].to, plain.mainLine[i].to) << i;
                EXPECT_EQ(decoded.mainLine[i].comment, plain.mainLine[i].comment) << i;
            }
        }
    }
}

TEST(XqfScrambling, KeysFollowTheHeaderBytes) {
    // Golden keys: h[13] = 2 gives pieceOff = ((4 * 54) - 35) * 2 = 362 mod 256 = 106, and so on.
    uint8_t header[16] = {'X', 'Q', 12, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    const xqf::Keys keys = xqf::ComputeKeys(header);
    EXPECT_EQ(keys.pieceOff, 106);
    EXPECT_EQ(keys.srcOff, static_cast<uint8_t>((static_cast<uint8_t>(9 * 54) - 35) * 106));
    EXPECT_EQ(keys.dstOff, static_cast<uint8_t>((static_cast<uint8_t>(16 * 54) - 35) * keys.srcOff));
    EXPECT_EQ(keys.commentOff, (1u * 256 + 2) % 32000 + 767);
    EXPECT_EQ(keys.key[0], 1 & '[');  // keyByte[0] = (h12 & h3) | h8 = 1
    EXPECT_EQ(keys.key[5], 2 & 'C');  // j & 3 = 1: keyByte[1] = 2; T[5] = 'C'
}

std::unique_ptr<CChessGame> SetUpGameWithComments() {
    // Black to move first from a set-up position, comments on the start and on some moves.
    auto game = NewGame();
    EXPECT_EQ(SetPosition("3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/3AK2R1 b - - 0 1", game.get()), 1);
    game->m_comments[0] = "start";
    for (const char* move : {"d9e9", "h0h9", "e9d9", "h9h8"}) {
        EXPECT_TRUE(records::PlayRecordMove(*game, IccsToMove(move))) << move;
    }
    game->m_comments[1] = "black first";
    game->m_comments[4] = "last";
    return game;
}

TEST(XqfWriting, WrittenRecordReadsBackUnchangedAndTheGameStaysAtItsPly) {
    auto game = SetUpGameWithComments();
    game->UndoMove();  // the shown position is inside the recorded line
    CChessRecord header;
    header.m_strEvent = "Event";
    header.m_strDate = "2016-07-10";
    header.m_strSite = "Site";
    header.m_strRed = "Red";
    header.m_strBlack = "Black";
    header.m_strCommenter = "Commenter";
    header.m_strAuthor = "Author";
    header.m_nResult = RESULT_BLACKWIN;
    std::string bytes;
    ASSERT_TRUE(header.WriteRecord(*game, bytes, "game.xqf", false, true));
    EXPECT_EQ(game->m_nPly, 4);
    EXPECT_EQ(game->m_nLastPly, 5);
    EXPECT_EQ(bytes.substr(0, 3), std::string("XQ\x0a", 3));

    auto back = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecord(*back, bytes, "back.xqf");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_STREQ(back->m_szStartFen, game->m_szStartFen);
    EXPECT_EQ(back->m_nStartSide, SIDE_BLACK);
    EXPECT_EQ(records_test::RecordedMoves(*back), records_test::RecordedMoves(*game));
    EXPECT_EQ(records_test::RecordedComments(*back), records_test::RecordedComments(*game));
    EXPECT_EQ(record.m_strEvent, "Event");
    EXPECT_EQ(record.m_strDate, "2016-07-10");
    EXPECT_EQ(record.m_strSite, "Site");
    EXPECT_EQ(record.m_strRed, "Red");
    EXPECT_EQ(record.m_strBlack, "Black");
    EXPECT_EQ(record.m_strCommenter, "Commenter");
    EXPECT_EQ(record.m_strAuthor, "Author");
    EXPECT_EQ(record.m_nResult, RESULT_BLACKWIN);
}

// A position saved before any move keeps its side to move: the first move cannot tell it.
TEST(XqfWriting, APositionWithoutMovesKeepsItsSideToMove) {
    for (const char* fen :
         {"3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/3AK2R1 b - - 0 1", "3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/3AK2R1 w - - 0 1"}) {
        auto game = NewGame();
        ASSERT_EQ(SetPosition(fen, game.get()), 1);
        CChessRecord header;
        std::string bytes;
        ASSERT_TRUE(header.WriteRecord(*game, bytes, "setup.xqf", false, true));
        auto back = NewGame();
        CChessRecord record;
        ASSERT_TRUE(record.ReadRecord(*back, bytes, "setup.xqf").ok) << fen;
        EXPECT_EQ(back->m_nSide, game->m_nSide) << fen;
        EXPECT_EQ(back->GetFen(1), game->GetFen(1)) << fen;
    }
}

TEST(XqfWriting, LongTextsAreCutToTheirFieldsBetweenCharacters) {
    auto game = SetUpGameWithComments();
    CChessRecord header;
    header.m_strRed = "a" + records::Utf8ToGbk("胡荣华胡荣华胡荣华");  // 19 bytes for a 15-byte field
    header.m_strEvent = std::string(100, 'e');                         // 63 bytes fit
    std::string bytes;
    ASSERT_TRUE(header.WriteRecord(*game, bytes, "g.xqf", false, true));
    auto back = NewGame();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecord(*back, bytes, "g.xqf").ok);
    EXPECT_EQ(record.m_strRed, "a" + records::Utf8ToGbk("胡荣华胡荣华胡"));  // 15 bytes, whole characters
    EXPECT_EQ(record.m_strEvent, std::string(63, 'e'));
}

// A crafted file of far more move records than a game holds: reading stops at the game's limit,
// and what follows (here a record off the board) is never decoded.
TEST(XqfBadFiles, ReadingStopsAtTheGamesPlyLimit) {
    xqf::File file;
    std::string error;
    ASSERT_TRUE(xqf::Parse(ReadBytes(DataPath("xqf/test1.xqf")), file, error));
    file.mainLine.clear();
    // Both right knights out and back again: h0-g2, h9-g7, g2-h0, g7-h9.
    const xqf::Move cycle[] = {{70, 62, ""}, {79, 67, ""}, {62, 70, ""}, {67, 79, ""}};
    for (int i = 0; i < 20000; ++i) file.mainLine.push_back(cycle[i % 4]);
    file.mainLine.push_back({200, 200, ""});
    const std::string bytes = xqf::EncodeVersion10(file);

    xqf::File limited;
    ASSERT_TRUE(xqf::Parse(bytes, limited, error, 100)) << error;
    EXPECT_EQ(limited.mainLine.size(), 100u);
    EXPECT_FALSE(xqf::Parse(bytes, limited, error)) << "read whole, the record off the board is met";

    auto game = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecord(*game, bytes, "long.xqf");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(game->m_nLastPly, records::kMaxPly);
    EXPECT_EQ(game->m_nPly, records::kMaxPly);
}

TEST(XqfBadFiles, AreRefusedWithAReason) {
    const std::string good = ReadBytes(DataPath("xqf/test1.xqf"));
    std::vector<std::pair<std::string, std::string>> cases;
    cases.emplace_back("second byte", "XR" + good.substr(2));
    cases.emplace_back("short header", good.substr(0, 600));
    cases.emplace_back("cut record", good.substr(0, 1024 + 6));
    std::string hugeComment = good;
    hugeComment[1024 + 7] = '\x7f';  // root comment length far beyond the file
    cases.emplace_back("comment length", hugeComment);
    std::string offBoard = good;
    offBoard[1024 + 8 + 440] = '\x7f';  // the first move's from-square beyond the board
    cases.emplace_back("square off the board", offBoard);
    std::string twoOnOne = good;
    twoOnOne[17] = twoOnOne[16];  // two pieces on one square
    cases.emplace_back("two on one square", twoOnOne);
    for (const auto& [what, bytes] : cases) {
        auto game = NewGame();
        CChessRecord record;
        const RecordReadResult result = record.ReadRecord(*game, bytes, "bad.xqf");
        EXPECT_FALSE(result.ok) << what;
        EXPECT_FALSE(result.error.empty()) << what;
    }
}

}  // namespace
