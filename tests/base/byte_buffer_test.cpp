#include "base/byte_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Front(const CByteBuffer& buffer, std::size_t n) {
    std::string bytes(n, '\0');
    bytes.resize(buffer.Peek(bytes.data(), n));
    return bytes;
}

TEST(ByteBuffer, PeekCopiesWithoutRemoving) {
    CByteBuffer buffer(4096);
    buffer.Append("abcd", 4);
    char destination[10] = {};
    EXPECT_EQ(buffer.Peek(destination, 10), 4u);
    EXPECT_EQ(std::string(destination, 4), "abcd");
    EXPECT_EQ(buffer.Length(), 4u);
    EXPECT_EQ(Front(buffer, 2), "ab");
}

TEST(ByteBuffer, ConsumeRemovesFromTheFront) {
    struct Case {
        std::size_t consume;
        std::size_t removed;
        std::string left;
    };
    const Case cases[] = {{0, 0, "abcd"}, {1, 1, "bcd"}, {3, 3, "d"}, {4, 4, ""}, {9, 4, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.consume);
        CByteBuffer buffer(4096);
        buffer.Append("abcd", 4);
        EXPECT_EQ(buffer.Consume(c.consume), c.removed);
        EXPECT_EQ(Front(buffer, 10), c.left);
        EXPECT_EQ(buffer.Capacity(), 4096u);  // never shrinks
    }
}

TEST(ByteBuffer, GrowsByExactlyWhatIsNeeded) {
    CByteBuffer buffer(4096);
    const std::string full(4096, 'x');
    buffer.Append(full.data(), full.size());
    EXPECT_EQ(buffer.Capacity(), 4096u);
    buffer.Append("abc", 3);
    EXPECT_EQ(buffer.Capacity(), 4099u);
    EXPECT_EQ(buffer.Length(), 4099u);
    EXPECT_EQ(buffer.Consume(4096), 4096u);
    EXPECT_EQ(Front(buffer, 10), "abc");
}

TEST(ByteBuffer, LinesArrivingInPiecesComeOutWhole) {
    CByteBuffer buffer(8);
    std::string taken;
    for (const std::string piece : {"info de", "pth 1\r\nbest", "move h2e2\r\n"}) {
        buffer.Append(piece.data(), piece.size());
        std::string pending = Front(buffer, buffer.Length());
        for (std::size_t end; (end = pending.find("\r\n")) != std::string::npos;
             pending = Front(buffer, buffer.Length())) {
            taken += pending.substr(0, end) + "|";
            buffer.Consume(end + 2);
        }
    }
    EXPECT_EQ(taken, "info depth 1|bestmove h2e2|");
    EXPECT_EQ(buffer.Length(), 0u);
}

}  // namespace
