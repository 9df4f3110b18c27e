// CHE, CHN and CCM records: their coordinate conventions, black to move first, and bad files.
#include <gtest/gtest.h>

#include "core/records/record_words.h"
#include "records_test_support.h"

namespace {

using records_test::NewGame;
using records_test::RecordedMoves;

struct XY {
    int fromX, fromY, toX, toY;
};

// Rows counted from black's side (y = row - 3) or from red's (y = 12 - row); files from red's left.
XY FromBlack(const char* move) {
    const MOVE m = IccsToMove(move);
    return {SquareColumn(MoveFrom(m)) - 3, SquareRow(MoveFrom(m)) - 3, SquareColumn(MoveTo(m)) - 3,
            SquareRow(MoveTo(m)) - 3};
}
XY FromRed(const char* move) {
    const XY xy = FromBlack(move);
    return {xy.fromX, 9 - xy.fromY, xy.toX, 9 - xy.toY};
}

std::string Che(int redFirst, const std::vector<XY>& moves, int count) {
    std::string text = "0 " + std::to_string(count) + "\n";
    for (const XY& m : moves) {
        text += "1 2 " + std::to_string(redFirst) + " " + std::to_string(m.fromY) + " " + std::to_string(m.fromX) +
                " " + std::to_string(m.toY) + " " + std::to_string(m.toX) + " 0 0 0\n";
    }
    return text;
}

void Put16(std::string& bytes, size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

std::string Chn(const std::vector<XY>& moves, int count) {
    std::string bytes(188 + 32 * moves.size(), '\0');
    Put16(bytes, 184, count & 0xffff);
    Put16(bytes, 186, count >> 16);
    for (size_t i = 0; i < moves.size(); ++i) {
        const size_t at = 188 + 32 * i;
        Put16(bytes, at + 4, moves[i].fromX);
        Put16(bytes, at + 6, moves[i].fromY);
        Put16(bytes, at + 8, moves[i].toX);
        Put16(bytes, at + 10, moves[i].toY);
    }
    return bytes;
}

std::string Ccm(const std::vector<XY>& moves) {
    std::string bytes;
    for (const XY& m : moves) {
        bytes += std::string(3, '\x55');
        bytes += {static_cast<char>(m.fromX), static_cast<char>(m.toX), static_cast<char>(m.fromY),
                  static_cast<char>(m.toY)};
    }
    return bytes;
}

struct Case {
    const char* name;
    const char* fileName;
    std::string bytes;
    bool ok;
    std::vector<std::string> moves;
    int side;  // side to move of the start position
};

TEST(LegacyRecords, ConventionsStartSidesAndBadMoves) {
    const std::vector<Case> cases = {
        {"CHE red first", "a.che", Che(1, {FromRed("h2e2"), FromRed("h9g7")}, 2), true, {"h2e2", "h9g7"}, SIDE_RED},
        {"CHE black first", "a.che", Che(0, {FromRed("h9g7"), FromRed("h2e2")}, 2), true, {"h9g7", "h2e2"}, SIDE_BLACK},
        {"CHE no moves", "a.che", "0 0 ", true, {}, SIDE_RED},
        {"CHE count beyond its moves", "a.che", Che(1, {FromRed("h2e2")}, 3), false, {"h2e2"}, SIDE_RED},
        {"CHE square off the board", "a.che", Che(1, {{7, 2, 40, 2}}, 1), false, {}, SIDE_RED},
        {"CHN rows from black",
         "a.chn",
         Chn({FromBlack("h2e2"), FromBlack("h9g7")}, 2),
         true,
         {"h2e2", "h9g7"},
         SIDE_RED},
        {"CHN rows from red", "a.chn", Chn({FromRed("h2e2"), FromRed("h9g7")}, 2), true, {"h2e2", "h9g7"}, SIDE_RED},
        {"CHN count beyond its records", "a.chn", Chn({FromRed("h2e2")}, 5), false, {"h2e2"}, SIDE_RED},
        {"CHN first move fits no convention", "a.chn", Chn({{4, 4, 4, 4}}, 1), false, {}, SIDE_RED},
        {"CHN huge coordinates", "a.chn", Chn({FromRed("h2e2"), {65535, 65535, 0, 0}}, 2), false, {"h2e2"}, SIDE_RED},
        {"CHN cut before its count", "a.chn", std::string(100, '\0'), false, {}, SIDE_RED},
        {"CHN negative count", "a.chn", Chn({}, -1), true, {}, SIDE_RED},
        {"CCM rows from black", "a.ccm", Ccm({FromBlack("h2e2"), FromBlack("h9g7")}), true, {"h2e2", "h9g7"}, SIDE_RED},
        {"CCM rows from red, 15 bytes",
         "a.ccm",
         Ccm({FromRed("h2e2"), FromRed("h9g7")}) + "x",
         true,
         {"h2e2", "h9g7"},
         SIDE_RED},
        {"CCM bad second move", "a.ccm", Ccm({FromRed("h2e2"), FromRed("h9h1")}), false, {"h2e2"}, SIDE_RED},
        {"CCM empty", "a.ccm", "", true, {}, SIDE_RED},
    };
    for (const Case& c : cases) {
        auto game = NewGame();
        CChessRecord record;
        const RecordReadResult result = record.ReadRecord(*game, c.bytes, c.fileName);
        EXPECT_EQ(result.ok, c.ok) << c.name << ": " << result.error;
        if (!c.ok) {
            EXPECT_EQ(result.error, records::words::kBadMoveStop) << c.name;
        }
        EXPECT_EQ(RecordedMoves(*game), c.moves) << c.name;
        EXPECT_EQ(game->m_nStartSide, c.side) << c.name;
    }
}

TEST(LegacyRecords, StopIconForBadMovesAfterTheFirst) {
    auto game = NewGame();
    CChessRecord record;
    EXPECT_EQ(record.ReadRecord(*game, Chn({FromRed("h2e2"), FromRed("h9h1")}, 2), "a.chn").icon,
              platform::Icon::Error);
    EXPECT_EQ(record.ReadRecord(*game, Chn({{4, 4, 4, 4}}, 1), "a.chn").icon, platform::Icon::Question);
    EXPECT_EQ(record.ReadRecord(*game, Ccm({FromRed("h2e2"), FromRed("h9h1")}), "a.ccm").icon, platform::Icon::Error);
    EXPECT_EQ(record.ReadRecord(*game, Che(1, {FromRed("h2h8")}, 1), "a.che").icon, platform::Icon::Question);
}

TEST(LegacyRecords, LongGamesStopAtAFullHistory) {
    // Knights shuffling back and forth: 3000 moves, of which the history keeps 2047.
    std::vector<XY> moves;
    const char* cycle[] = {"b0c2", "b9c7", "c2b0", "c7b9"};
    for (int i = 0; i < 3000; ++i) moves.push_back(FromRed(cycle[i % 4]));
    auto game = NewGame();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecord(*game, Ccm(moves), "long.ccm").ok);
    EXPECT_EQ(game->m_nLastPly, records::kMaxPly);
}

}  // namespace
