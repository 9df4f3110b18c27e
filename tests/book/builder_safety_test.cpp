// The builder never loses the file it replaces: a stop commits what was gathered, a failure or a
// killed process leaves the old file as it was, and the book slots holding the file follow it.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

#include "book/builder_texts.h"
#include "book/slot_release.h"
#include "builder_fixture.h"
#include "common/test_paths.h"

namespace {

const std::string kMakebook = BuildFolder() + "/tools/makebook";

struct ChildRun {
    int status = -1;
    std::string output;
};

// Runs makebook in a child process, as the unprivileged user "nobody" when asked.
pid_t StartMakebook(const std::vector<std::string>& args, bool asNobody, int* outputFd) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        std::vector<char*> argv{const_cast<char*>(kMakebook.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(kMakebook.c_str(), argv.data());
        _exit(91);
    }
    close(out[1]);
    *outputFd = out[0];
    return child;
}

ChildRun Finish(pid_t child, int outputFd) {
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(outputFd, buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
    close(outputFd);
    waitpid(child, &run.status, 0);
    return run;
}

constexpr const char* kAllRows = "select * from qvvyn order by id;";

// Waits until a run on the target has made its temporary file: by then it holds its claim.
bool WaitForTemporary(const std::string& target) {
    const std::string temporary = std::filesystem::path(target).filename().string() + ".building-";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : LeftBuildFiles(target))
            if (name.compare(0, temporary.size(), temporary) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

// Exit during the reading ends it; the games read so far are written and committed through the
// same rename, and the repair question is not asked.
TEST_F(BuilderTest, StopDuringReadingCommitsWhatWasGathered) {
    MakeTree();
    m_settings.m_nProgressIntervalMs = 0;
    m_settings.m_nReaderThreads = 2;
    m_events.onProgress = [&](int position, int range) {
        if (range == 11 && position == 2) m_builder->m_bStop = true;  // after a.pgn and b.PGN
    };
    EXPECT_EQ(Run(), 1) << m_builder->Error();
    EXPECT_FALSE(m_builder->m_bStop);
    EXPECT_EQ(m_builder->Counts().linesKept, 2);
    // a.pgn won, b.PGN drew.
    EXPECT_EQ(RowsUnder(KeyAfter({})), std::to_string(MoveOf("h2e2")) + "|3|1|1|0|1|1\n");
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");
    EXPECT_EQ(m_events.questions.size(), 0u);
    EXPECT_NE(Utf8(m_builder->Log()).find("开局库制作成功"), std::string::npos);
}

// Exit during the writing ends it at the next position; the rows written so far are committed.
TEST_F(BuilderTest, StopDuringWritingCommitsTheRowsWritten) {
    MakeTree();
    m_settings.m_nProgressIntervalMs = 0;
    int positions = 0;
    m_events.onProgress = [&](int position, int range) {
        if (range != 11 && range > 0) {
            positions = range;
            if (position == 10) m_builder->m_bStop = true;
        }
    };
    EXPECT_EQ(Run(), 1);
    EXPECT_GT(positions, 100);
    EXPECT_EQ(Sql("select count(distinct vkey) from qvvyn;"), "10\n");
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");
}

// A second run in the same process starts afresh and writes the same file.
TEST_F(BuilderTest, SecondRunWritesTheSameBook) {
    MakeTree();
    ASSERT_EQ(Run(), 1);
    const std::string first = Sql(kAllRows);
    ASSERT_EQ(m_builder->Run(), 1);
    EXPECT_EQ(Sql(kAllRows), first);
    EXPECT_EQ(m_builder->Counts().linesKept, 5);
}

TEST_F(BuilderTest, OutputThatCannotBeCreatedEndsTheRunWithTheReason) {
    MakeTree();
    m_settings.m_strOutput = (m_folder / "no such folder" / "book.vyn").string();
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(m_builder->Error(), "");
    const std::string log = Utf8(m_builder->Log());
    EXPECT_NE(log.find("无法写入输出文件 " + m_settings.m_strOutput), std::string::npos) << log;
    EXPECT_EQ(log.find("制作成功"), std::string::npos);
    EXPECT_EQ(m_events.questions.back().icon, platform::Icon::Error);
}

// A records folder that is not there (mistyped, or a record file chosen instead of its folder)
// ends every kind of run before its question: the old book stays, and nothing says it was made.
TEST_F(BuilderTest, AMissingRecordsFolderEndsTheRunAndLeavesTheOldBook) {
    MakeTree();
    ASSERT_EQ(Run(), 1);
    const std::string before = Sql(kAllRows);
    for (const std::string& folder : {Records() + "/no such folder", Records() + "/a.pgn"}) {
        for (int type : {1, kGameDatabaseType}) {
            m_settings.m_strFolder = folder;
            m_settings.m_nType = type;
            const std::size_t asked = m_events.questions.size();
            EXPECT_EQ(Run(), 0) << folder << " type " << type;
            const std::string log = Utf8(m_builder->Log());
            EXPECT_NE(log.find("棋谱目录不存在：" + folder), std::string::npos) << log;
            EXPECT_EQ(log.find("成功"), std::string::npos) << log;
            ASSERT_EQ(m_events.questions.size(), asked + 1) << "only the error, no question before it";
            EXPECT_EQ(m_events.questions.back().icon, platform::Icon::Error);
        }
    }
    EXPECT_EQ(Sql(kAllRows), before);
    EXPECT_FALSE(std::filesystem::exists(Djk()));
}

// A user who may not write into the target's folder gets an error that says why, and the old
// book stays as it was.
TEST_F(BuilderTest, UnwritableFolderLeavesTheOldBookAndSaysWhy) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the builder as another user";
    MakeTree();
    ASSERT_EQ(Run(), 1);
    const std::string before = Sql(kAllRows);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.path()))
        if (entry.is_directory()) chmod(entry.path().c_str(), 0755);
    chmod(m_folder.path().c_str(), 0755);
    chmod((m_folder / "out").c_str(), 0555);
    int fd = -1;
    const pid_t child = StartMakebook({"--mode", "memory", Records(), Book()}, /*asNobody=*/true, &fd);
    ASSERT_GT(child, 0);
    const ChildRun run = Finish(child, fd);
    chmod((m_folder / "out").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
    EXPECT_NE(run.output.find("makebook: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Permission denied"), std::string::npos) << run.output;
    EXPECT_EQ(Sql(kAllRows), before);
}

// A process killed in the middle of a run leaves the old book whole; the next run removes what
// the killed one left.
TEST_F(BuilderTest, KilledRunLeavesTheOldBook) {
    MakeTree();
    ASSERT_EQ(Run(), 1);
    const std::string before = Sql(kAllRows);
    const std::filesystem::path many = m_folder / "records" / "many";
    std::filesystem::create_directories(many);
    for (int i = 0; i < 3000; ++i) WriteGameFile(many / ("g" + std::to_string(i) + ".pgn"), RandomGameSpec(i));

    int fd = -1;
    const pid_t child = StartMakebook({"--threads", "1", Records(), Book()}, /*asNobody=*/false, &fd);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForTemporary(Book()));
    kill(child, SIGKILL);
    const ChildRun run = Finish(child, fd);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.output;
    EXPECT_EQ(Sql(kAllRows), before);
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");

