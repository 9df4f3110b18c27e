// Lossy conversion of long texts full of bad bytes (a broken comment in a book, a tag of
// garbage in a record) is one pass: the memory it takes grows with the text, not with the text
// times its bad bytes. This program counts what the calling thread allocates to check it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "platform/codepage.h"

namespace {
thread_local bool g_counting = false;
thread_local std::size_t g_allocated = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting) g_allocated += size;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
// The replaced operator new allocates with malloc, so free is the matching release; GCC cannot
// see that through the replacement and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace platform {
namespace {

std::size_t AllocatedBy(const std::function<void()>& work) {
    g_allocated = 0;
    g_counting = true;
    work();
    g_counting = false;
    return g_allocated;
}

std::string Repeat(const std::string& piece, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    return text;
}

TEST(CodePageLossy, LongBadTextsConvertInOnePass) {
    constexpr std::size_t kBytes = 64 * 1024;
    struct Case {
        const char* name;
        Encoding from, to;
        std::string piece;     // repeated to kBytes
        std::string expected;  // what each piece becomes
    };
    const Case cases[] = {
        {"GBK, every byte bad", Encoding::Gbk, Encoding::Utf8, "\xFF", "?"},
        {"GBK, a character and a bad byte", Encoding::Gbk, Encoding::Utf8, "\xBA\xEC\x80", "\xE7\xBA\xA2?"},
        {"GBK, lead bytes without a trail", Encoding::Gbk, Encoding::Utf8, "\xBA ", "? "},
        {"UTF-8, cut characters", Encoding::Utf8, Encoding::Gbk, "\xE7\xBA", "??"},
        {"Big5, bad bytes", Encoding::Big5, Encoding::Utf8,
         "\xFF"
         "a",
         "?a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Repeat(c.piece, kBytes);
        std::string converted;
        ConvertLossy(c.from, c.to, c.piece, "?");  // the thread's converter is made outside the count
        const std::size_t allocated = AllocatedBy([&] { converted = ConvertLossy(c.from, c.to, text, "?"); });
        EXPECT_EQ(converted, Repeat(c.expected, text.size() / c.piece.size() * c.expected.size()));
        EXPECT_LT(allocated, 8 * text.size()) << "bytes allocated for a text of " << text.size();
    }
}

// A text of 2 MB of bad bytes, as a broken book comment or record tag may hold.
TEST(CodePageLossy, TwoMegabytesOfBadBytes) {
    const std::string text(2 << 20, '\x80');
    const std::string converted = ConvertLossy(Encoding::Gbk, Encoding::Utf8, text, "\xEF\xBF\xBD");
    EXPECT_EQ(converted.size(), text.size() * 3);
    EXPECT_EQ(converted.substr(converted.size() - 3), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace platform
