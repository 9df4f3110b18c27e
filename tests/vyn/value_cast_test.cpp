#include "vyn/engine/values/value_cast.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "engine_error_matchers.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/values/engine_dates.h"
#include "vyn/engine/values/text_formats.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace value_cast_cases {

using Bytes = std::vector<uint8_t>;

template <typename T>
Bytes Of(T v) {
    Bytes b(sizeof(T));
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}
Bytes Text(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}
Bytes Wide(const std::u16string& s) {
    Bytes b((s.size() + 1) * 2, 0);
    std::memcpy(b.data(), s.data(), s.size() * 2);
    return b;
}
Bytes Extended(long double v) {
    Bytes b(10);
    std::memcpy(b.data(), &v, 10);
    return b;
}
Bytes Logical(bool v) { return Of<uint16_t>(v ? 0xFFFF : 0); }
Bytes DateTime(int32_t d, int32_t t) { return Of(TVDBDateTime{d, t}); }
constexpr int32_t kJan2_2020 = 737426;  // engine date of 2 January 2020

struct Outcome {
    Bytes bytes;
    int code = 0;
};

Outcome Cast(const Bytes& source, TVDBBaseFieldType from, TVDBBaseFieldType to, int32_t sourceSize = -1) {
    Outcome o;
    auto raised = testing::RaisedBy([&] {
        int32_t size = 0;
        void* out = CastToNewBuffer(source.data(), sourceSize, from, size, to);
        o.bytes.assign(static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + size);
        MemoryManager.FreeMem(out);
    });
    if (raised) o.code = raised->code;
    return o;
}

struct Row {
    const char* name;
    Bytes source;
    TVDBBaseFieldType from, to;
    Bytes expected;  // when code is 0
    int code = 0;
    int32_t sourceSize = -1;
};

void RunRows(const std::vector<Row>& rows) {
    for (const auto& r : rows) {
        Outcome o = Cast(r.source, r.from, r.to, r.sourceSize);
        EXPECT_EQ(o.code, r.code) << r.name;
        if (r.code == 0) {
            EXPECT_EQ(o.bytes, r.expected) << r.name;
        }
    }
}

TEST(ValueCasts, TextSources) {
    RunRows({
        {"text to text", Text("abc"), bftVarchar, bftChar, Text("abc")},
        {"text to wide", Text("ab"), bftVarchar, bftWideVarchar, Wide(u"ab")},
        {"GBK text to wide", Text(Gbk("中")), bftChar, bftWideChar, Wide(u"\u4E2D")},
        {"integer text", Text("-35"), bftVarchar, bftSignedInt32, Of<int32_t>(-35)},
        {"low bits kept", Text("300"), bftVarchar, bftUnsignedInt8, Of<uint8_t>(44)},
        {"64-bit parse", Text("9000000000"), bftVarchar, bftSignedInt64, Of<int64_t>(9000000000)},
        {"32-bit parse overflows", Text("9000000000"), bftVarchar, bftSignedInt32, {}, 30051},
        {"not a number", Text("abc"), bftVarchar, bftSignedInt32, {}, 30051},
        {"hexadecimal", Text("$1F"), bftVarchar, bftSignedInt16, Of<int16_t>(31)},
        {"point whatever the locale", Text("3.5"), bftVarchar, bftDouble, Of(3.5)},
        {"single rounds", Text("0.1"), bftVarchar, bftSingle, Of(0.1f)},
        {"extended", Text("0.1"), bftVarchar, bftExtended, Extended(0.1L)},
        {"ISO date", Text("2020-01-02"), bftVarchar, bftDate, Of<int32_t>(kJan2_2020)},
        {"ISO date, slashes", Text("2020/01/02"), bftVarchar, bftDate, Of<int32_t>(kJan2_2020)},
        {"ISO time stamp to date", Text("2020-01-02 10:00:00"), bftVarchar, bftDate, Of<int32_t>(kJan2_2020)},
        {"ISO time stamp", Text("2020-01-02 10:00:00"), bftVarchar, bftDateTime, DateTime(kJan2_2020, 36000000)},
        {"ISO time", Text("12:30:15"), bftVarchar, bftTime, Of<int32_t>(45015000)},
        {"month 13", Text("2020-13-02"), bftVarchar, bftDate, {}, 30051},
        {"not a date", Text("yesterday"), bftVarchar, bftDate, {}, 30051},
        {"to BLOB keeps the terminator", Text("ab"), bftVarchar, bftBlob, Text("ab")},
        {"true", Text("true"), bftVarchar, bftLogical, Logical(true)},
        {"1", Text("1"), bftVarchar, bftLogical, Logical(true)},
        {"yes is false", Text("yes"), bftVarchar, bftLogical, Logical(false)},
        {"currency", Text("1.23456"), bftVarchar, bftCurrency, Of(1.2346)},
        {"wide to text", Wide(u"\u4E2D"), bftWideVarchar, bftVarchar, Text(Gbk("中"))},
        {"wide to integer", Wide(u"42"), bftWideChar, bftSignedInt32, Of<int32_t>(42)},
        {"wide to BLOB", Wide(u"a"), bftWideChar, bftBlob, Wide(u"a")},
    });
}

