#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_error_matchers.h"
#include "vyn/engine/values/date_formater.h"
#include "vyn/engine/values/engine_dates.h"
#include "vyn/engine/values/text_formats.h"

namespace vyn {
namespace {

using testing::RaisedBy;

double At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0);
}

std::vector<std::pair<TDateFormatType, std::string>> TokensOf(const std::string& pattern) {
    std::vector<std::pair<TDateFormatType, std::string>> tokens;
    const TDateFormater formater(pattern);
    for (const auto& t : formater.Tokens()) tokens.emplace_back(t.Type, t.Text);
    return tokens;
}

TEST(DateFormatPatterns, LongestReservedWordWinsAndLiteralsNeedQuotes) {
    using Tokens = std::vector<std::pair<TDateFormatType, std::string>>;
    struct Case {
        const char* pattern;
        Tokens tokens;
    };
    const Case cases[] = {
        {"DD/MM/YYYY", {{dfDD, "DD"}, {dfText, "/"}, {dfMM, "MM"}, {dfText, "/"}, {dfYYYY, "YYYY"}}},
        {"Month Mon mm", {{dfMONTH, "Month"}, {dfText, " "}, {dfMON, "Mon"}, {dfText, " "}, {dfMM, "mm"}}},
        {"DDDDD", {{dfDDD, "DDD"}, {dfDD, "DD"}}},
        {"HH24HH12HH", {{dfHH24, "HH24"}, {dfHH12, "HH12"}, {dfHH, "HH"}}},
        {"Date YYYY", {{dfD, "D"}, {dfText, "ate "}, {dfYYYY, "YYYY"}}},
        {"'Date' YYYY", {{dfText, "Date"}, {dfText, " "}, {dfYYYY, "YYYY"}}},
        {"'Q'Q YYYY", {{dfText, "Q"}, {dfQ, "Q"}, {dfText, " "}, {dfYYYY, "YYYY"}}},
        {"\"it's\" D", {{dfText, "it's"}, {dfText, " "}, {dfD, "D"}}},
        {"x'YY\"MM'y", {{dfText, "x"}, {dfText, "YY\"MM"}, {dfText, "y"}}},
        {"''", {{dfText, ""}}},
        {"'unclosed HH", {{dfText, "unclosed HH"}}},
        {"AMPMAM", {{dfAMPM, "AMPM"}, {dfText, "A"}, {dfM, "M"}}},
        {"RMDYDWD", {{dfRM, "RM"}, {dfDY, "DY"}, {dfDW, "DW"}, {dfD, "D"}}},
        {"YYYY\xC4\xEA"
         "MM\xD4\xC2",
         {{dfYYYY, "YYYY"}, {dfText, "\xC4\xEA"}, {dfMM, "MM"}, {dfText, "\xD4\xC2"}}},
        // A GBK character whose second byte is the letter D is no day token.
        {"\x81"
         "D"
         "D",
         {{dfText,
           "\x81"
           "D"},
          {dfD, "D"}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(TokensOf(c.pattern), c.tokens) << c.pattern;
    EXPECT_EQ(TDateFormater::GetReservedWord("hh24"), dfHH24);
    EXPECT_EQ(TDateFormater::GetReservedWord("HH2"), dfText);
    EXPECT_EQ(DateFormatReservedWordsMaxLength, 5u);
}

TEST(DateFormatPatterns, ToStringWritesEveryToken) {
    const double may15 = At(2020, 5, 15, 13, 5, 9);  // a Friday, day 136 of a leap year
    struct Case {
        const char* pattern;
        double dateTime;
        const char* text;
    };
    const Case cases[] = {
        {"DD/MM/YYYY", At(2020, 1, 2), "02/01/2020"},
        {"YYYY YEAR YY", At(33, 3, 4), "0033 0033 33"},
        {"'Q'Q YYYY", may15, "Q2 2020"},
        {"Q", At(2020, 12, 31), "4"},
        {"MONTH MON MM M RM", may15, "May May 05 5 V"},
        {"RM", At(2020, 12, 1), "XII"},
        {"MONTH", At(2020, 9, 1), "September"},
        {"DDD DD DAY DY DW D", may15, "Fri 15 Friday 136 5 15"},
        {"DAY DW", At(2020, 5, 17), "Sunday 7"},
        {"DW DY", At(2021, 1, 4), "1 4"},
        {"HH12 HH H12 H HH24 H24", may15, "01 01 1 1 13 13"},
        {"HH H HH24 AMPM", At(2020, 1, 1, 0, 0), "00 0 00 AM"},
        {"HH H HH24 AMPM", At(2020, 1, 1, 12, 0), "00 0 12 PM"},
        {"HH:NN AMPM", At(1899, 12, 30, 13, 5), "01:05 PM"},
        {"NN N SS S", At(2020, 1, 1, 0, 7, 3), "07 7 03 3"},
        {"'HH' \"YYYY\"", may15, "HH YYYY"},
        {"DD.MM.YYYY", At(1850, 6, 1), "01.06.1850"},
        // Before 1899 the time is subtracted from the (negative) day.
        {"HH24:NN", At(1850, 6, 1) - EncodeTime(6, 30, 0, 0), "06:30"},
    };
    for (const Case& c : cases) EXPECT_EQ(TDateFormater(c.pattern).ToString(c.dateTime), c.text) << c.pattern;
}

TEST(DateFormatPatterns, NamesComeFromTheLocale) {
    const TFormatSettings saved = FormatSettings;
    FormatSettings.LongMonthNames[4] = "Mai";
    FormatSettings.ShortDayNames[5] = "Fr";
    EXPECT_EQ(TDateFormater("MONTH DDD").ToString(At(2020, 5, 15)), "Mai Fr");
    FormatSettings = saved;
}

TEST(DateFormatPatterns, ToDateReadsBackWhatItCan) {
    struct Case {
        const char* pattern;
        const char* text;
        double dateTime;
    };
    const Case cases[] = {
        {"DD/MM/YYYY", "02/01/2020", At(2020, 1, 2)},
        {"DD.MM.YY", "01.02.29", At(2029, 2, 1)},
        {"DD.MM.YY", "01.02.30", At(1930, 2, 1)},
        {"DD.MM.YY", "01.02.00", At(2000, 2, 1)},
        {"HH:NN AMPM", "01:05 PM", At(1899, 12, 30, 13, 5)},
        {"HH:NN AMPM", "11:05 am", At(1899, 12, 30, 11, 5)},
        {"DD.Q.YYYY", "15.2.2020", At(2020, 4, 15)},
        {"MM/YYYY", "05/2020", At(1899, 12, 30)},
        {"HH24:NN", "07:30", At(1899, 12, 30, 7, 30)},
        {"D.M.YYYY H24:N:S", "5.7.2020 9:3:8", At(2020, 7, 5, 9, 3, 8)},
        {"D.M.YYYY", "15.11.2020", At(2020, 11, 15)},
        {"YYYY-MM-DD HH24:NN:SS", "2020-05-15 23:59:58", At(2020, 5, 15, 23, 59, 58)},
        // Names are passed over by the length of their word in the pattern; without a month read
        // the date is the platform's day 0.
        {"DAY, DD MONTH YYYY", "Sat, 16 May.. 2020", At(1899, 12, 30)},
        {"DAY, DD MM YYYY", "Sat, 16 05 2020", At(2020, 5, 16)},
        {"'day' DD MM YYYY", "day 03 04 2021", At(2021, 4, 3)},
        {"DD.MM.YYYY HH24:NN", "01.06.1850 06:30", At(1850, 6, 1) - EncodeTime(6, 30, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TDateFormater(c.pattern).ToDate(c.text), c.dateTime) << c.pattern;
}

TEST(DateFormatPatterns, ToDateRefusesWhatDoesNotParse) {
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case conversionErrors[] = {
        {"DD.MM.YYYY", "1a.02.2020"},  // digits that do not parse
        {"DD.MM.YYYY", "31.02.2020"},  // no such day
        {"DD.MM.YYYY", "01.13.2020"},  // no such month
        {"HH:NN AMPM", "12:00 PM"},    // hour 24
        {"DD.MM.YYYY", "01.02"},       // text shorter than the pattern
        {"HH24:NN", "25:00"},
    };
    for (const Case& c : conversionErrors)
        EXPECT_THROW(TDateFormater(c.pattern).ToDate(c.text), EConvertError) << c.pattern << " " << c.text;
    auto raised = RaisedBy([] { TDateFormater("HH:NN AMPM").ToDate("01:05 XM"); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "AM/PM word expected, but 'XM' found - Native error: 30129");
}

TEST(DateFormatPatterns, SizeAndTypeOfWhatAPatternDescribes) {
    EXPECT_EQ(TDateFormater("DAY, DD MONTH YYYY").GetStringMaxSize(), 31);
    EXPECT_EQ(TDateFormater("RM Q DDD MON 'abc' HH24").GetStringMaxSize(), 4 + 1 + 1 + 1 + 3 + 1 + 3 + 1 + 3 + 1 + 2);
    EXPECT_EQ(TDateFormater("").GetStringMaxSize(), 0);
    struct Case {
        const char* pattern;
        TVDBAdvancedFieldType type;
    };
    const Case cases[] = {
        {"HH24:NN", aftTime},
        {"DD.MM.YYYY", aftDate},
        {"YYYY-MM-DD HH24:NN:SS", aftDateTime},
        {"'just text'", aftDateTime},
        {"", aftDateTime},
        {"AMPM", aftTime},
        {"D", aftDate},
    };
    for (const Case& c : cases) EXPECT_EQ(TDateFormater(c.pattern).GetDataType(), c.type) << c.pattern;
}

TEST(DateFormatPatterns, TokenListing) {
    EXPECT_EQ(TDateFormater("yyyy-'MM'").DebugGetTotenList(),
              "1 <dfYYYY> = 'yyyy'\r\n2 <dfText> = '-'\r\n3 <dfText> = 'MM'\r\n");
}

}  // namespace
}  // namespace vyn
