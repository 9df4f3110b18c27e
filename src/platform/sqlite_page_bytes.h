#pragma once
// The two number forms of SQLite's pages, read from a page in memory.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::sqlite_page {

// The type byte of a table's leaf page.
constexpr unsigned char kLeafTable = 0x0D;

// `count` bytes (at most four), most significant first.
inline std::uint32_t BigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// A varint at `at` (groups of seven bits, most significant first, the ninth byte whole); moves
// `at` past it. Nothing when it runs past `end`.
inline std::optional<std::uint64_t> Varint(const unsigned char* page, std::size_t& at, std::size_t end) {
    // Serial types and small sizes take one byte.
    if (at < end && page[at] < 0x80) return page[at++];
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i, ++at) {
        if (at >= end) return std::nullopt;
        if (i == 8) {
            ++at;
            return value << 8 | page[at - 1];
        }
        value = value << 7 | (page[at] & 0x7F);
        if (!(page[at] & 0x80)) {
            ++at;
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace platform::sqlite_page
