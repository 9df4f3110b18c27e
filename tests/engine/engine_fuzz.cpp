// Garbled engine output, names and tactics files: nothing may crash, overrun or hang.
#include "core/ascii_case.h"
#include "engine/engine_identify.h"
#include "engine/engine_names.h"
#include "engine/engine_timings.h"
#include "engine/option_command.h"
#include "engine/tactics_file.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <deque>
#include <random>

namespace {

// Lines made of the words the identification looks for, cut and joined at random, with bytes
// of every value among them.
std::string RandomLine(std::mt19937& rng) {
    // "\xBC\xD1\xBC\xD1" is 佳佳 in GBK, the ggChess family's mark, as an engine writes it.
    static const char* const words[] = {"id name ",
                                        "id author ",
                                        "uciok",
                                        "ucciok",
                                        "readyok",
                                        "orse ",
                                        " by ",
                                        "info ",
                                        "info version",
                                        "id version",
                                        "deepsky",
                                        "ggChess-",
                                        "\xBC\xD1\xBC\xD1",
                                        "engine init",
                                        "init ok",
                                        "info initend",
                                        "id protocol ",
                                        "uci",
                                        "ucci",
                                        "@@",
                                        "["};
    std::string line;
    int parts = std::uniform_int_distribution<int>(0, 6)(rng);
    for (int i = 0; i < parts; ++i) {
        if (rng() % 3 == 0) {
            line += static_cast<char>(rng() % 256);
        } else {
            std::string word = words[rng() % std::size(words)];
            line += word.substr(0, rng() % (word.size() + 1));
        }
    }
    return line;
}

TEST(EngineFuzz, IdentificationTakesAnyLines) {
    engine::EngineTimings& t = engine::engineTimings();
    t.initProgressWaitMs = 0;
    t.handshakeGapMs = 0;
    t.idlePollMs = 0;
    t.roundMs = 0;
    t.initProgressRounds = 3;
    std::mt19937 rng(20161007);
    for (int round = 0; round < 3000; ++round) {
        std::deque<std::string> lines;
        for (int i = 0; i < 8; ++i) lines.push_back(RandomLine(rng));
        int written = 0;
        EngineDialogue dialogue(round % 2 ? EngineDialogue::Mode::Add : EngineDialogue::Mode::Load, round % 4,
                                {[&](const std::string&) { ++written; },
                                 [&](std::string& l) {
                                     if (lines.empty()) return false;
                                     l = lines.front();
                                     lines.pop_front();
                                     return true;
                                 },
                                 nullptr, nullptr});
        dialogue.RunBanner();
        dialogue.SendHandshake();
        bool identified = dialogue.RunAnswers();
        const EngineIdentity& id = dialogue.Result();
        EXPECT_TRUE(id.protocol >= 0 && id.protocol <= 3);
        if (identified) {
            EXPECT_NE(id.protocol, 0);
        }
        CleanEngineName(id.name);
        LowerAscii(id.name);
        EngineNameCandidate(id.name);
    }
}

TEST(EngineFuzz, OptionLinesForAnyArguments) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        int protocol = static_cast<int>(rng() % 6) - 1;
        int kind = static_cast<int>(rng() % 40) - 2;
        int n = static_cast<int>(rng());
        std::string text(rng() % 5000, 'x');
        EXPECT_LT(BuildOptionCommand(protocol, kind, n, text).size(), 4096u);
        HashSizeMB(n);
    }
}

TEST(EngineFuzz, TacticsFilesOfRandomBytes) {
    std::mt19937 rng(11);
    std::string path = "/tmp/qorvel_tactics_fuzz_" + std::to_string(getpid()) + ".ini";
    for (int i = 0; i < 500; ++i) {
        std::string bytes;
        int size = static_cast<int>(rng() % 400);
        for (int k = 0; k < size; ++k) {
            const char pick[] = "0123456789 -\n\r#1";
            bytes += rng() % 4 ? pick[rng() % (sizeof pick - 1)] : static_cast<char>(rng() % 256);
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        TacticsTable table = LoadTacticsFile(path);
        for (int row = 0; row < TacticsTable::kRows; ++row)
            EXPECT_TRUE(table.engine[row] >= -1 && table.engine[row] <= 63);
    }
    std::remove(path.c_str());
}

}  // namespace
