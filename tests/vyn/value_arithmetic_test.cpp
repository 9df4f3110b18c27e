#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine_error_matchers.h"
#include "vyn/engine/values/variant.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace value_arithmetic_cases {

using testing::RaisedBy;
using Op = TVDBVariant::Operation;

// Fills a value of one type; a value left untouched is NULL of bftUnknown.
using Maker = std::function<void(TVDBVariant&)>;

Maker Null(TVDBBaseFieldType type) {
    return [type](TVDBVariant& v) { v.Clear(type); };
}
Maker S8(int8_t x) {
    return [x](TVDBVariant& v) { v.SetDataAsSignedInt8(x); };
}
Maker S16(int16_t x) {
    return [x](TVDBVariant& v) { v.SetDataAsSignedInt16(x); };
}
Maker S32(int32_t x) {
    return [x](TVDBVariant& v) { v.SetDataAsSignedInt32(x); };
}
Maker S64(int64_t x) {
    return [x](TVDBVariant& v) { v.SetDataAsSignedInt64(x); };
}
Maker U8(uint8_t x) {
    return [x](TVDBVariant& v) { v.SetDataAsUnsignedInt8(x); };
}
Maker U16(uint16_t x) {
    return [x](TVDBVariant& v) { v.SetDataAsUnsignedInt16(x); };
}
Maker U32(uint32_t x) {
    return [x](TVDBVariant& v) { v.SetDataAsUnsignedInt32(x); };
}
Maker Sgl(float x) {
    return [x](TVDBVariant& v) { v.SetDataAsSingle(x); };
}
Maker Dbl(double x) {
    return [x](TVDBVariant& v) { v.SetDataAsDouble(x); };
}
Maker Ext(long double x) {
    return [x](TVDBVariant& v) { v.SetDataAsExtended(x); };
}
Maker Cur(double x) {
    return [x](TVDBVariant& v) { v.SetDataAsCurrency(x); };
}
Maker Txt(const std::string& x) {
    return [x](TVDBVariant& v) { v.SetDataAsString(x); };
}
Maker Wide(const std::u16string& x) {
    return [x](TVDBVariant& v) { v.SetDataAsWideString(x); };
}
Maker Day(int32_t x) {
    return [x](TVDBVariant& v) { v.SetDataAsVDBDate(x); };
}
Maker Ms(int32_t x) {
    return [x](TVDBVariant& v) { v.SetDataAsVDBTime(x); };
}
Maker Stamp(int32_t date, int32_t time) {
    return [=](TVDBVariant& v) { v.SetDataAsVDBDateTime({date, time}); };
}
Maker Bool(bool x) {
    return [x](TVDBVariant& v) { v.SetDataAsBoolean(x); };
}
Maker Blob(const std::string& bytes) {
    return [bytes](TVDBVariant& v) { v.SetData(bytes.data(), static_cast<int32_t>(bytes.size()), bftBlob, true); };
}

// The result is checked as its type and its text (which the casts give every type).
struct Expected {
    TVDBBaseFieldType type;
    bool null = false;
    std::string text;
};
Expected Is(TVDBBaseFieldType type, const std::string& text) { return {type, false, text}; }
Expected IsNull(TVDBBaseFieldType type) { return {type, true, ""}; }

struct Row {
    const char* name;
    Maker left;
    Op op;
    Maker right;
    Expected result;
    int error = 0;
};

void Apply(TVDBVariant& left, Op op, const TVDBVariant& right) {
    switch (op) {
        case Op::Add:
            return left.Add(right);
        case Op::Sub:
            return left.Sub(right);
        case Op::Mul:
            return left.Mul(right);
        case Op::Div:
            return left.Division(right);
    }
}

void RunRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        TVDBVariant left, right;
        row.left(left);
        row.right(right);
        const int32_t rightSize = right.DataSize();
        auto raised = RaisedBy([&] { Apply(left, row.op, right); });
        if (row.error) {
            ASSERT_TRUE(raised) << row.name;
            EXPECT_EQ(raised->code, row.error) << row.name << ": " << raised->message;
            continue;
        }
        ASSERT_FALSE(raised) << row.name << ": " << raised->message;
        EXPECT_EQ(left.DataType(), row.result.type) << row.name;
        EXPECT_EQ(left.GetIsNull(), row.result.null) << row.name;
        // Dates and times are checked as their numbers (a date-time by its date part), not as
        // the locale's texts.
        if (!row.result.null) {
            EXPECT_EQ(left.IsDateTimeDataType() ? std::to_string(left.GetDataAsSignedInt64()) : left.GetDataAsString(),
                      row.result.text)
                << row.name;
        }
        EXPECT_EQ(right.DataSize(), rightSize) << row.name << ": the other value changed";
    }
}

