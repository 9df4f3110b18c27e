// Mutated DhtmlXQ pages thrown at the reader (this test runs in the sanitizer build): every page
// gives an outcome without reading outside the page, and every PGN text written reads back.
#include <gtest/gtest.h>

#include <random>

#include "core/records/record.h"
#include "records/dhtmlxq_reader.h"
#include "tool_test_support.h"

namespace {

std::vector<std::string> Seeds() {
    return {
        Gbk("[DhtmlXQ_title]%D6%D0\\u4E2D[/DhtmlXQ_title][DhtmlXQ_event]e[/DhtmlXQ_event]"
            "[DhtmlXQ_result]红胜[/DhtmlXQ_result]"
            "'[DhtmlXQ_movelist]774770627967[/DhtmlXQ_movelist]'"),
        "[DhtmlXQ_event]e[/DhtmlXQ_event][DhtmlXQ_binit]"
        "0919293949596979891777062646668600102030405060708012720323436383[/DhtmlXQ_binit]"
        "[DhtmlXQ_move'+'list]77477062[/DhtmlXQ_move'+'list]",
        "[DhtmlXQ_event]e[/DhtmlXQ_event][DhtmlXQ_binit]"
        "0999999949999999999999999999999999999940999999999999999999999999[/DhtmlXQ_binit]"
        "'[DhtmlXQ_movelist]40410908[/DhtmlXQ_movelist]'",
    };
}

std::string Mutate(const std::string& seed, std::mt19937& random) {
    std::string bytes = seed;
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const size_t at = random() % bytes.size();
        switch (random() % 5) {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                bytes[at] = static_cast<char>('0' + random() % 10);
                break;
            case 2:
                bytes.erase(at, 1 + random() % 8);
                break;
            case 3:
                bytes.insert(at, 1, "%\\u[]'\"\r\n"[random() % 9]);
                break;
            default:
                bytes.resize(at);
                break;
        }
    }
    return bytes;
}

TEST(DhtmlXQFuzz, MutatedPagesGiveAnOutcomeAndReadableText) {
    std::mt19937 random(20240501);
    const std::vector<std::string> seeds = Seeds();
    for (int round = 0; round < 20000; ++round) {
        const std::string page = Mutate(seeds[round % seeds.size()], random);
        const records::DhtmlXQText text = records::DhtmlXQToPgn(page);
        if (text.outcome != records::DhtmlXQText::Outcome::Written) continue;
        auto game = tool_test::NewGame();
        CChessRecord record;
        ASSERT_TRUE(record.ReadRecord(*game, text.pgn, "page.pgn").ok) << text.pgn;
    }
}

}  // namespace
