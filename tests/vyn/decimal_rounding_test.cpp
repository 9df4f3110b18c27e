#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "vyn/engine/values/decimal_rounding.h"

namespace vyn {
namespace {

struct Row {
    const char* name;
    double value;
    int32_t decimals;
    tDecimalRoundingCtrl mode;
    double result;
};

void RunRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        const double got = static_cast<double>(DecimalRoundDbl(row.value, row.decimals, row.mode));
        EXPECT_EQ(got, row.result) << row.name << " (" << DecimalRoundingCtrlStrs[row.mode].Abbreviation << ")";
        EXPECT_EQ(std::signbit(got), std::signbit(row.result)) << row.name << ": sign of zero";
    }
}

TEST(DecimalRounding, ValuesNearABoundaryLieOnIt) {
    RunRows({
        {"2.675 half up", 2.675, 2, drHalfUp, 2.68},
        {"2.675 half down", 2.675, 2, drHalfDown, 2.67},
        {"2.675 half even", 2.675, 2, drHalfEven, 2.68},
        {"2.665 half even", 2.665, 2, drHalfEven, 2.66},
        {"1.005 half up", 1.005, 2, drHalfUp, 1.01},
        {"2.0000000000000004 ceiling", 2.0000000000000004, 0, drRndPos, 2},
        {"1.9999999999999998 floor", 1.9999999999999998, 0, drRndNeg, 2},
        {"2.0000000000000004 away from zero", 2.0000000000000004, 0, drRndUp, 2},
        {"clearly above is not a tie", 2.6751, 2, drHalfDown, 2.68},
    });
}

TEST(DecimalRounding, EveryModeOnTiesAndBetweenThem) {
    RunRows({
        {"2.5", 2.5, 0, drHalfEven, 2},
        {"3.5", 3.5, 0, drHalfEven, 4},
        {"-2.5", -2.5, 0, drHalfEven, -2},
        {"-3.5", -3.5, 0, drHalfEven, -4},
        {"-2.5", -2.5, 0, drHalfPos, -2},
        {"2.5", 2.5, 0, drHalfPos, 3},
        {"-2.5", -2.5, 0, drHalfNeg, -3},
        {"2.5", 2.5, 0, drHalfNeg, 2},
        {"-2.5", -2.5, 0, drHalfDown, -2},
        {"2.5", 2.5, 0, drHalfDown, 2},
        {"-2.5", -2.5, 0, drHalfUp, -3},
        {"2.5", 2.5, 0, drHalfUp, 3},
        {"2.6", 2.6, 0, drHalfDown, 3},
        {"-2.3", -2.3, 0, drRndNeg, -3},
        {"2.3", 2.3, 0, drRndNeg, 2},
        {"-2.3", -2.3, 0, drRndPos, -2},
        {"2.3", 2.3, 0, drRndPos, 3},
        {"-2.3", -2.3, 0, drRndDown, -2},
        {"2.7", 2.7, 0, drRndDown, 2},
        {"-2.3", -2.3, 0, drRndUp, -3},
        {"2.3", 2.3, 0, drRndUp, 3},
        {"whole numbers stay", 7, 0, drRndUp, 7},
        {"whole numbers stay", -7, 0, drRndNeg, -7},
    });
}

TEST(DecimalRounding, NegativeDecimalsRoundToTensAndHundreds) {
    RunRows({
        {"1234.5 to hundreds", 1234.5, -2, drHalfUp, 1200},
        {"1250 to hundreds, half even", 1250, -2, drHalfEven, 1200},
        {"1350 to hundreds, half even", 1350, -2, drHalfEven, 1400},
        {"-1250 to hundreds, half up", -1250, -2, drHalfUp, -1300},
        {"11 to tens, ceiling", 11, -1, drRndPos, 20},
        {"to thousands", 499.9, -3, drHalfUp, 0},
    });
}

TEST(DecimalRounding, AZeroResultCarriesTheValuesSign) {
    RunRows({
        {"-0.4 half up", -0.4, 0, drHalfUp, -0.0},
        {"-0.4 half even", -0.4, 0, drHalfEven, -0.0},
        {"-0.4 truncation", -0.4, 0, drRndDown, -0.0},
        {"0.4 truncation", 0.4, 0, drRndDown, 0.0},
        {"-0.4 ceiling", -0.4, 0, drRndPos, -0.0},
        {"0.4 floor", 0.4, 0, drRndNeg, 0.0},
        {"0.4 half down", 0.4, 0, drHalfDown, 0.0},
        {"-0.0 half up", -0.0, 0, drHalfUp, -0.0},
        {"-0.0 half even", -0.0, 2, drHalfEven, -0.0},
        {"0.0 away from zero", 0.0, 2, drRndUp, 0.0},
        {"-0.4 to hundreds", -0.4, -2, drHalfEven, -0.0},
    });
}

