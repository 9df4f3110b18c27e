// The engines' binary opening book: a bare run of 28-byte little-endian records, one per book
// row, with no header, trailer or padding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vyn {

struct BinBookRecord {
    uint64_t Key = 0;
    uint16_t Move = 0;
    // Bit 0 set: the move is disabled; bits 1 to 15: the row's flag.
    uint16_t Flags = 0;
    int32_t Total = 0;
    int32_t Win = 0;
    int32_t Lost = 0;
    int32_t Score = 0;
};

constexpr std::size_t kBinBookRecordSize = 28;

// One book row as the table holds it.
struct BookRowValues {
    const char* PKey = "";
    int32_t Move = 0, Score = 0, Win = 0, Draw = 0, Lost = 0, Enable = 0, Flag = 0;
};

// The key text read as hexadecimal without any checking, as the engines' books were always
// made: at most 16 characters; digits above '@' count from 'A' as 10, so lower-case letters give
// 42 to 47; the first character is taken even when it is the terminator (an empty key gives
// 0xFFFFFFFFFFFFFFD0).
uint64_t HexTextToUInt64(const char* text);
BinBookRecord MakeBinBookRecord(const BookRowValues& row);
std::array<uint8_t, kBinBookRecordSize> PackBinBookRecord(const BinBookRecord& record);

}  // namespace vyn
