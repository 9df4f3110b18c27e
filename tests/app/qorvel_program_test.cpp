// Runs a copy of the qorvel program in a folder of its own, as a user would start it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "common/temp_folder.h"

namespace {

struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

// The program in its own folder, started with an argument vector; output goes to files.
ProgramRun RunCopyIn(const TempFolder& folder) {
    const std::filesystem::path program = folder / "qorvel";
    std::filesystem::copy_file(QORVEL_BINARY_DIR "/bin/qorvel", program,
                               std::filesystem::copy_options::overwrite_existing);
    const std::string outFile = (folder / "out.txt").string();
    const std::string errFile = (folder / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string programPath = program.string();
    char* argv[] = {programPath.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {-1, "", "spawn failed"};
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(outFile), ReadBytes(errFile)};
}

TEST(QorvelProgram, ReportsAMatchingSettingsVersion) {
    TempFolder folder;
    WriteBytes(folder / "setting.ini", "[Engines]\r\nHashSize=64\r\n[OTHER]\r\nVer=20160710\r\n");
    const ProgramRun run = RunCopyIn(folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find((folder / "setting.ini").string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("20160710, matches the expected 20160710"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("no windows yet"), std::string::npos) << run.out;
}

TEST(QorvelProgram, ReportsAnOldVersionAndAMissingFile) {
    TempFolder folder;
    WriteBytes(folder / "setting.ini", "[OTHER]\nVer=20150101\n");
    ProgramRun run = RunCopyIn(folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("20150101, differs from the expected 20160710"), std::string::npos) << run.out;

    std::filesystem::remove(folder / "setting.ini");
    run = RunCopyIn(folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("not there yet"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(": 0, differs from"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(folder / "setting.ini"));  // only read, never written
}

TEST(QorvelProgram, UnreadableSettingsFileIsAClearError) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "setting.ini");
    const ProgramRun run = RunCopyIn(folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot read"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("setting.ini"), std::string::npos) << run.err;
}

}  // namespace
