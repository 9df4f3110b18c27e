#include "engine/option_command.h"

#include <gtest/gtest.h>

namespace {

struct OptionCase {
    int protocol, kind, n;
    const char* text;
    const char* expected;
};

TEST(OptionCommand, TableOfTheThreeProtocols) {
    const OptionCase cases[] = {
        {1, OPTION_HASH, 256, "", "setoption name Hash value 256"},
        {2, OPTION_HASH, 256, "", "setoption hashsize 256"},
        {3, OPTION_HASH, 256, "", "hash=256M"},
        {3, OPTION_THREADS, 4, "", "smpmt=4"},
        {2, OPTION_REPETITION, 1, "", "setoption repetition asianrule"},
        {2, OPTION_REPETITION, 0, "", "setoption repetition chineserule"},
        {1, OPTION_BOOKSIZE, 1, "", "setoption name Book Size value Medium"},
        {1, OPTION_NEWGAME, 0, "", "ucinewgame"},
        {2, OPTION_NEWGAME, 0, "", "setoption newgame"},
        {3, OPTION_NEWGAME, 0, "", "new"},
        {1, OPTION_PONDER, 0, "", "setoption name Ponder value false"},
        {2, OPTION_PONDER, 1, "", "setoption ponder true"},
        {3, OPTION_PONDER, 0, "", "ponder off"},
        {3, OPTION_OWNBOOK, 2, "", "book on"},
        {2, OPTION_OWNBOOK, 1, "", "setoption usebook true"},
        {1, OPTION_BOOKFILE, 0, "book/a.bk", "setoption name BookFile value book/a.bk"},
        {2, OPTION_BOOKFILE, 0, "book/a.bk", "setoption bookfiles book/a.bk"},
        {3, OPTION_PAWNHASH, 32, "", "hashp=32M"},
        {3, OPTION_EGTBCACHE, 8, "", "cache = 8"},
        {2, OPTION_IDLE, 1, "", "setoption idle small"},
        {2, OPTION_PRUNING, 3, "", "setoption pruning large"},
        {2, OPTION_STYLE, 2, "", "setoption style risky"},
        {2, OPTION_DRAWMOVES, 120, "", "setoption drawmoves 120"},
        {2, OPTION_THREADS, 2, "", "setoption threads 2"},
        {1, OPTION_THREADS, 2, "", "setoption name Threads value 2"},
        {1, OPTION_CLEARHASH, 0, "", "setoption name Clear Hash value true"},
        {3, OPTION_CLEARLEARNING, 0, "", "learn 6"},
        // Combinations the table leaves empty, unknown protocols and word indexes outside it.
        {1, OPTION_DEBUG, 1, "", ""},
        {0, OPTION_HASH, 256, "", ""},
        {4, OPTION_HASH, 256, "", ""},
        {3, OPTION_BOOKFILE, 0, "x", ""},
        {1, OPTION_PONDER, 14, "", ""},
        {2, OPTION_STYLE, 6, "", ""},
        {2, OPTION_REPETITION, -3, "", ""},
    };
    for (const OptionCase& c : cases)
        EXPECT_EQ(BuildOptionCommand(c.protocol, c.kind, c.n, c.text), c.expected)
            << "protocol " << c.protocol << " kind " << c.kind << " n " << c.n;
}

TEST(OptionCommand, HashSizesOutsideTheTableAreClamped) {
    EXPECT_EQ(HashSizeMB(0), 64);
    EXPECT_EQ(HashSizeMB(3), 256);
    EXPECT_EQ(HashSizeMB(12), 65536);
    EXPECT_EQ(HashSizeMB(13), 65536);
    EXPECT_EQ(HashSizeMB(10240), 65536);
    EXPECT_EQ(HashSizeMB(-1), 128);  // a negative setting counts as the default index 1
}

// The thread and hash lines sent to an engine, by engine name and protocol.
TEST(NewGameOptions, ThreadAndHashLinesByNameAndProtocol) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        int protocol;
        Lines lines;
    };
    const Case cases[] = {
        {"pikafish", PROTOCOL_UCI, {"setoption name Threads value 4", "setoption name Hash value 256"}},
        {"eleeye", PROTOCOL_UCCI, {"setoption threads 4", "setoption hashsize 256"}},
        {"xqwlight", PROTOCOL_WINBOARD, {"smpmt=4", "hash=256M", "hashp=32M"}},
        {"ggchess 2",
         PROTOCOL_UCCI,
         {"setoption Threads value 4", "setoptionuci Threads value 4", "setoption Hash value 256"}},
        {"deepsky 1", PROTOCOL_UCI, {"setoption name Threads value 4", "setoption name hash value 256"}},
        // Only the UCI form has a capital to lower; the UCCI line stays whole.
        {"deepsky 1", PROTOCOL_UCCI, {"setoption threads 4", "setoption hashsize 256"}},
        {"DeepSky", PROTOCOL_UCI, {"setoption name Threads value 4", "setoption name Hash value 256"}},
        {"unknown", PROTOCOL_UNKNOWN, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThreadHashLines(c.name, c.protocol, 4, 256), c.lines) << c.name << " " << c.protocol;
    }
}

TEST(NewGameOptions, HashSettingIndexes) {
    const std::pair<int, int> cases[] = {{0, 64},     {1, 128},    {-3, 128},  {6, 1024},
                                         {12, 65536}, {13, 65536}, {99, 65536}};
    for (const auto& [index, mb] : cases) EXPECT_EQ(HashSizeMB(index), mb) << index;
}

}  // namespace
