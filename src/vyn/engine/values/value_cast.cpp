#include "vyn/engine/values/value_cast.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/values/engine_dates.h"
#include "vyn/engine/values/text_formats.h"

namespace vyn {

static_assert(std::numeric_limits<long double>::digits == 64, "bftExtended needs the x87 80-bit format");

namespace {

// Raised inside a conversion for a pair without one; becomes 30052.
struct NoConversion {};

// The converted value before it goes into a buffer of the memory manager.
using Bytes = std::vector<uint8_t>;

template <typename T>
Bytes BytesOf(const T& value) {
    Bytes b(sizeof(T));
    std::memcpy(b.data(), &value, sizeof(T));
    return b;
}

template <typename T>
T Load(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

bool IsAnsi(TVDBBaseFieldType t) { return t == bftChar || t == bftVarchar; }
bool IsWide(TVDBBaseFieldType t) { return t == bftWideChar || t == bftWideVarchar; }

Bytes AnsiBytes(const std::string& text) {
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

Bytes WideBytes(const std::u16string& text) {
    Bytes b((text.size() + 1) * 2, 0);
    std::memcpy(b.data(), text.data(), text.size() * 2);
    return b;
}

std::u16string ToWide(const std::string& gbk) {
    std::string bytes =
        platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf16Le, gbk, std::string_view("?\0", 2));
    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
    return units;
}

std::string ToAnsi(const std::u16string& wide) {
    std::string bytes(wide.size() * 2, '\0');
    std::memcpy(bytes.data(), wide.data(), bytes.size());
    return platform::ConvertLossy(platform::Encoding::Utf16Le, platform::Encoding::Gbk, bytes, "?");
}

// Integers keep their low bits when cut to a narrower type.
Bytes IntegerBytes(TVDBBaseFieldType target, int64_t v) {
    switch (target) {
        case bftSignedInt8:
        case bftUnsignedInt8:
            return BytesOf(static_cast<uint8_t>(v));
        case bftSignedInt16:
        case bftUnsignedInt16:
            return BytesOf(static_cast<uint16_t>(v));
        case bftSignedInt32:
        case bftUnsignedInt32:
            return BytesOf(static_cast<uint32_t>(v));
        case bftSignedInt64:
            return BytesOf(v);
        default:
            throw NoConversion{};
    }
}

Bytes FloatBytes(TVDBBaseFieldType target, long double v) {
    switch (target) {
        case bftSingle:
            return BytesOf(static_cast<float>(v));
        case bftDouble:
        case bftCurrency:
            return BytesOf(static_cast<double>(v));
        case bftExtended: {
            Bytes b(10);
            std::memcpy(b.data(), &v, 10);
            return b;
        }
        default:
            throw NoConversion{};
    }
}

Bytes LogicalBytes(bool v) { return BytesOf(static_cast<uint16_t>(v ? 0xFFFF : 0)); }
Bytes DateTimeBytes(TVDBDate d, TVDBTime t) { return BytesOf(TVDBDateTime{d, t}); }

int64_t TruncToInt64(long double v) {
    long double t = std::trunc(v);
    if (!(t >= -9223372036854775808.0L && t < 9223372036854775808.0L))
        throw EConvertError("Invalid floating point operation");
    return static_cast<int64_t>(t);
}

int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// A text read as a number, a date or a truth value; how dates are read depends on the source.
enum class DateTexts { IsoThenLocale, LocaleOnly };

Bytes FromAnsiText(const std::string& text, TVDBBaseFieldType target, DateTexts dates) {
    if (IsAnsi(target)) return AnsiBytes(text);
    if (IsWide(target)) return WideBytes(ToWide(text));
    double parsed = 0;
    switch (target) {
        case bftSignedInt64:
            return IntegerBytes(target, StrToInt64(text));
        case bftSignedInt8:
        case bftSignedInt16:
        case bftSignedInt32:
        case bftUnsignedInt8:
        case bftUnsignedInt16:
        case bftUnsignedInt32:
            return IntegerBytes(target, StrToInt(text));
        case bftSingle:
        case bftDouble:
        case bftExtended:
            return FloatBytes(target, StrToFloatDot(text));
        case bftCurrency:
            return BytesOf(StrToCurr(text));
        case bftLogical: {
            std::string upper = text;
            for (char& c : upper)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            return LogicalBytes(upper == "1" || upper == "TRUE");
        }
        case bftDate:
            if (dates == DateTexts::LocaleOnly ||
                !(ISOTimeStampStrToDateTime(text, parsed) || ISODateStrToDate(text, parsed)))
                parsed = StrToDate(text);
            return BytesOf(DateToVDBDate(parsed));
        case bftTime:
            if (dates == DateTexts::LocaleOnly || !ISOTimeStrToTime(text, parsed)) parsed = StrToTime(text);
            return BytesOf(TimeToVDBTime(parsed));
        case bftDateTime: {
            if (dates == DateTexts::LocaleOnly ||
                !(ISOTimeStampStrToDateTime(text, parsed) || ISODateStrToDate(text, parsed)))
                parsed = StrToDateTime(text);
            TVDBDateTime v = DateTimeToVDBDateTime(parsed);
            return DateTimeBytes(v.Date, v.Time);
        }
        case bftBlob:
            return AnsiBytes(text);
        default:
            throw NoConversion{};
    }
}

Bytes FromWideText(const std::u16string& text, TVDBBaseFieldType target) {
    if (IsAnsi(target)) return AnsiBytes(ToAnsi(text));
    if (IsWide(target) || target == bftBlob) return WideBytes(text);
    return FromAnsiText(ToAnsi(text), target, DateTexts::LocaleOnly);
}

Bytes FromInteger(int64_t v, bool isUnsigned, TVDBBaseFieldType target) {
    if (IsAnsi(target) || IsWide(target)) {
        std::string text = isUnsigned ? std::to_string(static_cast<uint64_t>(v)) : std::to_string(v);
        return IsAnsi(target) ? AnsiBytes(text) : WideBytes(ToWide(text));
    }
    switch (target) {
        case bftSingle:
        case bftDouble:
        case bftExtended:
        case bftCurrency:
            return FloatBytes(target, static_cast<long double>(v));
        case bftDate:
        case bftTime:
            return BytesOf(Low32(v));
        case bftDateTime:
            return DateTimeBytes(Low32(v), 0);
        case bftLogical:
            return LogicalBytes(v != 0);
        default:
            return IntegerBytes(target, v);
    }
}

Bytes FromFloat(long double v, TVDBBaseFieldType target) {
    if (IsAnsi(target)) return AnsiBytes(FloatToStr(v));
    if (IsWide(target)) return WideBytes(ToWide(FloatToStr(v)));
    switch (target) {
        case bftSingle:
        case bftDouble:
        case bftExtended:
        case bftCurrency:
            return FloatBytes(target, v);
        case bftDate:
            return BytesOf(Low32(TruncToInt64(v)));
        case bftTime:
            return BytesOf(Low32(TruncToInt64(v) % kMillisecondsPerDay));
        case bftDateTime: {
            int64_t days = TruncToInt64(v);
            return DateTimeBytes(Low32(days), Low32(TruncToInt64((v - std::trunc(v)) * kMillisecondsPerDay)));
        }
        case bftLogical:
            return LogicalBytes(!std::isnan(v) && v != 0);
        default:
            return IntegerBytes(target, TruncToInt64(v));
    }
}

// A date without a platform date is no text but the missing date's.
double PlatformDate(TVDBDate d) {
    auto date = VDBDateToDate(d);
    if (!date) throw EConvertError("Invalid date");
    return *date;
}

Bytes Text(TVDBBaseFieldType target, const std::string& text) {
    return IsAnsi(target) ? AnsiBytes(text) : WideBytes(ToWide(text));
}

Bytes FromDate(TVDBDate d, TVDBBaseFieldType target) {
    if (IsAnsi(target) || IsWide(target)) return Text(target, d == DATE_IS_NULL ? "" : DateToStr(PlatformDate(d)));
    switch (target) {
        case bftSingle:
        case bftDouble:
        case bftExtended:
        case bftCurrency:
            return FloatBytes(target, d);
        case bftDate:
            return BytesOf(d);
        case bftTime:
            return BytesOf(static_cast<int32_t>(d % kMillisecondsPerDay));
        case bftDateTime:
            return DateTimeBytes(d, 0);
        case bftLogical:
            return LogicalBytes(d != DATE_IS_NULL);
        default:
            return IntegerBytes(target, d);
    }
}

Bytes FromTime(TVDBTime t, TVDBBaseFieldType target) {
    if (IsAnsi(target) || IsWide(target)) return Text(target, t == 0 ? "" : TimeToStr(VDBTimeToTime(t)));
    switch (target) {
        case bftSingle:
        case bftDouble:
        case bftExtended:
        case bftCurrency:
            return FloatBytes(target, t);
        case bftDate:
        case bftTime:
            return BytesOf(t);
        case bftDateTime:
            return DateTimeBytes(DATE_IS_NULL, t);
        case bftLogical:
            return LogicalBytes(t != 0);
        default:
            return IntegerBytes(target, t);
    }
}

Bytes FromDateTime(TVDBDateTime v, TVDBBaseFieldType target) {
    const bool missing = v.Date == DATE_IS_NULL && v.Time == 0;
    if (IsAnsi(target) || IsWide(target)) {
        if (missing) return Text(target, "");
        auto dateTime = VDBDateTimeToDateTime(v);
        if (!dateTime) throw EConvertError("Invalid date");
        return Text(target, DateTimeToStr(*dateTime));
    }
    const long double amount = (v.Date == DATE_IS_NULL ? 0.0L : static_cast<long double>(v.Date)) +
                               static_cast<long double>(v.Time) / kMillisecondsPerDay;
    switch (target) {
        case bftSingle:
        case bftDouble:
        case bftExtended:
            return FloatBytes(target, amount);
        case bftCurrency:
            return BytesOf(RoundCurrency(amount));
        case bftDate:
            return BytesOf(v.Date);
        case bftTime:
            return BytesOf(v.Time);
        case bftDateTime:
            return DateTimeBytes(v.Date, v.Time);
        case bftLogical:
            return LogicalBytes(!missing);
        default:
            return IntegerBytes(target, v.Date);
    }
}

Bytes FromLogical(bool v, TVDBBaseFieldType target) {
    if (IsAnsi(target) || IsWide(target)) return Text(target, v ? "True" : "False");
    switch (target) {
        case bftSingle:
        case bftDouble:
        case bftExtended:
            return FloatBytes(target, v ? 1 : 0);
        case bftLogical:
            return LogicalBytes(v);
        case bftCurrency:
        case bftDate:
        case bftTime:
        case bftDateTime:
        case bftBlob:
            throw NoConversion{};
        default:
            return IntegerBytes(target, v ? 1 : 0);
    }
}

Bytes FromCurrency(double v, TVDBBaseFieldType target) {
    if (IsAnsi(target) || IsWide(target)) return Text(target, CurrToStr(v));
    switch (target) {
        case bftSingle:
        case bftDouble:
        case bftExtended:
            return FloatBytes(target, v);
        case bftCurrency:
            return BytesOf(v);
        case bftLogical:
            return LogicalBytes(v != 0);
        case bftDate:
        case bftTime:
        case bftDateTime:
        case bftBlob:
            throw NoConversion{};
        default:
            return IntegerBytes(target, TruncToInt64(v));
    }
}

int64_t IntegerValue(const void* p, TVDBBaseFieldType type) {
    switch (type) {
        case bftSignedInt8:
            return Load<int8_t>(p);
        case bftSignedInt16:
            return Load<int16_t>(p);
        case bftSignedInt32:
            return Load<int32_t>(p);
        case bftSignedInt64:
            return Load<int64_t>(p);
        case bftUnsignedInt8:
            return Load<uint8_t>(p);
        case bftUnsignedInt16:
            return Load<uint16_t>(p);
        default:
            return Load<uint32_t>(p);
    }
}

long double FloatValue(const void* p, TVDBBaseFieldType type) {
    if (type == bftSingle) return Load<float>(p);
    if (type == bftDouble) return Load<double>(p);
    long double v = 0;
    std::memcpy(&v, p, 10);
    return v;
}

std::u16string WideText(const void* p, size_t units) {
    std::u16string text(units, u'\0');
    std::memcpy(text.data(), p, units * 2);
    return text;
}

bool NoTargetForm(TVDBBaseFieldType t) {
    return t == bftClob || t == bftWideClob || t == bftBytes || t == bftVarBytes || t == bftBFile || t == bftUnknown;
}

Bytes Convert(const void* source, int32_t sourceSize, TVDBBaseFieldType sourceType, TVDBBaseFieldType target) {
    if (NoTargetForm(target)) throw NoConversion{};
    switch (sourceType) {
        case bftChar:
        case bftVarchar:
            return FromAnsiText(static_cast<const char*>(source), target, DateTexts::IsoThenLocale);
        case bftWideChar:
        case bftWideVarchar:
            return FromWideText(WideText(source, WideLength(source)), target);
        case bftSignedInt8:
        case bftSignedInt16:
        case bftSignedInt32:
        case bftSignedInt64:
        case bftUnsignedInt8:
        case bftUnsignedInt16:
        case bftUnsignedInt32:
            return FromInteger(IntegerValue(source, sourceType),
                               sourceType >= bftUnsignedInt8 && sourceType <= bftUnsignedInt32, target);
        case bftSingle:
        case bftDouble:
        case bftExtended:
            return FromFloat(FloatValue(source, sourceType), target);
        case bftDate:
            return FromDate(Load<int32_t>(source), target);
        case bftTime:
            return FromTime(Load<int32_t>(source), target);
        case bftDateTime:
            return FromDateTime(Load<TVDBDateTime>(source), target);
        case bftLogical:
            return FromLogical(Load<uint16_t>(source) != 0, target);
        case bftCurrency:
            return FromCurrency(Load<double>(source), target);
        case bftClob: {
            std::string text(static_cast<const char*>(source), sourceSize > 0 ? static_cast<size_t>(sourceSize) : 0);
            if (IsAnsi(target) || target == bftBlob) {
                if (sourceSize < 1) throw NoConversion{};
                return AnsiBytes(text);
            }
            if (sourceSize < 0) throw NoConversion{};
            if (IsWide(target)) return WideBytes(ToWide(text));
            return FromAnsiText(text, target, DateTexts::LocaleOnly);
        }
        case bftWideClob: {
            if (sourceSize < 0) throw NoConversion{};
            std::u16string text = WideText(source, static_cast<size_t>(sourceSize) / 2);
            if (IsAnsi(target)) {
                if (sourceSize < 1) throw NoConversion{};
                return AnsiBytes(ToAnsi(text));
            }
            if (IsWide(target) || target == bftBlob) return WideBytes(text);
            return FromAnsiText(ToAnsi(text), target, DateTexts::LocaleOnly);
        }
        default:
            throw NoConversion{};
    }
}

[[noreturn]] void RaiseCast(int32_t code, TVDBBaseFieldType from, TVDBBaseFieldType to) {
    throw EVDBException(code, "Cannot cast from '%s' to '%s'", {BftToStr(from), BftToStr(to)});
}

}  // namespace

bool HasCast(TVDBBaseFieldType sourceType, TVDBBaseFieldType targetType) {
    if (NoTargetForm(targetType)) return false;
    switch (sourceType) {
        case bftBlob:
        case bftBytes:
        case bftVarBytes:
        case bftBFile:
        case bftUnknown:
            return false;
        case bftLogical:
            return !IsDateTimeFieldType(targetType) && targetType != bftBlob && targetType != bftCurrency;
        case bftCurrency:
            return !IsDateTimeFieldType(targetType) && targetType != bftBlob;
        case bftChar:
        case bftVarchar:
        case bftWideChar:
        case bftWideVarchar:
        case bftClob:
        case bftWideClob:
            return true;
        default:  // numbers, dates and times have no BLOB form
            return targetType != bftBlob;
    }
}

void* CastToNewBuffer(const void* source, int32_t sourceSize, TVDBBaseFieldType sourceType, int32_t& resultSize,
                      TVDBBaseFieldType targetType) {
    if (!HasCast(sourceType, targetType)) RaiseCast(30052, sourceType, targetType);
    Bytes converted;
    try {
        converted = Convert(source, sourceSize, sourceType, targetType);
    } catch (const NoConversion&) {
        RaiseCast(30052, sourceType, targetType);
    } catch (const std::exception&) {
        RaiseCast(30051, sourceType, targetType);
    }
    void* buffer = MemoryManager.GetMem(converted.size());
    std::memcpy(buffer, converted.data(), converted.size());
    resultSize = static_cast<int32_t>(converted.size());
    return buffer;
}

void* CastToNewBuffer(const void* source, TVDBBaseFieldType sourceType, TVDBBaseFieldType targetType) {
    int32_t size = 0;
    return CastToNewBuffer(source, -1, sourceType, size, targetType);
}

}  // namespace vyn
