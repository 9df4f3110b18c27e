#include "platform/safe_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/file_faults.h"
#include "common/gbk_text.h"
#include "common/scoped_umask.h"
#include "common/special_files.h"
#include "common/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const std::string kGbkFolder = Gbk("棋谱");
const std::string kUtf8Folder = "棋谱";
const std::string kGbkName = Gbk("象棋.pgn");
const std::string kUtf8Name = "象棋.pgn";

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

mode_t ModeOf(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(SafeFileWriter, GbkPathReachesTheDiskAsUtf8) {
    const ScopedUmask mask(022);
    TempFolder folder;
    fs::create_directory(folder / kUtf8Folder);
    std::string error;
    ASSERT_TRUE(WriteFileSafely(folder.path().string() + "/" + kGbkFolder + "/" + kGbkName, "1. h2e2", &error))
        << error;
    const fs::path written = folder / kUtf8Folder / kUtf8Name;
    EXPECT_EQ(ReadBytes(written), "1. h2e2");
    EXPECT_EQ(ModeOf(written), 0644u);
    EXPECT_EQ(EntriesIn(folder / kUtf8Folder), 1u);
}

TEST(SafeFileWriter, ReplacingKeepsThePermissionsAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const fs::path file = folder / "setting.ini";
    WriteBytes(file, std::string(5000, 'o'));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WriteOsFileSafely(file, "new"));
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

// A new file gets the usual mode under the user's umask; a replaced one keeps its own.
TEST(SafeFileWriter, ANewFileHasTheUsualModeUnderTheUmaskAndAReplacedOneItsOwn) {
    struct Case {
        std::optional<fs::perms> existing;
        mode_t umask;
        mode_t expected;
    };
    const Case cases[] = {{std::nullopt, 022, 0644},
                          {std::nullopt, 002, 0664},
                          {std::nullopt, 077, 0600},
                          {fs::perms(0664), 077, 0664},
                          {fs::perms(0640), 002, 0640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask);
        TempFolder folder;
        const fs::path file = folder / "game.pgn";
        if (c.existing) {
            WriteBytes(file, "old");
            fs::permissions(file, *c.existing);
        }
        const ScopedUmask mask(c.umask);
        ASSERT_TRUE(WriteOsFileSafely(file, "new"));
        EXPECT_EQ(ReadBytes(file), "new");
        EXPECT_EQ(ModeOf(file), c.expected);
    }
}

TEST(SafeFileWriter, NamesAtTheSystemsLengthLimitAreWrittenToo) {
    TempFolder folder;
    std::string gbkName, utf8Name;
    for (int i = 0; i < 83; ++i) gbkName += Gbk("中"), utf8Name += "中";  // 249 bytes of 中
    gbkName += ".pgn", utf8Name += ".pgn";
    ASSERT_TRUE(WriteFileSafely(folder.path().string() + "/" + gbkName, "old"));
    std::string error;
    ASSERT_TRUE(WriteFileSafely(folder.path().string() + "/" + gbkName, "new", &error)) << error;
    EXPECT_EQ(ReadBytes(folder / utf8Name), "new");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(SafeFileWriter, ALinkStaysALinkAndItsFileIsReplaced) {
    TempFolder folder;
    WriteBytes(folder / "real.pgn", "old");
    fs::create_symlink("real.pgn", folder / "link.pgn");
    ASSERT_TRUE(WriteOsFileSafely(folder / "link.pgn", "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "link.pgn")));
    EXPECT_EQ(ReadBytes(folder / "real.pgn"), "new");
}

// Refused before a byte is written: nothing is written through a link either, and no temporary
// file is left.
TEST(SafeFileWriter, NothingButARegularFileIsReplacedOrWrittenThrough) {
    for (const SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        TempFolder folder;
        const fs::path file = folder / "bookcheck.txt";
        if (!PlantSpecialFile(kind, file)) continue;
        const std::size_t entries = EntriesIn(folder.path());
        std::string error;
        EXPECT_FALSE(WriteOsFileSafely(file, "verdict", &error));
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        EXPECT_TRUE(SpecialFileStands(kind, file));
        EXPECT_EQ(EntriesIn(folder.path()), entries);
    }
}

TEST(SafeFileWriter, FailuresAreReportedAndChangeNothing) {
    TempFolder folder;
    fs::create_directory(folder / "taken.pgn");
    WriteBytes(folder / "taken.pgn" / "inside", "kept");
    struct Case {
        const char* name;
        std::string gbkPath;
    };
    const Case cases[] = {
        {"missing folder", (folder / "missing" / "a.pgn").string()},
        {"name that is no GBK text", (folder / "a\xBA.pgn").string()},
        {"a folder stands at the name", (folder / "taken.pgn").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(WriteFileSafely(c.gbkPath, "bytes", &error));
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    }
    EXPECT_EQ(ReadBytes(folder / "taken.pgn" / "inside"), "kept");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
    EXPECT_EQ(EntriesIn(folder / "taken.pgn"), 1u);
}

// A writer killed in the middle of its write: the child may write 1000 bytes of its 5000, and the
// system kills it for the next byte (SIGXFSZ), leaving its temporary file behind.
bool KilledMidWrite(const fs::path& target) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        WriteOsFileSafely(target, std::string(5000, 'k'));
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SafeFileWriter, TheNextWriteOfATargetRemovesWhatAKilledWriteLeft) {
    TempFolder folder;
    WriteBytes(folder / "game.pgn", "old");
    WriteBytes(folder / "other.pgn", "other");
    ASSERT_TRUE(KilledMidWrite(folder / "game.pgn"));
    ASSERT_TRUE(KilledMidWrite(folder / "other.pgn"));
    ASSERT_EQ(EntriesIn(folder.path()), 4u) << "each killed write left its temporary file";
    EXPECT_EQ(ReadBytes(folder / "game.pgn"), "old");

    ASSERT_TRUE(WriteOsFileSafely(folder / "game.pgn", "new"));
    EXPECT_EQ(ReadBytes(folder / "game.pgn"), "new");
    const std::vector<std::string> names = NamesIn(folder.path());
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].rfind(".other.pgn.", 0), 0u) << "another target's temporary is not this write's business";
}

TEST(SafeFileWriter, ATemporaryFileBeingWrittenIsLeftAlone) {
    TempFolder folder;
    // A writer in another process holds its temporary file's lock while it writes.
    WriteBytes(folder / ".game.pgn.qorvel-Ab3xZ9", "half");
    const int live = ::open((folder / ".game.pgn.qorvel-Ab3xZ9").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    const int outcome = RunInChild([&] {
        const bool written = WriteOsFileSafely(folder / "game.pgn", "new");
        RemoveStaleTemporaries(folder.path());
        return written ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_TRUE(fs::exists(folder / ".game.pgn.qorvel-Ab3xZ9"));
    ::close(live);
    ASSERT_TRUE(WriteOsFileSafely(folder / "game.pgn", "newer"));
    EXPECT_FALSE(fs::exists(folder / ".game.pgn.qorvel-Ab3xZ9")) << "its writer is gone now";
}

TEST(SafeFileWriter, AFolderIsClearedOfAbandonedTemporariesOnly) {
    TempFolder folder;
    const std::string longName(250, 'n');
    ASSERT_TRUE(KilledMidWrite(folder / "setting.ini"));
    ASSERT_TRUE(KilledMidWrite(folder / longName));
    // A user's files whose names only look alike: hidden with a tail of six letters or digits but
    // not the writer's tag (a backup, a numbered save), no leading dot, a tail of five characters,
    // a tail that is not letters and digits, a folder.
    const std::vector<std::string> kept = {".hidden",
                                           ".notes.backup",
                                           ".config.save01",
                                           ".game.pgn.Ab3xZ9",
                                           ".game.pgn.qorvel-Ab3x9",
                                           ".game.pgn.qorvel-Ab-x9Z",
                                           "game.pgn.qorvel-Ab3xZ9",
                                           "keep.txt"};
    for (const std::string& name : kept) WriteBytes(folder / name, "mine");
    fs::create_directory(folder / ".dir.pgn.qorvel-Ab3xZ9");
    ASSERT_EQ(EntriesIn(folder.path()), kept.size() + 3);

    RemoveStaleTemporaries(folder.path());
    std::vector<std::string> expected = kept;
    expected.push_back(".dir.pgn.qorvel-Ab3xZ9");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(folder.path()), expected);
}

TEST(SafeFileWriter, ReadOnlyFolderKeepsTheOldFileByteForByte) {
    TempFolder folder;
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const fs::path file = folder / kUtf8Name;
    const std::string old = "old record\r\n" + std::string(3000, '\xB0');
    WriteBytes(file, old);
    fs::permissions(file, fs::perms::all);  // the file itself may be written: only the folder is closed
    const std::string gbkPath = folder.path().string() + "/" + kGbkName;
    const int outcome = RunUnprivileged([&] {
        std::string error;
        if (WriteFileSafely(gbkPath, "new", &error)) return 1;
        return error.find("Permission denied") == std::string::npos ? 2 : 0;
    });
    if (outcome == kFaultUnavailable) GTEST_SKIP() << "cannot drop to an unprivileged user";
    EXPECT_EQ(outcome, 0) << "1: the write reported success; 2: the error does not say why";
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(SafeFileWriter, FullDiskKeepsTheOldFileByteForByte) {
    TempFolder folder;
    const fs::path disk = folder / kUtf8Folder;
    fs::create_directory(disk);
    const std::string gbkPath = folder.path().string() + "/" + kGbkFolder + "/" + kGbkName;
    const std::string old(20000, 'o');
    const int outcome = RunOnSmallDisk(disk, 64 * 1024, [&] {
        if (!WriteFileSafely(gbkPath, old)) return 1;
        std::string error;
        if (WriteFileSafely(gbkPath, std::string(100000, 'n'), &error)) return 2;
        if (error.find("No space left") == std::string::npos) return 3;
        if (ReadBytes(disk / kUtf8Name) != old) return 4;
        if (EntriesIn(disk) != 1) return 5;
        return WriteFileSafely(gbkPath, "fits again") && ReadBytes(disk / kUtf8Name) == "fits again" ? 0 : 6;
    });
    if (outcome == kFaultUnavailable) GTEST_SKIP() << "no right to mount a small tmpfs here";
    EXPECT_EQ(outcome, 0) << "1: the first save failed; 2: the save on a full disk reported success; 3: the error "
                             "does not say the disk is full; 4: the old file changed; 5: a temporary file stayed; "
                             "6: the disk did not recover";
}

}  // namespace
}  // namespace platform
