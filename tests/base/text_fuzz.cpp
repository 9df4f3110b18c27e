// Random bytes through every text parser and converter of this layer, under the sanitizers:
// whatever the bytes, nothing may read or write out of bounds, and the promised shapes hold.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "base/text_encoding.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/profile_text.h"

namespace {

// Bytes biased towards the ones the parsers care about.
std::string RandomBytes(std::mt19937& random, std::size_t maxLength) {
    static const char kInteresting[] = "[]=;\r\n \t\"'\x81\xA1\xB0\xBA\xFE\xFF\x30\x39\x5D\x80";
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(length(random), '\0');
    for (char& c : bytes) {
        const int pick = byte(random);
        c = pick < 128 ? kInteresting[pick % (sizeof kInteresting - 1)] : static_cast<char>(byte(random));
    }
    return bytes;
}

TEST(TextFuzz, ProfileTextSurvivesAnyBytes) {
    std::mt19937 random(20160710);
    for (int round = 0; round < 3000; ++round) {
        platform::ProfileText text(RandomBytes(random, 200));
        const std::string section = RandomBytes(random, 6);
        const std::string key = RandomBytes(random, 6);
        text.Find(section, key);
        platform::ParseProfileInt(RandomBytes(random, 12), 0);
        // A written ASCII key always reads back.
        text.Set("S", "k", "v1");
        ASSERT_EQ(text.Find("s", "K"), "v1") << testing::PrintToString(text.Bytes());
    }
}

TEST(TextFuzz, ConversionsSurviveAnyBytes) {
    std::mt19937 random(936);
    const int codePages[] = {kCodePageGbk, kCodePageBig5, kCodePageUtf8};
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = RandomBytes(random, 400);
        for (int from : codePages) {
            for (int to : codePages) {
                int length = -1;
                const std::string converted = ConvertCodePage(bytes, from, to, &length);
                ASSERT_TRUE(length == 0 || length == static_cast<int>(converted.size()) + 1);
            }
        }
        // A name that reaches the system comes back as the same GBK text.
        if (const auto path = platform::ToOsPath(bytes)) {
            ASSERT_EQ(platform::FromOsPath(*path), bytes);
        }
        std::string big5 = bytes;
        Big5ToGbk(big5);
        ASSERT_LE(platform::GbkPrefixLength(bytes, 100), 100u);
        platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, bytes, "?");
    }
}

}  // namespace
