#include "engine/engine_names.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

TEST(EngineNames, CleaningBracketsAndMarks) {
    const std::pair<const char*, const char*> cases[] = {
        {"Eleeye [v3]", "Eleeye (v3)"},
        {"Name@@tail", "Name"},
        {"@@Name", "@@Name"},
        {"A[1]@@x@@y", "A(1)"},
        // A GBK character whose trail byte is the code of '[' keeps its bytes.
        {"\x81[x[", "\x81[x("},
        {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(CleanEngineName(in), out) << in;
}

TEST(EngineNames, UniqueNamesCompareWithoutCase) {
    EXPECT_TRUE(SameEngineName("Engine", "eNGINE"));
    EXPECT_FALSE(SameEngineName("Engine", "Engine2"));
    // GBK bytes are not case-folded: 0xC1 0x41 and 0xC1 0x61 are different characters.
    EXPECT_FALSE(SameEngineName("\xC1\x41", "\xC1\x61"));
    EXPECT_EQ(NumberedName("engine", 1), "engine_01");
    EXPECT_EQ(NumberedName("engine", 12), "engine_12");
}

TEST(EngineNames, PathsAreAbsoluteWithALeadingSlashAndKeepTheirCase) {
    const std::string folder = "/opt/Qorvel/";
    EXPECT_EQ(EngineFullPath(folder, "engines/a/eleeye"), "/opt/Qorvel/engines/a/eleeye");
    EXPECT_EQ(EngineFullPath(folder, "/usr/games/fairy-stockfish"), "/usr/games/fairy-stockfish");
    EXPECT_EQ(EngineFullPath(folder, "C:engine"), "/opt/Qorvel/C:engine");
    EXPECT_EQ(EngineListPath(folder, "/opt/Qorvel/engines/a/eleeye"), "engines/a/eleeye");
    EXPECT_EQ(EngineListPath(folder, "/opt/qorvel/engines/a/eleeye"), "/opt/qorvel/engines/a/eleeye");
    EXPECT_EQ(EngineFolderOf("/opt/Qorvel/engines/a/eleeye"), "/opt/Qorvel/engines/a/");
    EXPECT_EQ(EngineNameCandidate("/x/Engine.EXE"), "engine");
    EXPECT_EQ(EngineNameCandidate("/x/Fairy-Stockfish"), "fairy-stockfish");
    EXPECT_EQ(EngineNameCandidate("/x/.exe"), ".exe");
}

// The status bar names a loaded engine that waits for a side; one that plays or analyses, and the
// empty name of no engine, stay as they are.
TEST(EngineStatusNameTest, AnEngineThatPlaysNoSideIsMarked) {
    const struct {
        const char* name;
        bool working;
        std::string shown;
    } cases[] = {
        {"fairy-stockfish", false, Gbk("fairy-stockfish (未执子)")},
        {"fairy-stockfish", true, "fairy-stockfish"},
        {"", false, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EngineStatusName(c.name, c.working), c.shown) << c.name << c.working;
}

}  // namespace