    ASSERT_NE(LeftBuildFiles(Book()), std::vector<std::string>{});

    std::filesystem::remove_all(many);
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(LeftBuildFiles(Book()), std::vector<std::string>{});
}

// Two copies of the program building one output: the second is refused with a message while the
// first builds and touches nothing; the first puts its whole file in place, and the output can be
// built again afterwards. Both kinds of output go through the same claim.
TEST_F(BuilderTest, ASecondRunOnAnOutputBeingBuiltIsRefused) {
    MakeTree();
    const std::filesystem::path many = m_folder / "records" / "many";
    std::filesystem::create_directories(many);
    for (int i = 0; i < 3000; ++i) WriteGameFile(many / ("g" + std::to_string(i) + ".pgn"), RandomGameSpec(i));
    std::filesystem::create_directories(m_folder / "out" / "DJK");
    struct Case {
        const char* mode;
        std::string output;
        const char* count;
    };
    for (const Case& c :
         {Case{"memory", Book(), "select count(*) from qvvyn;"}, Case{"djk", Djk(), "select count(*) from djkii;"}}) {
        SCOPED_TRACE(c.mode);
        int firstFd = -1;
        const pid_t first =
            StartMakebook({"--mode", c.mode, "--threads", "1", Records(), c.output}, /*asNobody=*/false, &firstFd);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(WaitForTemporary(c.output));
        // Held still, the first run is surely in the middle of its build while the second starts.
        kill(first, SIGSTOP);
        const std::vector<std::string> firstFiles = LeftBuildFiles(c.output);

        int secondFd = -1;
        const pid_t second =
            StartMakebook({"--mode", c.mode, "--threads", "1", Records(), c.output}, /*asNobody=*/false, &secondFd);
        ASSERT_GT(second, 0);
        const ChildRun refused = Finish(second, secondFd);
        ASSERT_TRUE(WIFEXITED(refused.status)) << refused.output;
        EXPECT_EQ(WEXITSTATUS(refused.status), 1) << refused.output;
        EXPECT_NE(refused.output.find("makebook: " + Utf8(builder_texts::kOutputBeingBuilt)), std::string::npos)
            << refused.output;
        EXPECT_EQ(LeftBuildFiles(c.output), firstFiles) << "the refused run touched the first one's files";
        kill(first, SIGCONT);

        const ChildRun built = Finish(first, firstFd);
        ASSERT_TRUE(WIFEXITED(built.status)) << built.output;
        ASSERT_EQ(WEXITSTATUS(built.status), 0) << built.output;
        EXPECT_EQ(LeftBuildFiles(c.output), std::vector<std::string>{});
        EXPECT_EQ(Sql("pragma integrity_check;", c.output), "ok\n");
        const std::string rows = Sql(c.count, c.output);
        EXPECT_NE(rows, "0\n");

        int againFd = -1;
        const pid_t again =
            StartMakebook({"--mode", c.mode, "--threads", "1", Records(), c.output}, /*asNobody=*/false, &againFd);
        ASSERT_GT(again, 0);
        const ChildRun rebuilt = Finish(again, againFd);
        ASSERT_TRUE(WIFEXITED(rebuilt.status));
        EXPECT_EQ(WEXITSTATUS(rebuilt.status), 0) << rebuilt.output;
        EXPECT_EQ(Sql(c.count, c.output), rows);
    }
}

