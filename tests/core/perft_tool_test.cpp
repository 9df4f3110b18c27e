// The perft tool's command-line form, which other checks run: node count alone on the last line.
#include <gtest/gtest.h>

#include "common/test_paths.h"
#include "test_support.h"

TEST(PerftTool, CommandLineForm) {
    const std::string tool = BuildFolder() + "/bench/perft";
    if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "the benchmarks are not built (" << tool << ")";
    auto run = [&](std::vector<std::string> argv) {
        platform::ChildProcess child;
        argv.insert(argv.begin(), tool);
        EXPECT_TRUE(child.Start(argv)) << child.Error();
        std::vector<std::string> lines;
        while (!child.OutputEnded()) {
            child.WaitForOutput(std::chrono::milliseconds(100));
            child.ReadLines(lines);
        }
        return lines;
    };
    auto lines = run({"--fen", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1", "3"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "79666");
    lines = run({"--fen", "not a position", "3"});
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("not a valid position"), std::string::npos);
}
