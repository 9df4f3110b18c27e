// The thread and hash lines a new game sends, by engine name and protocol.
#include "app/chess_doc.h"
#include "engine/option_command.h"

#include <gtest/gtest.h>

namespace {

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
