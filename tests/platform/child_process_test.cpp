// Child processes on pipes, against the test child program, /bin/sh scripts and the real engine.
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "platform/ticks.h"
#include "platform/timings.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Far beyond any real wait, even for the engine on a loaded machine: only a hang reaches it.
constexpr std::uint64_t kHangMs = 60000;
const std::string kChild = PLATFORM_TEST_CHILD;

// Reads lines until `last` arrives, the output ends, or the hang limit passes.
std::vector<std::string> ReadUntil(ChildProcess& child, const std::string& last) {
    std::vector<std::string> lines;
    const std::uint64_t deadline = TickCount64() + kHangMs;
    while (TickCount64() < deadline) {
        child.WaitForOutput(100ms);
        child.ReadLines(lines);
        if (std::find(lines.begin(), lines.end(), last) != lines.end() || child.OutputEnded()) {
            break;
        }
    }
    return lines;
}

std::vector<std::string> ReadToEnd(ChildProcess& child) { return ReadUntil(child, "\x01 never written"); }

bool WaitUntilEnded(ChildProcess& child) {
    const std::uint64_t deadline = TickCount64() + kHangMs;
    while (child.IsRunning()) {
        if (TickCount64() > deadline) {
            return false;
        }
        SleepMs(1);
    }
    return true;
}

// True when the pid is no child of ours any more: reaped, not a zombie.
bool Reaped(pid_t pid) {
    errno = 0;
    return ::waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(ChildProcess, FairyStockfishAnswersUcciWithUcciok) {
    ChildProcess engine;
    ASSERT_TRUE(engine.Start({FairyStockfishPath()})) << engine.Error();
    ASSERT_TRUE(engine.Write("ucci\n"));
    const auto lines = ReadUntil(engine, "ucciok");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ucciok");
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("id name "); }));

    ASSERT_TRUE(engine.Write("quit\n"));
    EXPECT_TRUE(WaitUntilEnded(engine));
    const pid_t pid = engine.Pid();
    engine.Terminate();
    EXPECT_TRUE(Reaped(pid));
}

// Lines arrive whole up to the limit; a child that writes megabytes without a line end costs
// no more than the limit, and what it writes after its next line end is read as before.
TEST(ChildProcess, LinesArriveWholeUpToTheLimitAndAreCutBeyondIt) {
    constexpr std::size_t limit = ChildProcess::kMaxLineBytes;
    const struct {
        std::size_t written;
        std::size_t read;
    } cases[] = {{20000, 20000}, {300000, 300000}, {limit, limit}, {limit + 1, limit}, {5 * limit, limit}};
    for (const auto& c : cases) {
        ChildProcess child;
        ASSERT_TRUE(child.Start({kChild, "long", std::to_string(c.written)})) << child.Error();
        const auto lines = ReadUntil(child, "after");
        ASSERT_EQ(lines.size(), 2u) << "written " << c.written;
        EXPECT_EQ(lines[0], std::string(c.read, 'x')) << "written " << c.written;
        EXPECT_EQ(lines[1], "after");
    }
}

// A child that never stops writing: each read returns with at most its budget, and the next
// one goes on where it stopped.
TEST(ChildProcess, AChildThatNeverStopsWritingDoesNotHoldTheReader) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({kChild, "endless"})) << child.Error();
    for (int read = 0; read < 3; ++read) {
        ASSERT_TRUE(child.WaitForOutput(std::chrono::milliseconds(kHangMs)));
        std::vector<std::string> lines;
        const std::size_t count = child.ReadLines(lines);
        EXPECT_GT(count, 0u);
        EXPECT_LE(count, ChildProcess::kReadBudgetBytes);
        EXPECT_EQ(count, lines.size());
    }
    child.Terminate();
}

TEST(ChildProcess, ALineSplitOverTwoWritesIsReadOnceWhole) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({kChild, "split"})) << child.Error();
    ASSERT_TRUE(child.WaitForOutput(std::chrono::milliseconds(kHangMs)));
    std::vector<std::string> lines;
    EXPECT_EQ(child.ReadLines(lines), 0u) << "half a line is no line";
    EXPECT_FALSE(child.OutputEnded());

    ASSERT_TRUE(child.Write("go\n"));
    lines = ReadUntil(child, "first half second half");
    EXPECT_EQ(lines, (std::vector<std::string>{"first half second half"}));
}

