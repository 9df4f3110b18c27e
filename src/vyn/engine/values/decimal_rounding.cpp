#include "vyn/engine/values/decimal_rounding.h"

#include <cmath>
#include <cstring>

namespace vyn {

const std::array<TDecimalRoundingCtrlStr, kDecimalRoundingModeCount> DecimalRoundingCtrlStrs = {{
    {"None", "No rounding."},
    {"HalfEven", "Round to nearest or to even whole number (a.k.a Bankers) "},
    {"HalfPos", "Round to nearest or toward positive"},
    {"HalfNeg", "Round to nearest or toward negative"},
    {"HalfDown", "Round to nearest or toward zero"},
    {"HalfUp", "Round to nearest or away from zero"},
    {"RndNeg", "Round toward negative. (a.k.a. Floor) "},
    {"RndPos", "Round toward positive. (a.k.a. Ceil ) "},
    {"RndDown", "Round toward zero. (a.k.a. Trunc) "},
    {"RndUp", "Round away from zero."},
}};

namespace {

// To the nearest whole number, ties to even (the processor's default mode).
long double RoundToWhole(long double t) { return std::nearbyint(t); }

bool IsOdd(long double whole) { return std::fmod(whole, 2.0L) != 0; }

long double RoundScaled(long double x, long double e, tDecimalRoundingCtrl mode) {
    const long double y = std::fabs(x);
    switch (mode) {
        case drHalfEven: {
            const long double n = RoundToWhole(x - e);
            return IsOdd(n) ? RoundToWhole(x + e) : n;
        }
        case drHalfPos:
            return RoundToWhole(x + e);
        case drHalfNeg:
            return RoundToWhole(x - e);
        case drHalfDown:
            return RoundToWhole(y - e);
        case drHalfUp:
            return RoundToWhole(y + e);
        case drRndNeg:
            return RoundToWhole(x + e - 0.5L);
        case drRndPos:
            return RoundToWhole(x - e + 0.5L);
        case drRndDown:
            return RoundToWhole(y + e - 0.5L);
        case drRndUp:
            return RoundToWhole(y - e + 0.5L);
        case drNone:
            break;
    }
    return x;
}

bool RoundsMagnitude(tDecimalRoundingCtrl mode) {
    return mode == drHalfDown || mode == drHalfUp || mode == drRndDown || mode == drRndUp;
}

}  // namespace

long double DecimalRound(long double value, int32_t decimals, double maxRelErr, tDecimalRoundingCtrl mode) {
    if (IsNAN(value) || mode == drNone) return value;
    long double scale = 1;
    for (int64_t i = 0, count = std::abs(static_cast<int64_t>(decimals)); i < count && std::isfinite(scale); ++i)
        scale *= 10;
    const long double error = std::fabs(value * maxRelErr);
    const long double x = decimals >= 0 ? value * scale : value / scale;
    const long double e = decimals >= 0 ? error * scale : error / scale;
    // Beyond 2^63 an extended value is whole already (and the processor's conversion to a 64-bit
    // integer would give its "integer indefinite"); the error allowance would only shift it. So
    // many decimals that the scaled value overflows: no digits there to round either.
    if (!(std::fabs(x) < 0x1p63L)) return value;
    const long double n = RoundScaled(x, e, mode);
    // A value rounded to zero keeps its sign, as the standard rounding functions do: the shifted
    // forms (floor of 0.4 as round(-0.1), truncation of a magnitude) would give -0 for positive
    // values. Also when the scale itself overflowed.
    if (n == 0) return std::copysign(0.0L, value);
    const long double result = decimals >= 0 ? n / scale : n * scale;
    return RoundsMagnitude(mode) && value < 0 ? -result : result;
}

long double DecimalRoundSgl(long double value, int32_t decimals, tDecimalRoundingCtrl mode) {
    return DecimalRound(value, decimals, kMaxRelErrSgl, mode);
}

long double DecimalRoundDbl(long double value, int32_t decimals, tDecimalRoundingCtrl mode) {
    return DecimalRound(value, decimals, kMaxRelErrDbl, mode);
}

long double DecimalRoundExt(long double value, int32_t decimals, tDecimalRoundingCtrl mode) {
    return DecimalRound(value, decimals, kMaxRelErrExt, mode);
}

bool IsNAN(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits != 0 && (bits & 0x7F800000u) == 0x7F800000u;
}

bool IsNAN(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits != 0 && (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

bool IsNAN(long double value) {
    static_assert(sizeof(long double) >= 10, "extended precision is the x87 80-bit form");
    uint8_t bytes[10];
    std::memcpy(bytes, &value, sizeof bytes);
    const uint16_t exponent = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8)) & 0x7FFF;
    bool anyBit = false;
    for (uint8_t b : bytes) anyBit = anyBit || b != 0;
    return anyBit && exponent == 0x7FFF;
}

namespace {

// Each candidate is stored in its own precision, so no wider register carries the sum.
template <typename F>
F MachineEpsilon() {
    volatile F candidate = 1;
    for (;;) {
        volatile F half = candidate / 2;
        volatile F sum = 1 + half;
        if (sum == 1) return candidate;
        candidate = half;
    }
}

}  // namespace

void CalcEpsValues(float& single, double& dbl, long double& extended) {
    single = MachineEpsilon<float>();
    dbl = MachineEpsilon<double>();
    extended = MachineEpsilon<long double>();
}

uint16_t GetX87CW() {
    uint16_t word = 0;
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("fnstcw %0" : "=m"(word));
#else
    // Without an x87 unit the floating code rounds as the default word says.
    word = 0x037F;
#endif
    return word;
}

bool IsFpuCwOkForRounding() { return (GetX87CW() & 0xF20) == 0x320; }

void LoadDecimalRoundingCtrlAbbrs(std::vector<TDecimalRoundingItem>& list) {
    list.clear();
    for (int mode = 0; mode < kDecimalRoundingModeCount; ++mode)
        list.push_back(
            {DecimalRoundingCtrlStrs[static_cast<size_t>(mode)].Abbreviation, static_cast<tDecimalRoundingCtrl>(mode)});
}

}  // namespace vyn