TEST(ValueArithmetic, NullIsEmptyTextInConcatenationAndPropagatesInNumbers) {
    RunRows({
        {"NULL text + text", Null(bftVarchar), Op::Add, Txt("abc"), Is(bftVarchar, "abc")},
        {"text + NULL", Txt("abc"), Op::Add, Null(bftVarchar), Is(bftVarchar, "abc")},
        {"NULL text takes the other's type", Null(bftVarchar), Op::Add, S32(5), Is(bftSignedInt32, "5")},
        {"number + NULL", S32(5), Op::Add, Null(bftSignedInt32), IsNull(bftSignedInt32)},
        {"NULL number + number stays NULL", Null(bftSignedInt32), Op::Add, S32(5), IsNull(bftSignedInt32)},
        {"untyped NULL + number stays NULL", Null(bftUnknown), Op::Add, S32(5), IsNull(bftUnknown)},
        {"text - NULL", Txt("abc"), Op::Sub, Null(bftVarchar), IsNull(bftVarchar)},
        {"number * NULL", Dbl(2), Op::Mul, Null(bftDouble), IsNull(bftDouble)},
        {"NULL / number", Null(bftDouble), Op::Div, Dbl(2), IsNull(bftDouble)},
        {"NULL / 0 raises nothing", Null(bftSignedInt32), Op::Div, S32(0), IsNull(bftSignedInt32)},
    });
}

TEST(ValueArithmetic, OperandsMeetInTheirCommonType) {
    RunRows({
        {"text and integer concatenate", Txt("1"), Op::Add, S32(2), Is(bftVarchar, "12")},
        {"integer and text concatenate", S32(1), Op::Add, Txt("2"), Is(bftVarchar, "12")},
        {"wide text", Wide(u"ab"), Op::Add, Txt("c"), Is(bftWideVarchar, "abc")},
        {"S8 + U16 is unsigned 16", S8(-1), Op::Add, U16(2), Is(bftUnsignedInt16, "1")},
        {"U16 + S8 is signed 32", U16(2), Op::Add, S8(-3), Is(bftSignedInt32, "-1")},
        {"U32 + S32 is signed 64", U32(4000000000u), Op::Add, S32(1000000000), Is(bftSignedInt64, "5000000000")},
        {"integer + double", S32(1), Op::Add, Dbl(0.5), Is(bftDouble, "1.5")},
        {"double + currency is currency", Dbl(1.25), Op::Add, Cur(1), Is(bftCurrency, "2.25")},
        {"currency + double is double", Cur(1), Op::Add, Dbl(1.25), Is(bftDouble, "2.25")},
        {"date + integer days", Day(10), Op::Add, S32(5), Is(bftDate, "15")},
        {"integer is the date's side", S32(5), Op::Add, Day(10), Is(bftDate, "15")},
    });
}

TEST(ValueArithmetic, IntegersWrapAtTheirWidth) {
    RunRows({
        {"S8 100 + 100", S8(100), Op::Add, S8(100), Is(bftSignedInt8, "-56")},
        {"S16 max + 1", S16(32767), Op::Add, S16(1), Is(bftSignedInt16, "-32768")},
        {"S32 max + 1", S32(INT32_MAX), Op::Add, S32(1), Is(bftSignedInt32, "-2147483648")},
        {"S64 min - 1", S64(INT64_MIN), Op::Sub, S64(1), Is(bftSignedInt64, "9223372036854775807")},
        {"U8 below zero", U8(1), Op::Sub, U8(2), Is(bftUnsignedInt8, "255")},
        {"U32 below zero", U32(0), Op::Sub, U32(1), Is(bftUnsignedInt32, "4294967295")},
        {"U16 product", U16(65535), Op::Mul, U16(65535), Is(bftUnsignedInt16, "1")},
        {"S32 product", S32(65536), Op::Mul, S32(65536), Is(bftSignedInt32, "0")},
        {"S64 product", S64(INT64_MAX), Op::Mul, S64(2), Is(bftSignedInt64, "-2")},
        {"quotient toward zero", S32(-7), Op::Div, S32(2), Is(bftSignedInt32, "-3")},
        {"unsigned quotient", U32(4294967295u), Op::Div, U32(2), Is(bftUnsignedInt32, "2147483647")},
        {"S8 min / -1 wraps", S8(-128), Op::Div, S8(-1), Is(bftSignedInt8, "-128")},
        {"S32 min / -1", S32(INT32_MIN), Op::Div, S32(-1), {}, 30128},
        {"S64 min / -1", S64(INT64_MIN), Op::Div, S64(-1), {}, 30128},
        {"integer / 0", S32(7), Op::Div, S32(0), {}, 30128},
        {"U8 / 0", U8(7), Op::Div, U8(0), {}, 30128},
    });
}

