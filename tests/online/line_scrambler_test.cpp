// The platform's line form, against bytes worked out apart from the program for the tests' table.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/gbk_text.h"
#include "fake_platform_server.h"
#include "online/client_data.h"
#include "online/line_scrambler.h"

namespace online_test {
namespace {

struct ScrambleCase {
    const char* what;
    std::string line;
    online::ScrambleKey key;
    std::string wire;
};

TEST(LineScrambler, WireBytesForATableOfLinesAndKeys) {
    const ScrambleCase cases[] = {
        {"key sum a multiple of 10 uses row 1",
         "myver 193",
         {0x41, 0x62, 0x43, 0x64},
         "\x25\x79\x3C\x65\x3A\x49\x7B\x52\x7B\r\n"},
        {"an empty line is CR LF", "", {0x41, 0x62, 0x43, 0x64}, "\r\n"},
        {"GBK bytes pass unchanged", Gbk("flyto 桃花岛"), {0x77, 0x78, 0x79, 0x7A}, Gbk("JAWtC 桃花岛\r\n")},
        {"a key byte outside the reference row is used as it is", "j 5", {0x20, 0x61, 0x62, 0x63}, "\x4A\x20\x35\r\n"},
        {"row 1 from a small key", "hi", {0x23, 0x23, 0x28, 0x28}, "\x42\x43\r\n"},
        {"a negative key sum still selects a row", "l 12", {0x90, 0x91, 0x41, 0x42}, "\x6C\x20\x48\x32\r\n"},
        {"slashes, backslashes and blanks pass",
         "a/b\\c ~~~ 0123456789",
         {0x21, 0x21, 0x21, 0x21},
         "\x4E\x2F\x4D\x5C\x4C\x20\x51\x51\x51\x20\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\r\n"},
        {"a change into a control character is not made", "yesihave", {0x7A, 0x7A, 0x7A, 0x7A}, "yesihave\r\n"},
    };
    const online::SubstitutionTable table = TestTable();
    for (const ScrambleCase& c : cases) {
        EXPECT_EQ(online::ScrambleLine(c.line, c.key, table), c.wire) << c.what;
        EXPECT_EQ(Descramble(c.wire.substr(0, c.wire.size() - 2), c.key, table), c.line) << c.what;
    }
}

TEST(LineScrambler, RowOfTheKey) {
    EXPECT_EQ(online::ScrambleRow({'A', 'b', 'C', 'd'}), 1);      // 330: remainder 0
    EXPECT_EQ(online::ScrambleRow({'w', 'x', 'y', 'z'}), 2);      // 482
    EXPECT_EQ(online::ScrambleRow({0x90, 0x91, 0x41, 0x42}), 8);  // -92
    EXPECT_EQ(online::ScrambleRow({0x80, 0x80, 0x80, 0x86}), 4);  // -506
}

TEST(LineScrambler, LinesLongerThan253BytesAreRefused) {
    const online::SubstitutionTable table = TestTable();
    EXPECT_EQ(online::ScrambleLine(std::string(253, 'a'), {1, 2, 3, 4}, table).size(), 255u);
    EXPECT_THROW(online::ScrambleLine(std::string(254, 'a'), {1, 2, 3, 4}, table), std::length_error);
}

TEST(ClientData, ReadsTheThirteenLines) {
    std::string error;
    const auto data = online::ParsePlatformClientData(TestClientDataText(), &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->ClientIdLine(), std::string(kTestClientId) + "\r\n");
    EXPECT_EQ(data->ClientIdLine().size(), 15u);
    EXPECT_EQ(data->gameServer, "127.0.0.1");
    EXPECT_EQ(data->matchServer, "127.0.0.1");
    EXPECT_EQ(std::string(data->table.rows[3].data()), std::string(TestTable().rows[3].data()));
}

TEST(ClientData, RefusesFilesOfAnotherShape) {
    const std::string good = TestClientDataText();
    const auto replaceLine = [&](int index, const std::string& with) {
        std::string text = good;
        std::size_t start = 0;
        for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
        const std::size_t end = text.find('\n', start);
        return text.replace(start, end - start, with);
    };
    const std::string broken[] = {
        "",
        good.substr(0, good.rfind('\n', good.size() - 2) + 1),  // twelve lines
        replaceLine(0, "TOO-SHORT"),
        replaceLine(1, ""),
        replaceLine(5, std::string(88, 'x')),
        replaceLine(12, std::string(88, 'x') + "\t"),
    };
    for (const std::string& text : broken) {
        std::string error;
        EXPECT_FALSE(online::ParsePlatformClientData(text, &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(online::LoadPlatformClientData("/nonexistent/ytclient.dat", &error));
}

}  // namespace
}  // namespace online_test