// A book open in a slot is closed before the new file takes its name and opened again after,
// with its settings; the slot then reads the new file.
TEST_F(BuilderTest, BookOpenInASlotFollowsTheNewFile) {
    MakeTree();
    ASSERT_EQ(Run(), 1);
    std::array<CBookSlot, 3> slots;
    slots[2].Open(Book());
    ASSERT_TRUE(slots[2].IsOpen());
    slots[2].m_nSide = 3;
    slots[2].m_bInUse = 1;
    BookMove rows[kMaxBookRows];
    const BookKey start = std::stoull(KeyAfter({}));
    ASSERT_EQ(slots[2].QueryMoves(start, rows), 2);

    SlotRelease release(slots);
    m_events.onRelease = [&](const std::string& path) {
        release.Release(path);
        EXPECT_FALSE(slots[2].IsOpen());
    };
    m_events.onReopen = [&](const std::string&) { release.Reopen(); };
    m_settings.m_bCombine = 1;
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    ASSERT_TRUE(slots[2].IsOpen());
    EXPECT_EQ(slots[2].m_nSide, 3);
    EXPECT_EQ(slots[2].m_bInUse, 1);
    BookMove merged[kMaxBookRows];
    ASSERT_EQ(slots[2].QueryMoves(start, merged), 2);
    int h2e2Wins = 0;
    for (int i = 0; i < 2; ++i)
        if (merged[i].wMove == MoveOf("h2e2")) h2e2Wins = merged[i].nWin;
    EXPECT_EQ(h2e2Wins, 4);
    slots[2].Close();
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");
}

// Companions an old book left behind (a log from a crash, say) go with it: the new file is not
// read through them.
TEST_F(BuilderTest, StaleCompanionsOfTheTargetGoWithIt) {
    MakeTree();
    WriteBytes(Book(), "an old book that is no database");
    WriteBytes(Book() + "-wal", std::string(4096, '\x37'));
    WriteBytes(Book() + "-shm", std::string(32768, '\x11'));
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    EXPECT_NE(ReadBytes(Book() + "-wal"), std::string(4096, '\x37'));
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");
    EXPECT_EQ(Sql("select count(*) from qvvyn where vindex=1;"), "2\n");
}