TEST(ValueCasts, NumberSources) {
    RunRows({
        {"integer to text", Of<int16_t>(-7), bftSignedInt16, bftVarchar, Text("-7")},
        {"large cardinal to text", Of<uint32_t>(3000000000u), bftUnsignedInt32, bftVarchar, Text("3000000000")},
        {"sign extended", Of<int8_t>(-1), bftSignedInt8, bftSignedInt32, Of<int32_t>(-1)},
        {"zero extended", Of<uint8_t>(255), bftUnsignedInt8, bftSignedInt32, Of<int32_t>(255)},
        {"cut to width", Of<int32_t>(70000), bftSignedInt32, bftSignedInt16, Of<int16_t>(4464)},
        {"integer to float", Of<int32_t>(3), bftSignedInt32, bftDouble, Of(3.0)},
        {"integer to date", Of<int64_t>(738000), bftSignedInt64, bftDate, Of<int32_t>(738000)},
        {"integer to date-time", Of<int32_t>(5), bftSignedInt32, bftDateTime, DateTime(5, 0)},
        {"integer to logical", Of<int32_t>(-3), bftSignedInt32, bftLogical, Logical(true)},
        {"integer to BLOB", Of<int32_t>(3), bftSignedInt32, bftBlob, {}, 30052},
        {"float truncates", Of(-2.7), bftDouble, bftSignedInt32, Of<int32_t>(-2)},
        {"float to text", Of(3.5), bftDouble, bftVarchar, Text("3.5")},
        {"small float to text", Of(0.00001), bftDouble, bftVarchar, Text("1E-5")},
        {"float too large for 64 bits", Of(1e30), bftDouble, bftSignedInt64, {}, 30051},
        {"float to time", Of(86400001.0), bftDouble, bftTime, Of<int32_t>(1)},
        {"float to date-time", Of(738000.5), bftDouble, bftDateTime, DateTime(738000, 43200000)},
        {"NaN is false", Of(std::numeric_limits<double>::quiet_NaN()), bftDouble, bftLogical, Logical(false)},
        {"single to double", Of(0.5f), bftSingle, bftDouble, Of(0.5)},
        {"currency to text", Of(1.23456), bftCurrency, bftVarchar, Text("1.2346")},
        {"currency to integer", Of(-9.9), bftCurrency, bftSignedInt32, Of<int32_t>(-9)},
        {"currency to date", Of(1.0), bftCurrency, bftDate, {}, 30052},
        {"logical to text", Logical(true), bftLogical, bftVarchar, Text("True")},
        {"logical to wide", Logical(false), bftLogical, bftWideVarchar, Wide(u"False")},
        {"logical to integer", Logical(true), bftLogical, bftSignedInt8, Of<int8_t>(1)},
        {"logical to currency", Logical(true), bftLogical, bftCurrency, {}, 30052},
        {"logical to date", Logical(true), bftLogical, bftDate, {}, 30052},
    });
}

