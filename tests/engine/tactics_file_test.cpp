#include "engine/tactics_file.h"

#include "common/test_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(TacticsFile, MissingFileIsCreatedFromTheTemplateAndReadsDisabled) {
    TestFolder folder;
    TacticsTable table = LoadTacticsFile(folder.file("tactics.ini"));
    EXPECT_EQ(folder.read("tactics.ini"), TacticsTemplate());
    // Seven text lines: the first template string holds two; then the switch and two rows.
    std::string text = TacticsTemplate();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
    EXPECT_EQ(text.substr(text.size() - 18), "\n0\n0 0 15\n1 15 25\n");
    EXPECT_EQ(table.enabled, 0);
    EXPECT_EQ(table.engine[0], -1);
}

TEST(TacticsFile, EnabledTableTakesAtMost32RowsAndStopsAtABlankLine) {
    TestFolder folder;
    std::string many = "# comment\n1\n";
    for (int i = 0; i < 40; ++i)
        many += std::to_string(i % 5) + " " + std::to_string(i) + " " + std::to_string(i + 1) + "\n";
    folder.write("many.ini", many);
    TacticsTable table = LoadTacticsFile(folder.file("many.ini"));
    EXPECT_EQ(table.enabled, 1);
    EXPECT_EQ(table.engine[31], 31 % 5);
    EXPECT_EQ(table.endMinute[31], 32);

    folder.write("blank.ini", "1\r\n0 0 15\r\n# x\r\n1 15 25\r\n2 25 30\r\n\r\n3 30 40\r\n");
    table = LoadTacticsFile(folder.file("blank.ini"));
    EXPECT_EQ(table.engine[2], 2);
    EXPECT_EQ(table.startMinute[2], 25);
    EXPECT_EQ(table.engine[3], -1);
}

TEST(TacticsFile, EngineIndexesAreKeptInsideTheList) {
    TestFolder folder;
    folder.write("t.ini", "1\n99 0 15\n-5 15 25\n");
    TacticsTable table = LoadTacticsFile(folder.file("t.ini"));
    EXPECT_EQ(table.engine[0], 63);
    EXPECT_EQ(table.engine[1], 0);
}

TEST(TacticsFile, UnreadableFileLeavesTheTableOff) {
    TacticsTable table = LoadTacticsFile("/proc/no/such/folder/tactics.ini");
    EXPECT_EQ(table.enabled, -1);
    EXPECT_EQ(table.engine[0], -1);
}

}  // namespace