TEST(ValueArithmetic, FloatsAndCurrency) {
    RunRows({
        {"double / 2", Dbl(7), Op::Div, Dbl(2), Is(bftDouble, "3.5")},
        {"single", Sgl(1.5f), Op::Mul, Sgl(2), Is(bftSingle, "3")},
        {"extended", Ext(1.0L), Op::Sub, Ext(0.25L), Is(bftExtended, "0.75")},
        {"currency quotient", Cur(10), Op::Div, Cur(4), Is(bftCurrency, "2.5")},
        {"double / 0", Dbl(1), Op::Div, Dbl(0), {}, 30128},
        {"0 / 0", Dbl(0), Op::Div, Dbl(0), {}, 30128},
        {"currency / 0", Cur(1), Op::Div, Cur(0), {}, 30128},
        {"single quotient overflows", Sgl(3e38f), Op::Div, Sgl(0.5f), {}, 30128},
        {"double quotient overflows", Dbl(1e308), Op::Div, Dbl(1e-10), {}, 30128},
        {"a sum may overflow to infinity", Dbl(1e308), Op::Add, Dbl(1e308), Is(bftDouble, "INF")},
    });
}

TEST(ValueArithmetic, NegativeZeroKeepsItsSign) {
    TVDBVariant quotient;
    quotient.SetDataAsDouble(0);
    TVDBVariant divisor;
    divisor.SetDataAsDouble(-5);
    quotient.Division(divisor);
    EXPECT_TRUE(std::signbit(quotient.GetDataAsDouble()));
    quotient.InvertValue();
    EXPECT_FALSE(std::signbit(quotient.GetDataAsDouble()));
    EXPECT_EQ(quotient.GetDataAsDouble(), 0.0);
}

TEST(ValueArithmetic, DatesTimesAndLogicals) {
    RunRows({
        {"day numbers add", Day(10), Op::Add, Day(5), Is(bftDate, "15")},
        {"date - date", Day(10), Op::Sub, Day(3), Is(bftDate, "7")},
        {"date / 0", Day(10), Op::Div, Day(0), {}, 30128},
        {"times stay outside one day", Ms(86000000), Op::Add, Ms(1000000), Is(bftTime, "87000000")},
        {"time quotient", Ms(7), Op::Div, Ms(2), Is(bftTime, "3")},
        {"stamp carries whole days", Stamp(10, 86000000), Op::Add, Stamp(0, 1000000), Is(bftDateTime, "11")},
        {"logical or", Bool(false), Op::Add, Bool(true), Is(bftLogical, "True")},
        {"logical - is or", Bool(true), Op::Sub, Bool(false), Is(bftLogical, "True")},
        {"logical * false", Bool(false), Op::Mul, Bool(false), Is(bftLogical, "False")},
        {"logical / is or", Bool(false), Op::Div, Bool(true), Is(bftLogical, "True")},
    });
}