TEST(ChildProcess, LfAndCrLfLinesEmptyLinesAndTheLastWordsAreKept) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({kChild, "mixed"})) << child.Error();
    EXPECT_EQ(ReadToEnd(child),
              (std::vector<std::string>{"lf one", "lf two", "crlf", "", "after empty", "last words"}));
    EXPECT_TRUE(child.OutputEnded());
    std::vector<std::string> more;
    EXPECT_EQ(child.ReadLines(more), 0u);
}

TEST(ChildProcess, StandardErrorComesWithStandardOutput) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({kChild, "stderr"})) << child.Error();
    EXPECT_EQ(ReadToEnd(child), (std::vector<std::string>{"to stdout", "to stderr"}));
}

TEST(ChildProcess, WhatIsWrittenReachesTheChild) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({kChild, "echo"})) << child.Error();
    ASSERT_TRUE(child.Write("position startpos\nisready\n"));
    EXPECT_EQ(ReadUntil(child, "echo:isready"), (std::vector<std::string>{"echo:position startpos", "echo:isready"}));
}

TEST(ChildProcess, TheWorkingFolderIsSetInTheChildOnly) {
    const auto folder = std::filesystem::temp_directory_path() / ("platform-child-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto ours = std::filesystem::current_path();
    ChildProcess child;
    ASSERT_TRUE(child.Start({kChild, "pwd"}, folder.string())) << child.Error();
    EXPECT_EQ(ReadToEnd(child), (std::vector<std::string>{std::filesystem::canonical(folder).string()}));
    EXPECT_EQ(std::filesystem::current_path(), ours);
    std::filesystem::remove_all(folder);
}

TEST(ChildProcess, ARelativeProgramPathIsTakenFromTheCallersFolder) {
    const std::string relative = std::filesystem::relative(kChild).string();
    ASSERT_NE(relative.front(), '/');
    ChildProcess child;
    ASSERT_TRUE(child.Start({relative, "pwd"}, "/")) << child.Error();
    EXPECT_EQ(ReadToEnd(child), (std::vector<std::string>{"/"}));
}

TEST(ChildProcess, AStartThatCannotWorkFailsWithAReason) {
    struct Case {
        std::vector<std::string> argv;
        std::string folder;
    };
    const Case cases[] = {
        {{}, ""},
        {{"/nonexistent/engine.exe"}, ""},
        {{"/etc/hostname"}, ""},  // not executable
        {{kChild, "pwd"}, "/nonexistent/folder"},
    };
    for (const Case& c : cases) {
        ChildProcess child;
        EXPECT_FALSE(child.Start(c.argv, c.folder)) << (c.argv.empty() ? "" : c.argv[0]);
        EXPECT_FALSE(child.Error().empty());
        EXPECT_FALSE(child.IsRunning());
        EXPECT_FALSE(child.Write("quit\n"));
    }
}

TEST(ChildProcess, ALowPriorityChildRunsAtTheLowestPriority) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({kChild, "wait"}, {}, ChildPriority::Low)) << child.Error();
    errno = 0;
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(child.Pid())), 19);
    EXPECT_EQ(errno, 0);
}

// Its end is seen at once; it is reaped by Terminate, which ends its group first.
TEST(ChildProcess, AChildKilledFromOutsideIsReaped) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({kChild, "wait"})) << child.Error();
    ASSERT_EQ(ReadUntil(child, "ready"), std::vector<std::string>{"ready"});
    ASSERT_TRUE(child.IsRunning());
    const pid_t pid = child.Pid();
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    EXPECT_TRUE(WaitUntilEnded(child));
    ReadToEnd(child);
    EXPECT_TRUE(child.OutputEnded());
    child.Terminate();
    EXPECT_TRUE(Reaped(pid));
}

