#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vyn/engine/values/engine_dates.h"
#include "vyn/engine/values/like_pattern.h"

namespace vyn {
namespace {

TEST(EngineDates, EncodingsAgainstThePlatformDate) {
    EXPECT_EQ(DateToVDBDate(0.0), 693594);
    EXPECT_EQ(DateToVDBDate(EncodeDate(1, 1, 1)), 1);
    EXPECT_EQ(DateToVDBDate(-0.75), 693594);  // truncation toward zero
    EXPECT_EQ(TimeToVDBTime(0.5), 43200000);
    EXPECT_EQ(TimeToVDBTime(-1.25), -21600000);
    EXPECT_EQ(VDBDateToDate(693594), 0.0);
    EXPECT_EQ(VDBTimeToTime(43200000), 0.5);
    const double jan2 = EncodeDate(2020, 1, 2);
    EXPECT_EQ(DateToVDBDate(jan2), 737426);
    TVDBDateTime dt = DateTimeToVDBDateTime(jan2 + 0.25);
    EXPECT_EQ(dt.Date, 737426);
    EXPECT_EQ(dt.Time, 21600000);
    EXPECT_EQ(VDBDateTimeToDateTime(dt), jan2 + 0.25);
    // Dates at or below the lowest one, the missing date among them, have no platform date.
    EXPECT_FALSE(VDBDateToDate(DATE_IS_NULL));
    EXPECT_FALSE(VDBDateToDate(kLowestConvertibleDate));
    EXPECT_TRUE(VDBDateToDate(kLowestConvertibleDate + 1));
    EXPECT_FALSE(VDBDateTimeToDateTime({DATE_IS_NULL, 5}));
    EXPECT_THROW(DateToVDBDate(3e9), std::exception);
    EXPECT_THROW(EncodeDate(2021, 2, 29), EConvertError);
    CalendarDay day = DecodeDate(jan2);
    EXPECT_EQ(day.year, 2020);
    EXPECT_EQ(day.month, 1);
    EXPECT_EQ(day.day, 2);
}

TEST(EngineDates, IsoShapes) {
    struct Row {
        const char* text;
        bool date, time, stamp;
    };
    const std::vector<Row> rows = {
        {"2020-01-02", true, false, false},
        {"2020/01/02", true, false, false},
        {"20200102", false, false, false},
        {"2020-01-02 10:00", false, false, false},
        {"2020-01-02 10:00:00", false, false, true},
        {"2020-01-02x", true, false, false},
        {"2020-01-02xy", false, false, false},
        {"10:20:30", false, true, false},
        {"1:20:30", false, false, false},
    };
    for (const auto& r : rows) {
        double out = 0;
        EXPECT_EQ(ISODateStrToDate(r.text, out), r.date) << r.text;
        EXPECT_EQ(ISOTimeStrToTime(r.text, out), r.time) << r.text;
        EXPECT_EQ(ISOTimeStampStrToDateTime(r.text, out), r.stamp) << r.text;
    }
    double out = 0;
    EXPECT_THROW(ISODateStrToDate("2020-13-01", out), EConvertError);
    EXPECT_THROW(ISOTimeStrToTime("25:00:00", out), EConvertError);
}

TEST(LikePatterns, TheFormatsCases) {
    struct Row {
        const char* text;
        const char* pattern;
        bool matches;
        bool caseInsensitive = false;
    };
    const std::vector<Row> rows = {
        {"", "%", true},
        {"anything", "%", true},
        {"abc", "a_c", true},
        {"ac", "a_c", false},
        {"50%", "50\\%", true},
        {"500", "50\\%", false},
        {"abc", "%c", true},
        {"abc", "%b", false},
        {"a", "a%", true},
        {"a", "a%%", false},
        {"aXbYc", "a%b%c", true},
        {"ABC", "abc", false},
        {"ABC", "abc", true, true},
        {"ab", "a_%", true},
        {"a", "a_%", false},
        {"", "", true},
        {"x", "", false},
        {"", "_", false},
        {"a_b", "a\\_b", true},
        {"axb", "a\\_b", false},
        {"\xD6\xD0\xCE\xC4", "\xD6\xD0%", true},
        {"\xD6\xD0", "\xD6\xCE", false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(IsStrMatchPattern(r.text, r.pattern, true, '\\', r.caseInsensitive), r.matches)
            << "'" << r.text << "' LIKE '" << r.pattern << "'";
    EXPECT_TRUE(IsWideStrMatchPattern(u"\u4E2D\u6587", u"_\u6587", false, u'\\', false));
    EXPECT_TRUE(IsWideStrMatchPattern(u"ABC", u"a%", false, u'\\', true));
}

// The matcher as the format describes it, recursive, for comparison on small cases.
bool ReferenceMatch(const std::string& t, size_t ti, const std::string& p, size_t pi) {
    if (p.substr(pi) == "%") return true;
    if (ti == t.size()) return pi == p.size();
    if (pi < p.size() && p[pi] == '%') {
        for (size_t s = ti; s < t.size(); ++s)
            if (ReferenceMatch(t, s, p, pi + 1)) return true;
        return false;
    }
    if (pi >= p.size()) return false;
    if (p[pi] != '_') {
        size_t q = pi;
        if (p[q] == '!') ++q;
        if (q >= p.size() || t[ti] != p[q]) return false;
        return ReferenceMatch(t, ti + 1, p, q + 1);
    }
    return ReferenceMatch(t, ti + 1, p, pi + 1);
}

TEST(LikePatterns, AgreeWithTheRecursiveDescriptionOnRandomCases) {
    std::mt19937 random(7);
    const char textAlphabet[] = "ab%_!";
    const char patternAlphabet[] = "ab%_!";
    for (int i = 0; i < 20000; ++i) {
        std::string text, pattern;
        for (int n = static_cast<int>(random() % 7); n > 0; --n) text += textAlphabet[random() % 5];
        for (int n = static_cast<int>(random() % 7); n > 0; --n) pattern += patternAlphabet[random() % 5];
        ASSERT_EQ(IsStrMatchPattern(text, pattern, true, '!', false), ReferenceMatch(text, 0, pattern, 0))
            << "'" << text << "' LIKE '" << pattern << "'";
    }
}

TEST(LikePatterns, PatternsThatMadeTheRecursionExplodeStayLinearish) {
    const std::string text(20000, 'a');
    EXPECT_FALSE(IsStrMatchPattern(text, "%a%a%a%a%a%a%a%b", false, 0, false));
    EXPECT_TRUE(IsStrMatchPattern(text + "b", "%a%a%a%a%a%a%a%b", false, 0, false));
    const std::string deep(1000000, 'x');
    EXPECT_TRUE(IsStrMatchPattern(deep, "x%x", false, 0, false));
}

}  // namespace
}  // namespace vyn
