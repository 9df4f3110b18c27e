// The 1,125 real master games, one file per game, built into a book: the start position and two
// openings answer lookups with the counts the builder's rules give. The games carry no result,
// tag or token, so they count as draws (bUnknownAsDraw).
#include <map>

#include "book/book_slot.h"
#include "builder_fixture.h"
#include "common/test_paths.h"
#include "core/fen.h"
#include "core/records/record.h"

namespace {

// Splits the collection into files 0000.pgn, 0001.pgn ... in its order.
int SplitCollection(const std::filesystem::path& folder) {
    const std::string text = ReadBytes(DataFolder() + "/pgn/iccs-1125-games.pgn");
    int count = 0;
    for (size_t start = text.find("[Event "); start != std::string::npos;) {
        const size_t next = text.find("[Event ", start + 1);
        char name[16];
        std::snprintf(name, sizeof name, "%04d.pgn", count++);
        WriteBytes(folder / name, text.substr(start, next == std::string::npos ? std::string::npos : next - start));
        start = next;
    }
    return count;
}

struct Counted {
    int games = 0, wins = 0, losses = 0;
    bool operator==(const Counted&) const = default;
};

// What the book must say about the position reached by `line` (or by its mirror image, which
// the book merges with it): for each reply at the next ply, seen from `line`'s orientation, the
// games that played it. The builder's reader tests and line test are applied as the rules say:
// at least 25 moves, no "--" in a name, no file-name-unsafe character in the display line.
std::map<unsigned, Counted> ExpectedReplies(const std::filesystem::path& folder, int files,
                                            const std::vector<std::string>& line) {
    std::vector<unsigned> direct, mirrored;
    for (const std::string& move : line) {
        direct.push_back(MoveOf(move));
        mirrored.push_back(MirrorBookMove(MoveOf(move)));
    }
    std::map<unsigned, Counted> replies;
    auto game = std::make_unique<CChessGame>();
    for (int i = 0; i < files; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.pgn", i);
        CChessRecord record;
        if (!record.ReadRecordFile(*game, (folder / name).string()).ok) continue;
        const int moves = game->m_nLastPly - 1;
        if (moves < 25 || record.m_strRed.find("--") != std::string::npos ||
            record.m_strBlack.find("--") != std::string::npos ||
            record.m_strSubtitle.find_first_of("?\\/:*<>|\"") != std::string::npos)
            continue;
        const int ply = static_cast<int>(line.size()) + 1;
        if (ply > moves - 1) continue;
        bool isDirect = true, isMirrored = true;
        for (size_t k = 0; k < line.size(); ++k) {
            const unsigned played = game->m_history[k + 1] & 0xFFFF;
            isDirect = isDirect && played == direct[k];
            isMirrored = isMirrored && played == mirrored[k];
        }
        if (!isDirect && !isMirrored) continue;
        unsigned reply = game->m_history[ply] & 0xFFFF;
        if (!isDirect) reply = MirrorBookMove(reply);
        // In the symmetric start position a move and its mirror image are one reply.
        if (line.empty() && !replies.count(reply) && replies.count(MirrorBookMove(reply)))
            reply = MirrorBookMove(reply);
        // The outcome for the side that plays the reply (red moves first here).
        const int result = record.m_nResult == 1 || record.m_nResult == 3 ? record.m_nResult : 2;
        const bool redMoves = ply % 2 == 1;
        Counted& counted = replies[reply];
        ++counted.games;
        if (result == 1) ++(redMoves ? counted.wins : counted.losses);
        if (result == 3) ++(redMoves ? counted.losses : counted.wins);
    }
    return replies;
}

}  // namespace

TEST_F(BuilderTest, RealGamesAnswerLookupsWithTheirCounts) {
    const int files = SplitCollection(m_folder / "records");
    ASSERT_EQ(files, 1125);
    m_settings.m_bUnknownAsDraw = 1;
    m_events.answers = {platform::Answer::No};  // no repair
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    EXPECT_EQ(m_builder->Counts().filesFound, 1125);
    EXPECT_EQ(m_builder->Counts().draws, m_builder->Counts().linesKept);

    CBookSlot slot;
    slot.Open(Book());
    ASSERT_TRUE(slot.IsOpen());
    for (const std::vector<std::string>& line :
         {std::vector<std::string>{}, std::vector<std::string>{"h2e2"}, std::vector<std::string>{"c3c4"}}) {
        SCOPED_TRACE(line.empty() ? "start" : line[0]);
        const std::map<unsigned, Counted> expected = ExpectedReplies(m_folder / "records", files, line);
        ASSERT_GT(expected.size(), 3u);

        auto game = std::make_unique<CChessGame>();
        std::string text = START_FEN;
        for (size_t k = 0; k < line.size(); ++k) text += (k == 0 ? " moves " : " ") + line[k];
        ASSERT_EQ(SetPosition(text.c_str(), game.get()), 1);
        BookMove rows[2 * kMaxBookRows];
        int mirrorRows = 0;
        const int keyRows = slot.QueryMovesWithMirror(game->m_key, game->m_mirrorKey, rows, &mirrorRows);
        // The position is stored in one orientation only.
        EXPECT_TRUE(keyRows == 0 || mirrorRows == 0 || line.empty());
        std::map<unsigned, Counted> found;
        for (int i = 0; i < keyRows + (line.empty() ? 0 : mirrorRows); ++i) {
            const BookMove& row = rows[i];
            const unsigned move = i < keyRows ? row.wMove : MirrorBookMove(row.wMove);
            // Win weight 2, draw weight 1, loss weight 0.
            EXPECT_EQ(row.nScore, 2 * row.nWin + (row.nTotal - row.nWin - row.nLost));
            EXPECT_EQ(row.sValid, 1);
            found[move] = {row.nTotal, row.nWin, row.nLost};
        }
        ASSERT_EQ(found.size(), expected.size());
        for (const auto& [move, counted] : expected) {
            SCOPED_TRACE(move);
            ASSERT_TRUE(found.count(move));
            EXPECT_EQ(found[move], counted);
        }
    }
}
