// The recdump tool's interface, which other checks rely on: header lines, "fen: ", one line per
// move, "result: ", and a reason on standard error with a non-zero status on failure.
#include "common/temp_folder.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/test_paths.h"
#include "records_test_support.h"

extern char** environ;

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    close(fd);
    return text;
}

// Runs recdump on one file with an argument vector; the error output is small, so reading
// standard output first cannot block the child.
ToolRun RunRecdump(const std::string& file) {
    const std::string tool = BuildFolder() + "/tools/recdump";
    ToolRun run;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid;
    const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    run.out = Drain(out[0]);
    run.err = Drain(err[0]);
    if (rc == 0) waitpid(pid, &run.status, 0);
    return run;
}

class Recdump : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(BuildFolder() + "/tools/recdump"))
            GTEST_SKIP() << "recdump is not built in this tree";
    }
};

TEST_F(Recdump, PrintsHeaderStartMovesAndResult) {
    const ToolRun run = RunRecdump(records_test::DataPath("xqf/ucci_test1.xqf"));
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_NE(run.out.find("Game: XQ16\n"), std::string::npos);
    EXPECT_NE(run.out.find("Subtitle: 第006局 蝇垂骥尾\n"), std::string::npos);
    EXPECT_NE(run.out.find("fen: 2b1kabn1/4aR3/3R2N2/4p1p2/5P3/4P4/3N2Pr1/4C1n2/3pAr3/4K3c w - - 0 1\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("\n1 e2e6 炮五进四\n2 e8f7 士５进６\n"), std::string::npos);
    EXPECT_TRUE(run.out.ends_with("\nresult: 1\n")) << run.out.substr(run.out.size() - 40);
}

// The system hands the name over in UTF-8; the tool reads the file it names.
TEST_F(Recdump, ReadsAFileWithAChineseName) {
    TempFolder folder;
    const std::string file = (folder / "象棋.xqf").string();
    std::filesystem::copy_file(records_test::DataPath("xqf/ucci_test1.xqf"), file);
    const ToolRun run = RunRecdump(file);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_NE(run.out.find("\n1 e2e6 炮五进四\n"), std::string::npos);
}

TEST_F(Recdump, FailureGoesToStandardErrorWithANonZeroStatus) {
    const ToolRun run = RunRecdump(records_test::DataPath("README.md.pgn-missing"));
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_NE(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("README.md.pgn-missing"), std::string::npos);
}

}  // namespace
