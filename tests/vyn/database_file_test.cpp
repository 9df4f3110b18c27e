#include "vyn/engine/database_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>

#include "engine_error_matchers.h"
#include "storage_test_support.h"
#include "vyn/engine/page_frame.h"

namespace vyn {
namespace {

using testing::ErrorCase;
using testing::ExpectErrors;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

// size bytes of filler with a database start (signature, then the header size) at each offset.
std::vector<std::uint8_t> FileWithStarts(std::size_t size,
                                         const std::vector<std::pair<std::size_t, std::int16_t>>& starts) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>('a' + i % 23);
    for (auto [offset, headerSize] : starts) {
        std::memcpy(bytes.data() + offset, kDatabaseSignature, kSignatureLength);
        le::Put(bytes.data() + offset + kSignatureLength, headerSize);
    }
    return bytes;
}

TEST(DatabaseFileSignature, FindsTheLowestDatabaseStart) {
    struct Case {
        const char* name;
        std::size_t size;
        std::vector<std::pair<std::size_t, std::int16_t>> starts;
        bool found;
        std::int64_t offset;
    };
    const std::vector<Case> cases = {
        {"at offset 0", 380, {{0, 76}}, true, 0},
        {"at an odd offset in a larger file", 50000, {{12345, 76}}, true, 12345},
        {"signature straddles the first window's end", 30000, {{9990, 76}}, true, 9990},
        {"size field just past the first window", 30000, {{9983, 76}}, true, 9983},
        {"straddles the second window's end", 30000, {{19970, 76}}, true, 19970},
        {"at the very end of the file", 20018, {{20000, 76}}, true, 20000},
        {"wrong header size is no database", 30000, {{100, 77}}, false, 0},
        {"wrong header size, a real start later", 30000, {{100, 77}, {25001, 76}}, true, 25001},
        {"two starts: the lowest wins", 30000, {{15000, 76}, {400, 76}}, true, 400},
        {"no signature at all", 25000, {}, false, 0},
        {"empty file", 0, {}, false, 0},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        std::string path = folder.File("search.db");
        WriteWholeFile(path, FileWithStarts(c.size, c.starts));
        TVDBDatabaseFile file;
        file.OpenFile(path, amReadOnly, smShareDenyNone);
        file.SetPosition(77);
        std::int64_t offset = -5;
        EXPECT_EQ(file.FindSignature(offset), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(offset, c.offset) << c.name;
        }
        EXPECT_EQ(file.GetPosition(), 77) << c.name << ": position restored";
    }
}

TEST(DatabaseFileIo, ReadsAndWritesAtAbsoluteOffsets) {
    ScratchFolder folder;
    TVDBDatabaseFile file;
    file.CreateAndOpenFile(folder.File("a.db"));
    EXPECT_EQ(file.AccessMode(), amReadWrite);
    EXPECT_EQ(file.ShareMode(), smExclusive);
    file.WriteBuffer("0123456789", 100, 10, 1);
    EXPECT_EQ(file.GetSize(), 110);
    EXPECT_EQ(file.GetPosition(), 110);
    char buffer[4] = {};
    file.ReadBuffer(buffer, 103, 4, 2);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    file.SetSize(4096);
    EXPECT_EQ(file.GetSize(), 4096);
    file.FlushFileBuffers();
    file.SetSize(50);
    EXPECT_EQ(file.GetSize(), 50);
    file.CloseFile();
    EXPECT_EQ(ReadWholeFile(folder.File("a.db")).size(), 50u);
}

TEST(DatabaseFileIo, CreateReplacesAnExistingFile) {
    ScratchFolder folder;
    WriteWholeFile(folder.File("a.db"), std::vector<std::uint8_t>(1000, 7));
    TVDBDatabaseFile file;
    file.CreateAndOpenFile(folder.File("a.db"));
    EXPECT_EQ(file.GetSize(), 0);
}

TEST(DatabaseFileIo, ShortReadIsAFailure) {
    ScratchFolder folder;
    WriteWholeFile(folder.File("a.db"), {1, 2, 3, 4});
    TVDBDatabaseFile file;
    file.OpenFile(folder.File("a.db"), amReadOnly, smShareDenyNone);
    std::uint8_t buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(file.ReadBuffer(buffer, 2, 4));
    EXPECT_TRUE(file.ReadBuffer(buffer, 0, 4));
    auto raised = testing::RaisedBy([&] { file.ReadBuffer(buffer, 2, 4, 10464); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 10464);
    EXPECT_NE(raised->message.find("Cannot Read from file: '" + folder.File("a.db") +
                                   "' Position = 2, Count = 4, FilePosition = 4, FileSize = 4"),
              std::string::npos)
        << raised->message;
}

TEST(DatabaseFileIo, ReadOnlyFileRefusesWrites) {
    ScratchFolder folder;
    WriteWholeFile(folder.File("a.db"), {1, 2, 3, 4});
    TVDBDatabaseFile file;
    file.OpenFile(folder.File("a.db"), amReadOnly, smShareDenyNone);
    auto raised = testing::RaisedBy([&] { file.WriteBuffer("x", 0, 1, 10469); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 10469);
    EXPECT_EQ(ReadWholeFile(folder.File("a.db")), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// Closes this process's descriptor of path behind its owner's back, as a dropped network share
// invalidates a handle.
void DropHandle(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == path) {
            ::close(std::stoi(entry.path().filename().string()));
            return;
        }
    }
    FAIL() << "no descriptor of " << path;
}

TEST(DatabaseFileIo, LostHandleIsOpenedAgainAndTheCallRetried) {
    ScratchFolder folder;
    const std::string path = folder.File("a.db");
    WriteWholeFile(path, {'d', 'a', 't', 'a'});
    testing::CountingClock clock;
    TVDBDatabaseFile file(clock);
    file.OpenFile(path, amReadWrite, smShareDenyNone);
    DropHandle(path);
    char buffer[4] = {};
    file.ReadBuffer(buffer, 0, 4, 10464);
    EXPECT_EQ(std::string(buffer, 4), "data");
    DropHandle(path);
    EXPECT_TRUE(file.LockByte(2, 1));
    EXPECT_EQ(clock.pauses, 0);

    // A share that stays away: three attempts 1000 ms apart, then the call's own error.
    DropHandle(path);
    std::filesystem::remove(path);
    auto raised = testing::RaisedBy([&] { file.ReadBuffer(buffer, 0, 4, 10464); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 10464);
    EXPECT_EQ(clock.pauses, 2);  // between the three attempts
    EXPECT_EQ(clock.lastPause, std::chrono::milliseconds(1000));
}

TEST(DatabaseFileLocks, SecondLockOfTheSameByteFailsUntilUnlocked) {
    ScratchFolder folder;
    TVDBDatabaseFile file;
    file.CreateAndOpenFile(folder.File("a.db"));
    EXPECT_FALSE(file.IsByteLocked(360));
    EXPECT_TRUE(file.LockByte(360, 1));
    EXPECT_FALSE(file.LockByte(360, 1));
    EXPECT_TRUE(file.IsByteLocked(360));
    EXPECT_TRUE(file.IsRegionLocked(350, 20));
    EXPECT_FALSE(file.IsRegionLocked(361, 20));
    EXPECT_TRUE(file.UnlockByte(360, 1));
    EXPECT_FALSE(file.UnlockByte(360, 1));
    EXPECT_FALSE(file.IsByteLocked(360));
}

TEST(DatabaseFileErrors, CodesAndTexts) {
    ScratchFolder folder;
    const std::string missing = folder.File("missing.db");
    // A rename never replaces what is not a regular file.
    const std::string fifo = folder.File("fifo.db");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TVDBDatabaseFile open;
    open.CreateAndOpenFile(folder.File("open.db"));
    TVDBDatabaseFile closed;
    ExpectErrors({
        {"open on an open file", [&] { open.OpenFile(missing, amReadOnly, smShareDenyNone); }, 30377,
         "Cannot perform this operation (OpenFile) on a opened file - Native error: 30377"},
        {"create on an open file", [&] { open.CreateAndOpenFile(missing); }, 30377,
         "Cannot perform this operation (CreateFile) on a opened file - Native error: 30377"},
        {"delete an open file", [&] { open.DeleteFile(); }, 30377,
         "Cannot perform this operation (DeleteFile) on a opened file - Native error: 30377"},
        {"size of a closed file", [&] { closed.GetSize(); }, 30376,
         "Cannot perform this operation (GetSize) on a closed file - Native error: 30376"},
        {"read a closed file", [&] { closed.ReadBuffer(nullptr, 0, 1, 5); }, 30376,
         "Cannot perform this operation (ReadBuffer) on a closed file - Native error: 30376"},
        {"lock in a closed file", [&] { closed.LockByte(0, 1); }, 30376,
         "Cannot perform this operation (LockByte) on a closed file - Native error: 30376"},
        {"close a closed file", [&] { closed.CloseFile(); }, 30376,
         "Cannot perform this operation (CloseFile) on a closed file - Native error: 30376"},
        {"unknown access mode", [&] { closed.OpenFile(missing, 2, smExclusive); }, 30366,
         "Unknown Access mode: '2' - Native error: 30366"},
        {"unknown share mode", [&] { closed.OpenFile(missing, amReadOnly, 3); }, 30367,
         "Unknown Share mode: '3' - Native error: 30367"},
        {"create with a blank name", [&] { closed.CreateAndOpenFile(""); }, 30374,
         "Cannot create file with blank FileName - Native error: 30374"},
        {"open a missing file", [&] { closed.OpenFile(missing, amReadWrite, smExclusive); }, 30364,
         "Cannot open file:'" + missing +
             "' Error code: 2. ErrorMessage: No such file or directory - Native error: 30364"},
        {"create in a missing folder", [&] { closed.CreateAndOpenFile(folder.File("no/such.db")); }, 30361,
         "Cannot create file: '" + folder.File("no/such.db") +
             "' Error code: 2. ErrorMessage: No such file or directory - Native error: 30361"},
        {"delete a missing file", [&] { closed.DeleteFile(); }, 30362,
         "Cannot delete file: '" + folder.File("no/such.db") +
             "' Error code: 2. ErrorMessage: No such file or directory - Native error: 30362"},
        {"rename a missing file", [&] { TVDBDatabaseFile::RenameFile(missing, missing + "2"); }, 30378,
         "Cannot rename file '" + missing + "' to '" + missing +
             "2' ErrorCode:2. ErrorMessage: No such file or directory - Native error: 30378"},
        {"rename onto a FIFO", [&] { TVDBDatabaseFile::RenameFile(folder.File("open.db"), fifo); }, 30378,
         "Cannot rename file '" + folder.File("open.db") + "' to '" + fifo +
             "' ErrorCode:1. ErrorMessage: Operation not permitted - Native error: 30378"},
        {"seek before the start", [&] { open.Seek(-1, 0); }, 30372,
         "Cannot Set File Position to -1. FileName='" + folder.File("open.db") +
             "'. FilePosition = 0, FileSize = 0 - Native error: 30372"},
        {"seek with the caller's code", [&] { open.Seek(-1, 10469); }, 10469,
         "Cannot Set File Position to -1. FileName='" + folder.File("open.db") +
             "'. FilePosition = 0, FileSize = 0 - Native error: 10469"},
    });
    EXPECT_FALSE(closed.IsOpened());
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
}  // namespace vyn
