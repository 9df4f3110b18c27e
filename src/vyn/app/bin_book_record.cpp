#include "vyn/app/bin_book_record.h"

#include <type_traits>

namespace vyn {

namespace {

int64_t DigitValue(char c) {
    // The byte's code, 0-255: a GBK lead byte of a damaged key is a large digit, not a negative one.
    const int code = static_cast<unsigned char>(c);
    return code <= 64 ? code - 48 : code - 55;
}

template <typename T>
void PutLittleEndian(uint8_t* out, T value) {
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

uint64_t HexTextToUInt64(const char* text) {
    uint64_t value = static_cast<uint64_t>(DigitValue(text[0]));
    for (int taken = 1; taken < 16 && text[0] != 0 && text[taken] != 0; ++taken)
        value = value * 16 + static_cast<uint64_t>(DigitValue(text[taken]));
    return value;
}

BinBookRecord MakeBinBookRecord(const BookRowValues& row) {
    BinBookRecord record;
    record.Key = HexTextToUInt64(row.PKey);
    record.Move = static_cast<uint16_t>(row.Move);
    record.Flags = static_cast<uint16_t>(((static_cast<uint32_t>(row.Flag) & 0x7FFF) << 1) | (row.Enable == 0 ? 1 : 0));
    record.Total = static_cast<int32_t>(static_cast<uint32_t>(row.Win) + static_cast<uint32_t>(row.Draw) +
                                        static_cast<uint32_t>(row.Lost));
    record.Win = row.Win;
    record.Lost = row.Lost;
    record.Score = row.Score;
    return record;
}

std::array<uint8_t, kBinBookRecordSize> PackBinBookRecord(const BinBookRecord& record) {
    std::array<uint8_t, kBinBookRecordSize> bytes{};
    PutLittleEndian(bytes.data() + 0, record.Key);
    PutLittleEndian(bytes.data() + 8, record.Move);
    PutLittleEndian(bytes.data() + 10, record.Flags);
    PutLittleEndian(bytes.data() + 12, record.Total);
    PutLittleEndian(bytes.data() + 16, record.Win);
    PutLittleEndian(bytes.data() + 20, record.Lost);
    PutLittleEndian(bytes.data() + 24, record.Score);
    return bytes;
}

}  // namespace vyn
