// Date format patterns and value arithmetic fed at random: patterns of reserved letters, quotes,
// digits and GBK bytes read texts of any shape, and values of every type meet every operator.
// Each run ends in a result or in the engine's or the conversions' own error, never in a crash or
// a read outside a buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/random_source.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/values/date_formater.h"
#include "vyn/engine/values/decimal_rounding.h"
#include "vyn/engine/values/engine_dates.h"
#include "vyn/engine/values/variant.h"

namespace vyn {
namespace {

std::string RandomText(platform::RandomSource& random, const std::string& alphabet, int most) {
    std::string text;
    for (int n = random.between(0, most); n > 0; --n)
        text += alphabet[static_cast<size_t>(random.between(0, static_cast<int>(alphabet.size()) - 1))];
    return text;
}

TEST(ValueTextFuzz, PatternsReadAndWriteAnyText) {
    platform::RandomSource random(7);
    const std::string patternLetters = "YMDQRHNSAPEOTW124'\" .:/-\x81\xC4\xEA";
    const std::string textLetters = "0123456789 .:/-APMapm\x81";
    for (int run = 0; run < 3000; ++run) {
        const TDateFormater formater(RandomText(random, patternLetters, 24));
        const double date = EncodeDate(random.between(1, 9999), random.between(1, 12), random.between(1, 28)) +
                            EncodeTime(random.between(0, 23), random.between(0, 59), random.between(0, 59), 0);
        EXPECT_LE(static_cast<int32_t>(formater.ToString(date).size()), formater.GetStringMaxSize() + 64);
        formater.DebugGetTotenList();
        formater.GetDataType();
        try {
            const double read = formater.ToDate(RandomText(random, textLetters, 30));
            EXPECT_FALSE(std::isnan(read));
        } catch (const EConvertError&) {
        } catch (const EVDBException&) {
        }
    }
}

TEST(ValueTextFuzz, FixedWidthPatternsReadBackWhatTheyWrite) {
    platform::RandomSource random(8);
    const char* patterns[] = {"YYYY-MM-DD HH24:NN:SS", "DD.MM.YYYY HH:NN:SS AMPM", "'at' HH24NNSS 'on' YYYYMMDD"};
    for (int run = 0; run < 2000; ++run) {
        const double date = EncodeDate(random.between(1900, 9999), random.between(1, 12), random.between(1, 28)) +
                            EncodeTime(random.between(0, 23), random.between(0, 59), random.between(0, 59), 0);
        for (const char* pattern : patterns) {
            const TDateFormater formater(pattern);
            EXPECT_NEAR(formater.ToDate(formater.ToString(date)), date, 1e-9) << pattern;
        }
    }
}

void Fill(TVDBVariant& value, platform::RandomSource& random) {
    const int64_t n = random.between(-3, 3) * (random.between(0, 1) ? 1 : 0x7FFFFFFFFFFFFFFF / 3);
    switch (random.between(0, 14)) {
        case 0:
            return value.SetDataAsSignedInt8(static_cast<int8_t>(n));
        case 1:
            return value.SetDataAsSignedInt32(static_cast<int32_t>(n));
        case 2:
            return value.SetDataAsSignedInt64(n);
        case 3:
            return value.SetDataAsUnsignedInt16(static_cast<uint16_t>(n));
        case 4:
            return value.SetDataAsUnsignedInt32(static_cast<uint32_t>(n));
        case 5:
            return value.SetDataAsDouble(static_cast<double>(n) / 7);
        case 6:
            return value.SetDataAsSingle(static_cast<float>(n));
        case 7:
            return value.SetDataAsExtended(static_cast<long double>(n) * 1e300L);
        case 8:
            return value.SetDataAsCurrency(static_cast<double>(n % 100000));
        case 9:
            return value.SetDataAsVDBDate(static_cast<int32_t>(n));
        case 10:
            return value.SetDataAsVDBTime(static_cast<int32_t>(n));
        case 11:
            return value.SetDataAsVDBDateTime({static_cast<int32_t>(n), static_cast<int32_t>(n >> 8)});
        case 12:
            return value.SetDataAsBoolean(n != 0);
        case 13:
            return value.SetDataAsString(std::to_string(n));
        default:
            return value.Clear(bftSignedInt32);
    }
}

TEST(ValueTextFuzz, EveryTypeMeetsEveryOperator) {
    platform::RandomSource random(9);
    for (int run = 0; run < 20000; ++run) {
        TVDBVariant left, right;
        Fill(left, random);
        Fill(right, random);
        try {
            switch (random.between(0, 4)) {
                case 0:
                    left.Add(right);
                    break;
                case 1:
                    left.Sub(right);
                    break;
                case 2:
                    left.Mul(right);
                    break;
                case 3:
                    left.Division(right);
                    break;
                default:
                    left.InvertValue();
                    break;
            }
            if (!left.GetIsNull()) left.GetDataAsString();
        } catch (const EVDBException&) {
        }
        const long double rounded =
            DecimalRoundExt(static_cast<long double>(random.between(-1000000, 1000000)) / 7, random.between(-30, 30),
                            static_cast<tDecimalRoundingCtrl>(random.between(0, 9)));
        EXPECT_FALSE(std::isnan(rounded));
    }
}

}  // namespace
}  // namespace vyn