TEST(DecimalRounding, UnroundableValuesComeBackUnchanged) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    for (int mode = 0; mode < kDecimalRoundingModeCount; ++mode) {
        const auto m = static_cast<tDecimalRoundingCtrl>(mode);
        EXPECT_TRUE(std::isnan(DecimalRoundDbl(nan, 2, m)));
        EXPECT_EQ(DecimalRoundDbl(inf, 2, m), inf);
        EXPECT_EQ(DecimalRoundDbl(-inf, 0, m), -inf);
        // Beyond the 64-bit integers an extended value is already whole.
        EXPECT_EQ(DecimalRoundExt(1e30L, 0, m), 1e30L) << DecimalRoundingCtrlStrs[mode].Abbreviation;
        EXPECT_EQ(DecimalRoundExt(-1e30L, 2, m), -1e30L) << DecimalRoundingCtrlStrs[mode].Abbreviation;
    }
    EXPECT_EQ(DecimalRoundDbl(2.675, 2, drNone), static_cast<long double>(2.675));
    EXPECT_TRUE(std::signbit(DecimalRoundDbl(-0.0, 2, drNone)));
    // More decimals than the extended range can scale by: nothing to round there.
    EXPECT_EQ(static_cast<double>(DecimalRoundDbl(2.5, 5000, drHalfEven)), 2.5);
    EXPECT_EQ(static_cast<double>(DecimalRoundDbl(1e300, 200, drHalfUp)), 1e300);
    EXPECT_EQ(static_cast<double>(DecimalRoundDbl(2.5, -5000, drHalfEven)), 0);
}

TEST(DecimalRounding, PrecisionsAllowTheirOwnErrors) {
    // 2.675 in single precision lies further below the tie than double's error allows.
    const float single = 2.675f;
    EXPECT_EQ(static_cast<double>(DecimalRoundSgl(single, 2, drHalfUp)), static_cast<double>(2.68L));
    EXPECT_EQ(static_cast<float>(DecimalRoundDbl(single, 2, drHalfUp)), 2.67f);
    EXPECT_EQ(DecimalRoundExt(2.5L, 0, drHalfEven), 2.0L);
    EXPECT_EQ(DecimalRoundExt(2.4999999999L, 0, drHalfUp), 2.0L);
}

TEST(DecimalRounding, NanTestIsOnTheExponentBits) {
    EXPECT_TRUE(IsNAN(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(IsNAN(std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(IsNAN(-std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(IsNAN(std::numeric_limits<long double>::quiet_NaN()));
    EXPECT_TRUE(IsNAN(std::numeric_limits<long double>::infinity()));
    EXPECT_FALSE(IsNAN(0.0f));
    EXPECT_FALSE(IsNAN(-0.0));
    EXPECT_FALSE(IsNAN(std::numeric_limits<double>::max()));
    EXPECT_FALSE(IsNAN(std::numeric_limits<long double>::denorm_min()));
    EXPECT_FALSE(IsNAN(1.0L));
}

TEST(DecimalRounding, MachineEpsilonsAndTheControlWord) {
    float single = 0;
    double dbl = 0;
    long double extended = 0;
    CalcEpsValues(single, dbl, extended);
    EXPECT_EQ(single, std::ldexp(1.0f, -23));
    EXPECT_EQ(dbl, std::ldexp(1.0, -52));
    EXPECT_EQ(extended, std::ldexp(1.0L, -63));
    // Each maximum relative error is about 2.47 epsilons of its precision.
    EXPECT_NEAR(kMaxRelErrDbl / dbl, 2.47, 0.01);
    EXPECT_NEAR(kMaxRelErrSgl / single, 2.47, 0.01);
    EXPECT_NEAR(kMaxRelErrExt / static_cast<double>(extended), 2.47, 0.01);
    EXPECT_TRUE(IsFpuCwOkForRounding()) << std::hex << GetX87CW();
}

TEST(DecimalRounding, ModeNamesInModeOrder) {
    std::vector<TDecimalRoundingItem> list{{"stale", drRndUp}};
    LoadDecimalRoundingCtrlAbbrs(list);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0].Abbreviation, "None");
    EXPECT_EQ(list[1].Abbreviation, "HalfEven");
    EXPECT_EQ(list[9].Abbreviation, "RndUp");
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].Mode, static_cast<tDecimalRoundingCtrl>(i));
    EXPECT_STREQ(DecimalRoundingCtrlStrs[drRndPos].Description, "Round toward positive. (a.k.a. Ceil ) ");
}

}  // namespace
}  // namespace vyn
