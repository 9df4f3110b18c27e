#include "base/md5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/temp_folder.h"

namespace {

TEST(Md5, TestSuiteOfTheStandardInUpperCase) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(GetMD5String(c.message), c.digest);
    }
}

// Padding changes at 55, 56 and 64 bytes; feeding the message in odd pieces must not matter.
TEST(Md5, PiecesAndBlockEdgesGiveTheSameDigest) {
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        SCOPED_TRACE(length);
        std::string message;
        for (std::size_t i = 0; i < length; ++i) message += static_cast<char>('a' + i * 7 % 26);
        MD5_CTX context;
        for (std::size_t at = 0; at < length; at += 13)
            MD5Update(context, message.data() + at, std::min<std::size_t>(13, length - at));
        unsigned char digest[16];
        MD5Final(digest, context);
        char text[33];
        for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02X", digest[i]);
        EXPECT_EQ(text, GetMD5String(message));
        // The context is cleared and starts a new message.
        MD5Update(context, "abc", 3);
        MD5Final(digest, context);
        EXPECT_EQ(digest[0], 0x90);
    }
}

int OpenFileCount() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

TEST(Md5, FileDigestReadsFromThePositionToTheEndAndCloses) {
    TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 1025; ++i) bytes += static_cast<char>(i * 31);
    WriteBytes(folder / "book.pgn", bytes);

    const int before = OpenFileCount();
    EXPECT_EQ(GetFileMD5(std::fopen((folder / "book.pgn").c_str(), "rb")), GetMD5String(bytes));
    EXPECT_EQ(OpenFileCount(), before);

    std::FILE* file = std::fopen((folder / "book.pgn").c_str(), "rb");
    ASSERT_EQ(std::fseek(file, 3, SEEK_SET), 0);
    EXPECT_EQ(GetFileMD5(file), GetMD5String(bytes.substr(3)));

    WriteBytes(folder / "rfc.txt", "message digest");
    EXPECT_EQ(GetFileMD5(std::fopen((folder / "rfc.txt").c_str(), "rb")), "F96B697D7CB7938D525A2F31AAF161D0");
}

TEST(Md5, UnreadableFileGivesNoDigest) {
    EXPECT_EQ(GetFileMD5(nullptr), "");
    TempFolder folder;
    const int before = OpenFileCount();
    std::FILE* directory = std::fopen(folder.path().c_str(), "rb");  // opens, but every read fails
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(GetFileMD5(directory), "");
    EXPECT_EQ(OpenFileCount(), before);
}

}  // namespace
