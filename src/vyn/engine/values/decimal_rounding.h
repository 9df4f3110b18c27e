// Decimal rounding of floating values that rarely hold decimal fractions exactly: a value within
// a small relative error of a rounding boundary is taken to lie on it, then one of ten modes
// decides. The SQL ROUND function rounds doubles with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vyn {

enum tDecimalRoundingCtrl : uint8_t {
    drNone = 0,
    drHalfEven = 1,  // to nearest, ties to the even whole number
    drHalfPos = 2,   // to nearest, ties toward positive
    drHalfNeg = 3,   // to nearest, ties toward negative
    drHalfDown = 4,  // to nearest, ties toward zero
    drHalfUp = 5,    // to nearest, ties away from zero
    drRndNeg = 6,    // floor
    drRndPos = 7,    // ceiling
    drRndDown = 8,   // truncation
    drRndUp = 9,     // away from zero
};
constexpr int kDecimalRoundingModeCount = 10;

struct TDecimalRoundingCtrlStr {
    const char* Abbreviation;
    const char* Description;
};
extern const std::array<TDecimalRoundingCtrlStr, kDecimalRoundingModeCount> DecimalRoundingCtrlStrs;

// About 2.47 times each precision's machine epsilon.
constexpr double kMaxRelErrSgl = 2.942979335765625e-07;
constexpr double kMaxRelErrDbl = 5.481726184209375e-16;
constexpr double kMaxRelErrExt = 2.676624113359375e-19;

// Negative decimals round to tens, hundreds and so on. NaN, infinities and drNone come back
// unchanged.
long double DecimalRound(long double value, int32_t decimals, double maxRelErr, tDecimalRoundingCtrl mode);
long double DecimalRoundSgl(long double value, int32_t decimals, tDecimalRoundingCtrl mode);
long double DecimalRoundDbl(long double value, int32_t decimals, tDecimalRoundingCtrl mode);
long double DecimalRoundExt(long double value, int32_t decimals, tDecimalRoundingCtrl mode);

// True for NaN and the infinities: bits not all zero, exponent field all ones.
bool IsNAN(float value);
bool IsNAN(double value);
bool IsNAN(long double value);

// The machine epsilons of single, double and extended precision (2^-23, 2^-52, 2^-63).
void CalcEpsValues(float& single, double& dbl, long double& extended);

// The x87 control word, and whether it rounds to nearest with a 64-bit significand and the
// precision exception masked, the state DecimalRound relies on.
uint16_t GetX87CW();
bool IsFpuCwOkForRounding();

struct TDecimalRoundingItem {
    std::string Abbreviation;
    tDecimalRoundingCtrl Mode;
};
// Replaces the list's items by the ten abbreviations in mode order.
void LoadDecimalRoundingCtrlAbbrs(std::vector<TDecimalRoundingItem>& list);

}  // namespace vyn