TEST(ValueCasts, DateAndTimeSources) {
    RunRows({
        {"missing date to text", Of<int32_t>(DATE_IS_NULL), bftDate, bftVarchar, Text("")},
        {"date to text", Of<int32_t>(kJan2_2020), bftDate, bftVarchar, Text("2020-01-02")},
        {"date to float", Of<int32_t>(kJan2_2020), bftDate, bftDouble, Of(double(kJan2_2020))},
        {"date to date-time", Of<int32_t>(7), bftDate, bftDateTime, DateTime(7, 0)},
        {"missing date is false", Of<int32_t>(DATE_IS_NULL), bftDate, bftLogical, Logical(false)},
        {"a date before any platform date", Of<int32_t>(DATE_IS_NULL + 1), bftDate, bftVarchar, {}, 30051},
        {"midnight to text", Of<int32_t>(0), bftTime, bftVarchar, Text("")},
        {"time to text", Of<int32_t>(45015000), bftTime, bftVarchar, Text("12:30:15")},
        {"time to date-time", Of<int32_t>(5), bftTime, bftDateTime, DateTime(DATE_IS_NULL, 5)},
        {"date-time to double", DateTime(738000, 43200000), bftDateTime, bftDouble, Of(738000.5)},
        {"date-time to currency", DateTime(0, 1), bftDateTime, bftCurrency, Of(0.0)},
        {"missing date-time to double", DateTime(DATE_IS_NULL, 43200000), bftDateTime, bftDouble, Of(0.5)},
        {"date-time to text", DateTime(kJan2_2020, 36000000), bftDateTime, bftVarchar, Text("2020-01-02 10:00:00")},
        {"date-time at midnight", DateTime(kJan2_2020, 0), bftDateTime, bftVarchar, Text("2020-01-02")},
        {"missing date-time to text", DateTime(DATE_IS_NULL, 0), bftDateTime, bftVarchar, Text("")},
        {"date-time to time", DateTime(1, 99), bftDateTime, bftTime, Of<int32_t>(99)},
    });
}

TEST(ValueCasts, MemoSourcesNeedTheirSize) {
    const Bytes memo = {'4', '2'};
    RunRows({
        {"memo to text", memo, bftClob, bftVarchar, Text("42"), 0, 2},
        {"memo to integer", memo, bftClob, bftSignedInt32, Of<int32_t>(42), 0, 2},
        {"memo without size", memo, bftClob, bftVarchar, {}, 30052},
        {"empty memo to text", memo, bftClob, bftVarchar, {}, 30052, 0},
        {"wide memo to text", Bytes{'a', 0}, bftWideClob, bftVarchar, Text("a"), 0, 2},
        {"to memo", Text("a"), bftVarchar, bftClob, {}, 30052},
        {"from BLOB", Text("a"), bftBlob, bftBlob, {}, 30052},
        {"from bytes", Text("a"), bftBytes, bftVarchar, {}, 30052},
    });
    auto raised = testing::RaisedBy([] {
        const char text[] = "x";
        CastToNewBuffer(text, bftVarchar, bftSignedInt32);
    });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Cannot cast from 'STRING' to 'INTEGER' - Native error: 30051");
    raised = testing::RaisedBy([] {
        const uint16_t v = 1;
        CastToNewBuffer(&v, bftLogical, bftDate);
    });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Cannot cast from 'LOGICAL' to 'DATE' - Native error: 30052");
}

// The user's formats decide the output and the locale's parses, never the "." of float input.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = FormatSettings;
        FormatSettings.DecimalSeparator = ',';
        FormatSettings.DateSeparator = '.';
        FormatSettings.ShortDateOrder = DateOrder::DayMonthYear;
    }
    void TearDown() override { FormatSettings = m_saved; }
    TFormatSettings m_saved;
};

TEST_F(CommaLocale, TextFormsFollowTheLocale) {
    RunRows({
        {"float input keeps the point", Text("3.5"), bftVarchar, bftDouble, Of(3.5)},
        {"float output uses the comma", Of(3.5), bftDouble, bftVarchar, Text("3,5")},
        {"currency input uses the comma", Text("2,5"), bftVarchar, bftCurrency, Of(2.5)},
        {"ISO dates whatever the locale", Text("2020-01-02"), bftVarchar, bftDate, Of<int32_t>(kJan2_2020)},
        {"locale date", Text("02.01.2020"), bftVarchar, bftDate, Of<int32_t>(kJan2_2020)},
        {"wide text takes the locale form only", Wide(u"2020-01-02"), bftWideVarchar, bftDate, {}, 30051},
        {"wide locale date", Wide(u"02.01.2020"), bftWideVarchar, bftDate, Of<int32_t>(kJan2_2020)},
        {"date output", Of<int32_t>(kJan2_2020), bftDate, bftVarchar, Text("02.01.2020")},
    });
}

}  // namespace value_cast_cases
}  // namespace
}  // namespace vyn
