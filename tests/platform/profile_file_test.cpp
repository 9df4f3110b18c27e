#include "platform/profile_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/gbk_text.h"
#include "common/temp_folder.h"

namespace platform {
namespace {

TEST(ProfileFile, MissingFileReadsDefaultsAndIsNoError) {
    TempFolder folder;
    const std::filesystem::path file = folder / "setting.ini";
    const ProfileFileContents contents = ReadProfileFile(file);
    EXPECT_FALSE(contents.exists);
    EXPECT_EQ(contents.error, "");
    EXPECT_EQ(ReadProfileString(file, "OTHER", "Ver"), std::nullopt);
    EXPECT_EQ(ReadProfileInt(file, "OTHER", "Ver", 3), 3);
    EXPECT_EQ(ReadProfileInt(file, "OTHER", "Ver", -8), -8);  // each call site has its own default
}

TEST(ProfileFile, FirstWriteCreatesFileAndSection) {
    TempFolder folder;
    const std::filesystem::path file = folder / "setting.ini";
    ASSERT_TRUE(WriteProfileString(file, "OTHER", "Ver", "20160710"));
    ASSERT_TRUE(WriteProfileString(file, "Engines", "HashSize", "-5"));
    ASSERT_TRUE(WriteProfileString(file, "other", "UserName", Gbk("红方")));
    EXPECT_EQ(ReadBytes(file), Gbk("[OTHER]\r\nVer=20160710\r\nUserName=红方\r\n[Engines]\r\nHashSize=-5\r\n"));
    EXPECT_EQ(ReadProfileInt(file, "OTHER", "Ver", 0), 20160710);
    EXPECT_EQ(ReadProfileInt(file, "Engines", "HashSize", 0), -5);
    EXPECT_EQ(ReadProfileInt(file, "Engines", "Missing", 77), 77);
    EXPECT_EQ(ReadProfileString(file, "OTHER", "UserName"), Gbk("红方"));
}

TEST(ProfileFile, WriteKeepsEverythingElseOfAHandWrittenFile) {
    TempFolder folder;
    const std::filesystem::path file = folder / "setting.ini";
    const std::string before = "; my settings\r\n[OTHER]\r\n  Ver = 1   ; old\r\n\r\n[Image]\r\nAutoLevel=3\r\n";
    WriteBytes(file, before);
    ASSERT_TRUE(WriteProfileString(file, "OTHER", "VER", "20160710"));
    EXPECT_EQ(ReadBytes(file), "; my settings\r\n[OTHER]\r\nVer=20160710\r\n\r\n[Image]\r\nAutoLevel=3\r\n");
}

TEST(ProfileFile, WriteKeepsTheFilesPermissions) {
    TempFolder folder;
    const std::filesystem::path file = folder / "setting.ini";
    WriteBytes(file, "[A]\r\nx=1\r\n");
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    ASSERT_TRUE(WriteProfileString(file, "A", "x", "2"));
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no temporary left
}

// A folder where the file should be cannot be read (this also holds when the tests run as root,
// for whom file permissions do not stop a read).
TEST(ProfileFile, UnreadableFileGivesAClearErrorAndIsNotReplaced) {
    TempFolder folder;
    const std::filesystem::path file = folder / "setting.ini";
    std::filesystem::create_directory(file);
    const ProfileFileContents contents = ReadProfileFile(file);
    EXPECT_TRUE(contents.exists);
    EXPECT_NE(contents.error.find("cannot read"), std::string::npos) << contents.error;
    EXPECT_NE(contents.error.find("setting.ini"), std::string::npos) << contents.error;
    EXPECT_EQ(ReadProfileInt(file, "OTHER", "Ver", 4), 4);

    std::string error;
    EXPECT_FALSE(WriteProfileString(file, "OTHER", "Ver", "1", &error));
    EXPECT_NE(error.find("setting.ini"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

// What may stand under the settings file's name instead of a settings file: none of them may
// hold a read (a FIFO with no writer, /dev/zero without end) or cost a parse of megabytes; each
// reads as absent with an error naming the file, and a write leaves it where it is.
TEST(ProfileFile, SpecialAndOversizedFilesAreNotRead) {
    TempFolder folder;
    const std::filesystem::path fifo = folder / "fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path zero = folder / "zero.ini";
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::filesystem::path large = folder / "large.ini";
    WriteBytes(large, "[OTHER]\r\nVer=5\r\n" + std::string(kProfileFileLimit, 'x'));
    const struct {
        std::filesystem::path file;
        OwnFileState state;
        const char* why;
    } cases[] = {{fifo, OwnFileState::NotRegular, "not a regular file"},
                 {zero, OwnFileState::NotRegular, "not a regular file"},
                 {large, OwnFileState::TooLarge, "larger than 1048576 bytes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const ProfileFileContents contents = ReadProfileFile(c.file);
        EXPECT_TRUE(contents.exists);
        EXPECT_EQ(contents.state, c.state);
        EXPECT_NE(contents.error.find(c.why), std::string::npos) << contents.error;
        EXPECT_NE(contents.error.find(c.file.filename().string()), std::string::npos) << contents.error;
        EXPECT_EQ(ReadProfileInt(c.file, "OTHER", "Ver", 4), 4);
        std::string error;
        EXPECT_FALSE(WriteProfileString(c.file, "OTHER", "Ver", "1", &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(zero));
    EXPECT_EQ(std::filesystem::file_size(large), kProfileFileLimit + 16);

    // A file of exactly the bound is still a settings file.
    std::filesystem::resize_file(large, kProfileFileLimit);
    EXPECT_EQ(ReadProfileFile(large).state, OwnFileState::Read);
    EXPECT_EQ(ReadProfileInt(large, "OTHER", "Ver", 4), 5);
}

TEST(ProfileFile, WriteIntoAMissingFolderFails) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(WriteProfileString(folder / "no-such-folder" / "setting.ini", "A", "x", "1", &error));
    EXPECT_FALSE(error.empty());
}

TEST(ProfileFile, LineBreaksAndZeroBytesAreRefused) {
    TempFolder folder;
    const std::filesystem::path file = folder / "setting.ini";
    WriteBytes(file, "[A]\r\nx=1\r\n");
    const std::string zero(1, '\0');
    const std::string refused[][3] = {
        {"A", "x", "1\r\n[B]\r\ny=2"}, {"A", "x\n", "1"}, {"A]\n[B", "x", "1"}, {"A", "x", "a" + zero + "b"}};
    for (const auto& write : refused) {
        SCOPED_TRACE(testing::PrintToString(write[0] + "|" + write[1] + "|" + write[2]));
        std::string error;
        EXPECT_FALSE(WriteProfileString(file, write[0], write[1], write[2], &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(ReadBytes(file), "[A]\r\nx=1\r\n");
}

TEST(ProfileFile, SettingsFileWithInvalidBytesStillReadsAndWrites) {
    TempFolder folder;
    const std::filesystem::path file = folder / "setting.ini";
    // Bytes that are no text, a zero byte, a lone lead byte, a key without a name, and "[" followed
    // by BA 5D, one GBK character whose second byte is "]", so that line opens no section.
    const std::string junk = std::string("\xFF\xFE\x00\x81\r\n=\r\n[\xBA]\r\n", 14);
    WriteBytes(file, "[OTHER]\r\n" + junk + "Ver=20160710\r\n");
    EXPECT_EQ(ReadProfileInt(file, "OTHER", "Ver", 0), 20160710);
    ASSERT_TRUE(WriteProfileString(file, "OTHER", "Ver", "7"));
    EXPECT_EQ(ReadBytes(file), "[OTHER]\r\n" + junk + "Ver=7\r\n");
}

// Each write is one read-change-write of the whole file; without one lock around it, writes of
// different keys from different threads would drop each other's keys.
TEST(ProfileFile, WritesFromManyThreadsAllLand) {
    TempFolder folder;
    const std::filesystem::path file = folder / "setting.ini";
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &file] {
            for (int i = 0; i < 25; ++i) {
                WriteProfileString(file, "T" + std::to_string(t), "K" + std::to_string(i), std::to_string(t * 100 + i));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) {
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(ReadProfileInt(file, "T" + std::to_string(t), "K" + std::to_string(i), -1), t * 100 + i);
        }
    }
}

}  // namespace
}  // namespace platform
