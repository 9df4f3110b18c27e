// The binary book's record: the key text's reading, the packing of the row's values and the
// byte layout engines read.
#include "vyn/app/bin_book_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace vyn {
namespace {

TEST(HexTextToUInt64, ReadsKeysAsTheBooksWereAlwaysRead) {
    struct Case {
        const char* text;
        uint64_t value;
    };
    for (const Case& c : {
             Case{"0123456789ABCDEF", 0x0123456789ABCDEFull},
             Case{"FF", 0xFF},
             Case{"FEDCBA98765432101234", 0xFEDCBA9876543210ull},  // only 16 characters count
             Case{"", 0xFFFFFFFFFFFFFFD0ull},                      // the terminator is taken
             Case{"ab", 42 * 16 + 43},                             // lower case is not hexadecimal
             Case{"0", 0},
             Case{"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
             Case{"\xC0"
                  "1",
                  0x891},  // a byte above 127 counts by its code: 192 - 55
             Case{"1\xFF", 16 + 200},
         })
        EXPECT_EQ(HexTextToUInt64(c.text), c.value) << c.text;
}

TEST(BinBookRecord, PacksTheRowsValues) {
    struct Case {
        BookRowValues row;
        uint16_t move, flags;
        int32_t total;
    };
    for (const Case& c : {
             Case{{"1", 70000, 0, 10, 5, 3, 1, 0}, 4464, 0x0000, 18},  // move keeps its low 16 bits
             Case{{"1", 1, 0, 0, 0, 0, 0, 0}, 1, 0x0001, 0},           // enable 0: disabled
             Case{{"1", 1, 0, 0, 0, 0, 7, 0x8001}, 1, 0x0002, 0},      // flag keeps 15 bits
             Case{{"1", 1, 0, 0, 0, 0, 0, 0x8001}, 1, 0x0003, 0}, Case{{"1", 1, 0, 0, 0, 0, 1, -1}, 1, 0xFFFE, 0},
             Case{{"1", 1, 0, INT_MAX, 1, 0, 1, 0}, 1, 0, INT_MIN},  // the total wraps
         }) {
        const BinBookRecord record = MakeBinBookRecord(c.row);
        EXPECT_EQ(record.Move, c.move);
        EXPECT_EQ(record.Flags, c.flags);
        EXPECT_EQ(record.Total, c.total);
        EXPECT_EQ(record.Win, c.row.Win);
        EXPECT_EQ(record.Lost, c.row.Lost);
        EXPECT_EQ(record.Score, c.row.Score);
    }
}

TEST(BinBookRecord, IsTwentyEightLittleEndianBytes) {
    BinBookRecord record;
    record.Key = 0x0123456789ABCDEFull;
    record.Move = 0x2233;
    record.Flags = 0x0003;
    record.Total = 18;
    record.Win = 10;
    record.Lost = -3;
    record.Score = 0x01020304;
    const auto bytes = PackBinBookRecord(record);
    const std::vector<uint8_t> expected = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01,  // key
                                           0x33, 0x22, 0x03, 0x00,                          // move, flags
                                           18,   0,    0,    0,    10,   0,    0,    0,     // total, win
                                           0xFD, 0xFF, 0xFF, 0xFF, 4,    3,    2,    1};    // lost, score
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);
}

}  // namespace
}  // namespace vyn
