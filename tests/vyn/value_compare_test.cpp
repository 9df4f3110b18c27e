#include "vyn/engine/values/value_compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine_error_matchers.h"
#include "vyn/engine/values/collation.h"
#include "vyn/engine/values/engine_dates.h"
#include "vyn/engine/values/variant.h"

namespace vyn {
namespace {

int OrderOfTexts(const char* a, const char* b, bool caseInsensitive = false, int32_t length = -1) {
    return CompareValueBuffersForOrder(a, b, bftVarchar, bftVarchar, false, false, length, caseInsensitive);
}

TEST(ValueComparison, NullsComeFirstAndEqualEachOther) {
    const int32_t x = 0;
    EXPECT_EQ(CompareValueBuffers(&x, &x, bftSignedInt32, bftSignedInt32, true, true, -1, false), cmprBothNull);
    EXPECT_EQ(CompareValueBuffers(&x, &x, bftSignedInt32, bftSignedInt32, true, false, -1, false), cmprLeftNull);
    EXPECT_EQ(CompareValueBuffers(&x, &x, bftSignedInt32, bftSignedInt32, false, true, -1, false), cmprRightNull);
    EXPECT_EQ(CompareValueBuffersForOrder(&x, &x, bftSignedInt32, bftSignedInt32, true, true, -1, false), 0);
    EXPECT_EQ(CompareValueBuffersForOrder(&x, "", bftSignedInt32, bftVarchar, true, false, -1, false), -1);
    // NULL flags decide before types are looked at.
    EXPECT_EQ(CompareValueBuffersForOrder(&x, &x, bftBlob, bftLogical, false, true, -1, false), 1);
}

TEST(ValueComparison, TextsCompareInTheLocalesStringSort) {
    EXPECT_NE(OrderOfTexts("a", "A"), 0);
    EXPECT_EQ(OrderOfTexts("a", "A", true), 0);
    EXPECT_LT(OrderOfTexts("a", "B"), 0);         // not byte order: 'B' is 0x42, 'a' 0x61
    EXPECT_LT(OrderOfTexts("a", "A"), 0);         // small letters first
    EXPECT_LT(OrderOfTexts("9", "a"), 0);         // digits before letters
    EXPECT_LT(OrderOfTexts("-", "1"), 0);         // punctuation before digits
    EXPECT_LT(OrderOfTexts("co-op", "coat"), 0);  // the hyphen counts: string sort, not word sort
    EXPECT_EQ(OrderOfTexts("ABC", "AB", false, 2), 0);
    EXPECT_GT(OrderOfTexts("ABC", "AB"), 0);
    EXPECT_LT(OrderOfTexts("10", "9"), 0);
    const char16_t a[] = u"\u4E2D", b[] = u"\u4E2E";
    EXPECT_LT(CompareValueBuffersForOrder(a, b, bftWideVarchar, bftWideVarchar, false, false, -1, false), 0);
}

TEST(ValueComparison, MixedTypesMeetInTheirCommonType) {
    const int32_t nine = 9;
    // Text against integer compares text: "10" sorts before "9".
    EXPECT_LT(CompareValueBuffersForOrder("10", &nine, bftVarchar, bftSignedInt32, false, false, -1, false), 0);
    const int32_t jan2 = 737426;
    EXPECT_EQ(CompareValueBuffersForOrder("2020-01-02", &jan2, bftVarchar, bftDate, false, false, -1, false), 0);
    EXPECT_LT(CompareValueBuffersForOrder("2019-12-31", &jan2, bftVarchar, bftDate, false, false, -1, false), 0);
    const int8_t minusOne = -1;
    const uint16_t big = 65535;
    // The asymmetric cells decide: a signed byte first meets an unsigned word in the word (-1 becomes
    // 65535), the other way round both meet in a 32-bit signed integer.
    EXPECT_EQ(CompareValueBuffersForOrder(&minusOne, &big, bftSignedInt8, bftUnsignedInt16, false, false, -1, false),
              0);
    EXPECT_GT(CompareValueBuffersForOrder(&big, &minusOne, bftUnsignedInt16, bftSignedInt8, false, false, -1, false),
              0);
    const TVDBDateTime early{5, 10}, late{5, 11};
    EXPECT_LT(CompareValueBuffersForOrder(&early, &late, bftDateTime, bftDateTime, false, false, -1, false), 0);
    const uint16_t t1 = 1, t2 = 0xFFFF, f = 0;
    EXPECT_EQ(CompareValueBuffersForOrder(&t1, &t2, bftLogical, bftLogical, false, false, -1, false), 0);
    EXPECT_LT(CompareValueBuffersForOrder(&f, &t1, bftLogical, bftLogical, false, false, -1, false), 0);
    const double nan = std::numeric_limits<double>::quiet_NaN(), one = 1;
    EXPECT_EQ(CompareValueBuffersForOrder(&nan, &one, bftDouble, bftDouble, false, false, -1, false), 0);
}

TEST(ValueComparison, Errors) {
    const uint16_t flag = 1;
    const int32_t date = 1;
    const char memo[] = "abc";
    testing::ExpectErrors({
        {"logical with date", [&] { CompareValueBuffers(&flag, &date, bftLogical, bftDate, false, false, -1, false); },
         30044, "Cannot compare Incompatible DataTypes: 'LOGICAL' and 'DATE' - Native error: 30044"},
        {"two BLOBs", [&] { CompareValueBuffers(memo, memo, bftBlob, bftBlob, false, false, -1, false); }, 30047,
         "Unknown DataType: 'BLOB' - Native error: 30047"},
        {"two memos", [&] { CompareValueBuffers(memo, memo, bftClob, bftClob, false, false, -1, false); }, 30052,
         "Cannot cast from 'MEMO' to 'CHAR' - Native error: 30052"},
        {"not NULL without bytes",
         [&] { CompareValueBuffers(nullptr, &date, bftSignedInt32, bftSignedInt32, false, false, -1, false); }, 30140,
         "Value is Null - Native error: 30140"},
    });
}

TEST(ValueComparison, CommonTypesIncludingTheAsymmetricCells) {
    struct Cell {
        TVDBBaseFieldType a, b;
        bool preferDateTime;
        TVDBBaseFieldType common;
    };
    const std::vector<Cell> cells = {
        {bftSignedInt8, bftUnsignedInt16, false, bftUnsignedInt16},
        {bftUnsignedInt16, bftSignedInt8, false, bftSignedInt32},
        {bftSignedInt16, bftUnsignedInt32, false, bftUnsignedInt32},
        {bftUnsignedInt32, bftSignedInt16, false, bftSignedInt64},
        {bftDouble, bftCurrency, false, bftCurrency},
        {bftCurrency, bftDouble, false, bftDouble},
        {bftSingle, bftCurrency, false, bftCurrency},
        {bftCurrency, bftSingle, false, bftSingle},
        {bftWideChar, bftVarchar, false, bftWideChar},
        {bftVarchar, bftWideChar, false, bftWideChar},
        {bftClob, bftClob, false, bftChar},
        {bftWideClob, bftVarchar, false, bftWideVarchar},
        {bftVarchar, bftDate, false, bftVarchar},
        {bftVarchar, bftDate, true, bftDate},
        {bftTime, bftWideChar, true, bftTime},
        {bftDate, bftTime, false, bftDateTime},
        {bftLogical, bftDate, false, bftUnknown},
        {bftLogical, bftSignedInt16, false, bftSignedInt16},
        {bftCurrency, bftLogical, false, bftUnknown},
        {bftBytes, bftBytes, false, bftUnknown},
        {bftBlob, bftVarchar, false, bftUnknown},
        {bftSignedInt32, bftUnsignedInt32, false, bftSignedInt64},
        {bftUnsignedInt8, bftSignedInt8, false, bftSignedInt16},
    };
    for (const auto& c : cells)
        EXPECT_EQ(GetCommonDataType(c.a, c.b, c.preferDateTime), c.common)
            << BftToStr(c.a) << " with " << BftToStr(c.b) << (c.preferDateTime ? " preferring dates" : "");
    EXPECT_EQ(GetCommonDataType(aftAutoInc, aftSmallint, false), aftAutoInc);
    EXPECT_EQ(GetCommonDataType(aftByte, aftShortint, false), aftSmallint);
}

TEST(ValueComparison, VariantsCompareWithAndWithoutNullResults) {
    TVDBVariant abc, ab, null(bftVarchar);
    abc.SetDataAsString("ABC");
    ab.SetDataAsString("AB");
    EXPECT_EQ(CompareVariants(abc, ab, false, false, true), cmprEqual);
    EXPECT_EQ(CompareVariants(abc, ab, false, false, false), cmprGreater);
    EXPECT_EQ(CompareVariants(null, ab, true, false, false), cmprLeftNull);
    EXPECT_EQ(CompareVariants(null, ab, false, false, false), cmprLower);
    EXPECT_EQ(CompareVariants(null, null, false, false, false), cmprEqual);
}

TEST(Collation, CaseTablesAndRanks) {
    EXPECT_EQ(ToUpperChars()['a'], 'A');
    EXPECT_EQ(ToLowerChars()['Q'], 'q');
    EXPECT_EQ(ToUpperChars()[0xD6], 0xD6);
    char text[] = "Mixed Case 12";
    ToUpperCase(text);
    EXPECT_STREQ(text, "MIXED CASE 12");
    ToLowerCase(nullptr);
    EXPECT_LT(OrderedChars()['a'], OrderedChars()['B']);
    EXPECT_LT(OrderedChars()['a'], OrderedChars()['A']);
    EXPECT_LT(OrderedChars()['1'], OrderedChars()['a']);
    EXPECT_EQ(WideUpperCase(u"abc\u00E9"), u"ABC\u00C9");
    EXPECT_TRUE(SameName("idx_OPEN", "IDX_open"));
    EXPECT_FALSE(SameName("pkey", "pkey2"));
}

}  // namespace
}  // namespace vyn