TEST(ValueArithmetic, DateTimeCarryAndBorrow) {
    struct Case {
        const char* name;
        TVDBDateTime left;
        Op op;
        TVDBDateTime right;
        TVDBDateTime result;
    };
    const Case cases[] = {
        {"carry", {10, 86000000}, Op::Add, {0, 1000000}, {11, 600000}},
        {"borrow", {10, 1000}, Op::Sub, {0, 2000}, {9, 86399000}},
        {"borrow two days", {10, 0}, Op::Sub, {0, 86400001}, {8, 86399999}},
        {"exact day", {1, 43200000}, Op::Add, {0, 43200000}, {2, 0}},
        {"product carries", {2, 50000000}, Op::Mul, {3, 2}, {7, 13600000}},
        {"quotient", {10, 1000}, Op::Div, {3, 7}, {3, 142}},
    };
    for (const Case& c : cases) {
        TVDBVariant left, right;
        left.SetDataAsVDBDateTime(c.left);
        right.SetDataAsVDBDateTime(c.right);
        Apply(left, c.op, right);
        const TVDBDateTime got = left.GetDataAsVDBDateTime();
        EXPECT_EQ(got.Date, c.result.Date) << c.name;
        EXPECT_EQ(got.Time, c.result.Time) << c.name;
    }
    TVDBVariant left, right;
    left.SetDataAsVDBDateTime({10, 5});
    right.SetDataAsVDBDateTime({2, 0});
    auto raised = RaisedBy([&] { left.Division(right); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Division error: Division by zero - Native error: 30128");
}

TEST(ValueArithmetic, OperatorsWithoutMeaningRaise) {
    RunRows({
        {"text - text", Txt("a"), Op::Sub, Txt("b"), {}, 30125},
        {"text * text", Txt("a"), Op::Mul, Txt("b"), {}, 30126},
        {"wide / wide", Wide(u"a"), Op::Div, Wide(u"b"), {}, 30127},
        {"no common type", Bool(true), Op::Add, Day(3), {}, 30052},
        {"BLOBs have no common type", Blob("ab"), Op::Add, Blob("c"), {}, 30052},
        {"text that is no number", S32(3), Op::Sub, Txt("x"), {}, 30125},
    });
    TVDBVariant left, right;
    left.SetDataAsString("a");
    right.SetDataAsString("b");
    auto raised = RaisedBy([&] { left.Sub(right); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Not numeric argument in numeric operator '-' - Native error: 30125");
}

TEST(ValueArithmetic, InvertValue) {
    struct Case {
        const char* name;
        Maker value;
        std::string result;
        int error = 0;
    };
    const Case cases[] = {
        {"S8", S8(5), "-5"},
        {"S8 min wraps", S8(-128), "-128"},
        {"S16 min wraps", S16(-32768), "-32768"},
        {"S32", S32(-7), "7"},
        {"S32 min overflows", S32(INT32_MIN), "", 30391},
        {"S64 min overflows", S64(INT64_MIN), "", 30391},
        {"S64", S64(INT64_MAX), "-9223372036854775807"},
        {"U8 modulo", U8(5), "251"},
        {"U16 modulo", U16(1), "65535"},
        {"U32 modulo", U32(1), "4294967295"},
        {"single", Sgl(2.5f), "-2.5"},
        {"double", Dbl(-1.25), "1.25"},
        {"extended", Ext(3.0L), "-3"},
        {"currency", Cur(2.5), "-2.5"},
        {"date", Day(3), "-3"},
        {"date min overflows", Day(INT32_MIN), "", 30391},
        {"logical", Bool(true), "False"},
        {"time", Ms(5), "", 30123},
        {"text", Txt("a"), "", 30123},
        {"stamp", Stamp(1, 1), "", 30123},
    };
    for (const Case& c : cases) {
        TVDBVariant v;
        c.value(v);
        const TVDBBaseFieldType type = v.DataType();
        auto raised = RaisedBy([&] { v.InvertValue(); });
        if (c.error) {
            ASSERT_TRUE(raised) << c.name;
            EXPECT_EQ(raised->code, c.error) << c.name;
            continue;
        }
        ASSERT_FALSE(raised) << c.name << ": " << raised->message;
        EXPECT_EQ(v.DataType(), type) << c.name;
        if (type == bftDate)
            EXPECT_EQ(v.GetDataAsVDBDate(), -3) << c.name;
        else
            EXPECT_EQ(v.GetDataAsString(), c.result) << c.name;
    }
    TVDBVariant time;
    time.SetDataAsVDBTime(5);
    auto raised = RaisedBy([&] { time.InvertValue(); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Cannot invert value with not numeric type 'TIME' - Native error: 30123");
    TVDBVariant null(bftSignedInt32);
    null.InvertValue();
    EXPECT_TRUE(null.GetIsNull());
}

}  // namespace value_arithmetic_cases
}  // namespace
}  // namespace vyn