// A child that ended while a helper it started holds its output: the end is seen though the
// output stays open, and Terminate ends the helper too (its group outlived the child).
TEST(ChildProcess, TheEndOfAChildIsSeenWhileAHelperHoldsItsOutput) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "sleep 300 & echo $!"})) << child.Error();
    std::vector<std::string> lines;
    const std::uint64_t deadline = TickCount64() + kHangMs;
    while (lines.empty() && TickCount64() < deadline) {
        child.WaitForOutput(100ms);
        child.ReadLines(lines);
    }
    ASSERT_EQ(lines.size(), 1u);
    const std::string helper = "/proc/" + lines[0] + "/stat";
    EXPECT_TRUE(WaitUntilEnded(child));
    child.ReadLines(lines);
    EXPECT_FALSE(child.OutputEnded()) << "the helper holds the output";
    ASSERT_TRUE(std::filesystem::exists(helper));
    child.Terminate();
    auto alive = [&] {
        std::ifstream stat(helper);
        std::string pid, name, state;
        return stat >> pid >> name >> state && state != "Z";
    };
    const std::uint64_t until = TickCount64() + kHangMs;
    while (alive() && TickCount64() < until) {
        SleepMs(1);
    }
    EXPECT_FALSE(alive());
}

TEST(ChildProcess, WritingToAnEndedChildFailsCleanly) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({kChild, "exit"})) << child.Error();
    ASSERT_TRUE(WaitUntilEnded(child));
    // Enough to fill any pipe buffer: the failure must come from the closed pipe, not luck.
    EXPECT_FALSE(child.Write(std::string(1 << 20, 'x')));
    EXPECT_FALSE(child.Write("quit\n"));
}

TEST(ChildProcess, TerminateEndsAStubbornChildAfterTheGrace) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({kChild, "ignore-term"})) << child.Error();
    ASSERT_EQ(ReadUntil(child, "ready"), std::vector<std::string>{"ready"});
    const pid_t pid = child.Pid();
    const std::uint64_t start = TickCount64();
    child.Terminate(50ms);
    EXPECT_GE(TickCount64() - start, 50u);
    EXPECT_TRUE(Reaped(pid));
    EXPECT_FALSE(child.IsRunning());
    EXPECT_FALSE(child.Write("quit\n"));
}

// The child's own helpers go with it: a shell script under test that starts a long sleep.
TEST(ChildProcess, TerminateReachesTheChildsHelpers) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "sleep 300 & echo $!; wait"})) << child.Error();
    std::vector<std::string> lines;
    const std::uint64_t deadline = TickCount64() + kHangMs;
    while (lines.empty() && TickCount64() < deadline) {
        child.WaitForOutput(100ms);
        child.ReadLines(lines);
    }
    ASSERT_EQ(lines.size(), 1u);
    const std::string helper = "/proc/" + lines[0] + "/stat";
    ASSERT_TRUE(std::filesystem::exists(helper));
    child.Terminate();

    // The helper is gone, or a zombie waiting for init to reap it.
    auto alive = [&] {
        std::ifstream stat(helper);
        std::string pid, name, state;
        return stat >> pid >> name >> state && state != "Z";
    };
    const std::uint64_t until = TickCount64() + kHangMs;
    while (alive() && TickCount64() < until) {
        SleepMs(1);
    }
    EXPECT_FALSE(alive());
}

TEST(ChildProcess, TheDestructorReapsARunningChild) {
    pid_t pid = -1;
    {
        ChildProcess child;
        ASSERT_TRUE(child.Start({kChild, "wait"})) << child.Error();
        pid = child.Pid();
    }
    EXPECT_TRUE(Reaped(pid));
}

TEST(ChildProcess, StartingAgainEndsTheFirstChild) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({kChild, "wait"})) << child.Error();
    const pid_t first = child.Pid();
    ASSERT_TRUE(child.Start({kChild, "echo"})) << child.Error();
    EXPECT_TRUE(Reaped(first));
    ASSERT_TRUE(child.Write("again\n"));
    EXPECT_EQ(ReadUntil(child, "echo:again"), (std::vector<std::string>{"echo:again"}));
}

TEST(PlatformTimings, DefaultsAreTheProgramsValues) { EXPECT_EQ(PlatformTimings{}.childTerminateGrace, 200ms); }

}  // namespace
}  // namespace platform
