#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyn/engine/values/engine_dates.h"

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

}  // namespace
}  // namespace vyn
