// Mutated copies of real and written records thrown at every reader: no crash, no hang, no
// read outside a buffer (this test runs in the sanitizer build), and a clear answer each time.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "records_test_support.h"

namespace {

using records_test::DataPath;
using records_test::ReadBytes;

std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(DataPath("xqf")))
        if (entry.path().extension() == ".xqf") seeds.push_back(ReadBytes(entry.path()));
    seeds.push_back(ReadBytes(DataPath("pgn/chinese-notation-gbk.pgn")));
    // The same game in Big5 (characters Big5 lacks become "?"), so the conversion path is hit.
    seeds.push_back(platform::ConvertLossy(platform::Encoding::Utf8, platform::Encoding::Big5,
                                           records::GbkToUtf8(seeds.back()), "?"));
    seeds.push_back(ReadBytes(DataPath("pgn/iccs-1125-games.pgn")).substr(0, 6000));
    seeds.push_back(records::Utf8ToGbk(ReadBytes(DataPath("pgn/chinese-notation-utf8.pgn")).substr(0, 3000)));
    // UTF-8 move text is read in place, a move a line or many on one.
    seeds.push_back(ReadBytes(DataPath("pgn/chinese-notation-utf8.pgn")).substr(0, 3000));
    seeds.push_back(records::GbkToUtf8(ReadBytes(DataPath("pgn/chinese-notation-gbk.pgn"))));
    // Records this program writes, in each written format.
    auto game = records_test::NewGame();
    SetPosition("3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/3AK2R1 b - - 0 1", game.get());
    for (const char* move : {"d9e9", "h0h9", "e9d9", "h9h8"}) records::PlayRecordMove(*game, IccsToMove(move));
    game->m_comments[0] = "{start}";
    game->m_comments[2] = "score:12 time:300";
    for (const char* name : {"a.pgn", "a.xqf", "a.mxq", "a.fen"}) {
        CChessRecord record;
        record.m_strRed = "Red(GM)";
        std::string bytes;
        record.WriteRecord(*game, bytes, name, false, true);
        seeds.push_back(bytes);
        if (std::string_view(name) == "a.pgn") seeds.push_back(records::GbkToUtf8(bytes));
    }
    // Move-only formats: a CHE text, a CHN file and a CCM file of two moves.
    seeds.push_back("0 2\n1 2 1 2 7 2 4 0 0 0\n1 2 1 9 7 7 6 0 0 0\n");
    std::string chn(188 + 64, '\0');
    chn[184] = 2;
    const int chnMoves[2][4] = {{7, 2, 4, 2}, {7, 9, 6, 7}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 4; ++j) chn[188 + 32 * i + 4 + 2 * j] = static_cast<char>(chnMoves[i][j]);
    seeds.push_back(chn);
    seeds.push_back(std::string("\0\0\0\x07\x04\x02\x02\0\0\0\x07\x06\x09\x07", 14));
    return seeds;
}

std::string Mutate(const std::string& seed, std::mt19937& random) {
    std::string bytes = seed;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const size_t at = random() % bytes.size();
        switch (random() % 6) {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;  // new byte
            case 1:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;  // bit flip
            case 2:
                bytes.insert(at, 1, static_cast<char>(random()));
                break;
            case 3:
                bytes.erase(at, 1 + random() % 16);
                break;
            case 4:
                bytes.resize(at);
                break;  // cut short
            case 5:
                bytes.insert(at, bytes.substr(random() % bytes.size(), random() % 64));
                break;
        }
    }
    return bytes;
}

TEST(RecordFuzz, MutatedRecordsGetAnAnswerFromEveryReader) {
    std::mt19937 random(20161001);
    auto game = records_test::NewGame();
    const char* names[] = {"f.pgn", "f.xqf", "f.mxq", "f.che", "f.chn", "f.ccm", "f.fen"};
    int reads = 0, accepted = 0;
    for (const std::string& seed : Seeds()) {
        for (int round = 0; round < 120; ++round) {
            const std::string mutated = Mutate(seed, random);
            // A block of the text's exact size, so that a read past its end is one past the block.
            const std::vector<char> block(mutated.begin(), mutated.end());
            const std::string_view bytes(block.data(), block.size());
            for (const char* name : names) {
                CChessRecord record;
                const RecordReadResult result = record.ReadRecord(*game, bytes, name);
                ++reads;
                accepted += result.ok;
                ASSERT_TRUE(result.ok || !result.error.empty()) << name;
                ASSERT_GE(game->m_nLastPly, 1);
                ASSERT_LE(game->m_nLastPly, records::kMaxPly);
                if (result.ok) {
                    std::string written;
                    record.WriteRecord(*game, written, "back.pgn", round % 2 == 0, true);
                    record.WriteRecord(*game, written, "back.xqf", false, true);
                    record.WriteRecord(*game, written, "back.mxq", false, true);
                }
            }
        }
    }
    EXPECT_GT(accepted, reads / 20);  // the mutations keep enough records readable to go deep
}

}  // namespace
