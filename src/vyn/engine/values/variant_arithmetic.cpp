// The value object's arithmetic: the expression evaluator's +, -, * and / and negation. The left
// value is brought to the operands' common type and receives the result in that type.
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/values/value_compare.h"
#include "vyn/engine/values/variant.h"

namespace vyn {
namespace {

using Operation = TVDBVariant::Operation;

struct OperationInfo {
    const char* symbol;
    int32_t notNumericCode;
};

OperationInfo Info(Operation op) {
    switch (op) {
        case Operation::Add:
            return {"+", 30124};
        case Operation::Sub:
            return {"-", 30125};
        case Operation::Mul:
            return {"*", 30126};
        case Operation::Div:
            break;
    }
    return {"/", 30127};
}

[[noreturn]] void RaiseNotNumeric(Operation op) {
    const OperationInfo info = Info(op);
    throw EVDBException(info.notNumericCode, "Not numeric argument in numeric operator '%s'", {info.symbol});
}

// What the processor reports for a division it cannot do; the engine wraps it in one code.
[[noreturn]] void RaiseDivisionError(const char* what) { throw EVDBException(30128, "Division error: %s", {what}); }

// Integers wrap at their width: the sum, difference and product are taken modulo 2^64 and cut.
template <typename T>
T IntegerResult(T a, T b, Operation op) {
    const auto ua = static_cast<uint64_t>(static_cast<std::make_signed_t<T>>(a));
    const auto ub = static_cast<uint64_t>(static_cast<std::make_signed_t<T>>(b));
    switch (op) {
        case Operation::Add:
            return static_cast<T>(ua + ub);
        case Operation::Sub:
            return static_cast<T>(ua - ub);
        case Operation::Mul:
            return static_cast<T>(ua * ub);
        case Operation::Div:
            break;
    }
    if (b == 0) RaiseDivisionError("Division by zero");
    if constexpr (std::is_signed_v<T> && sizeof(T) >= 4) {
        // The processor's signed division traps here; narrower types divide in 32 bits and wrap.
        if (a == std::numeric_limits<T>::min() && b == -1) RaiseDivisionError("Integer overflow");
        return static_cast<T>(a / b);
    } else {
        return static_cast<T>(static_cast<int64_t>(a) / static_cast<int64_t>(b));
    }
}

template <typename F>
F FloatResult(F a, F b, Operation op) {
    switch (op) {
        case Operation::Add:
            return a + b;
        case Operation::Sub:
            return a - b;
        case Operation::Mul:
            return a * b;
        case Operation::Div:
            break;
    }
    if (b == 0)
        RaiseDivisionError(a == 0 || std::isnan(a) ? "Invalid floating point operation"
                                                   : "Floating point division by zero");
    const F quotient = a / b;
    if (std::isinf(quotient) && std::isfinite(a) && std::isfinite(b)) RaiseDivisionError("Floating point overflow");
    return quotient;
}

// Day numbers and milliseconds are 32-bit integers of the processor and wrap like them.
int32_t DateTimePart(int32_t a, int32_t b, Operation op) { return IntegerResult<int32_t>(a, b, op); }

TVDBDateTime DateTimeResult(TVDBDateTime a, TVDBDateTime b, Operation op) {
    TVDBDateTime r{DateTimePart(a.Date, b.Date, op), DateTimePart(a.Time, b.Time, op)};
    if (r.Time >= kMillisecondsPerDay) {
        r.Date =
            static_cast<int32_t>(static_cast<uint32_t>(r.Date) + static_cast<uint32_t>(r.Time / kMillisecondsPerDay));
        r.Time %= kMillisecondsPerDay;
    } else if (op == Operation::Sub && r.Time < 0) {
        const int32_t days = (-static_cast<int64_t>(r.Time) + kMillisecondsPerDay - 1) / kMillisecondsPerDay;
        r.Date = static_cast<int32_t>(static_cast<uint32_t>(r.Date) - static_cast<uint32_t>(days));
        r.Time = static_cast<int32_t>(r.Time + static_cast<int64_t>(days) * kMillisecondsPerDay);
    }
    return r;
}

}  // namespace

void TVDBVariant::Add(const TVDBVariant& other) { Calculate(other, Operation::Add); }
void TVDBVariant::Sub(const TVDBVariant& other) { Calculate(other, Operation::Sub); }
void TVDBVariant::Mul(const TVDBVariant& other) { Calculate(other, Operation::Mul); }
void TVDBVariant::Division(const TVDBVariant& other) { Calculate(other, Operation::Div); }

void TVDBVariant::Calculate(const TVDBVariant& other, Operation op) {
    if (op == Operation::Add) {
        // NULL is empty text in a concatenation and propagates through numbers.
        if (other.GetIsNull()) {
            if (!IsStringDataType()) Clear(m_dataType);
            return;
        }
        if (GetIsNull()) {
            if (IsStringDataType()) Assign(other, true);
            return;
        }
    } else {
        if (GetIsNull()) return;
        if (other.GetIsNull()) {
            Clear(m_dataType);
            return;
        }
    }
    Cast(GetCommonDataType(m_dataType, other.DataType(), false));
    auto integer = [&]<typename T>(T) {
        const T result = IntegerResult<T>(Get<T>(m_dataType), other.Get<T>(m_dataType), op);
        SetDataValue(&result, m_dataType);
    };
    auto floating = [&]<typename F>(F) {
        const F result = FloatResult<F>(Get<F>(m_dataType), other.Get<F>(m_dataType), op);
        SetDataValue(&result, m_dataType);
    };
    switch (m_dataType) {
        case bftChar:
        case bftVarchar:
            if (op != Operation::Add) RaiseNotNumeric(op);
            SetDataValue((GetDataAsString() + other.GetDataAsString()).c_str(), m_dataType);
            return;
        case bftWideChar:
        case bftWideVarchar:
            if (op != Operation::Add) RaiseNotNumeric(op);
            SetDataValue((GetDataAsWideString() + other.GetDataAsWideString()).c_str(), m_dataType);
            return;
        case bftSignedInt8:
            return integer(int8_t{});
        case bftSignedInt16:
            return integer(int16_t{});
        case bftSignedInt32:
        case bftDate:
        case bftTime:
            return integer(int32_t{});
        case bftSignedInt64:
            return integer(int64_t{});
        case bftUnsignedInt8:
            return integer(uint8_t{});
        case bftUnsignedInt16:
            return integer(uint16_t{});
        case bftUnsignedInt32:
            return integer(uint32_t{});
        case bftSingle:
            return floating(float{});
        case bftDouble:
        case bftCurrency:
            return floating(double{});
        case bftExtended: {
            const long double result = FloatResult(GetDataAsExtended(), other.GetDataAsExtended(), op);
            SetDataValue(&result, m_dataType);
            return;
        }
        case bftDateTime: {
            const TVDBDateTime result = DateTimeResult(GetDataAsVDBDateTime(), other.GetDataAsVDBDateTime(), op);
            SetDataValue(&result, m_dataType);
            return;
        }
        case bftLogical:
            // Every operator of two logical values is their disjunction.
            SetDataAsBoolean(GetDataAsBoolean() || other.GetDataAsBoolean());
            return;
        default:
            RaiseNotNumeric(op);
    }
}

void TVDBVariant::InvertValue() {
    if (GetIsNull()) return;
    auto negate = [&]<typename T>(T) {
        const T value = Get<T>(m_dataType);
        if constexpr (std::is_signed_v<T> && sizeof(T) >= 4) {
            if (value == std::numeric_limits<T>::min()) RaiseIntegerOverflow("negation");
        }
        const T result = static_cast<T>(0 - static_cast<uint64_t>(static_cast<std::make_signed_t<T>>(value)));
        SetDataValue(&result, m_dataType);
    };
    switch (m_dataType) {
        case bftSignedInt8:
            return negate(int8_t{});
        case bftSignedInt16:
            return negate(int16_t{});
        case bftSignedInt32:
        case bftDate:
            return negate(int32_t{});
        case bftSignedInt64:
            return negate(int64_t{});
        case bftUnsignedInt8:
            return negate(uint8_t{});
        case bftUnsignedInt16:
            return negate(uint16_t{});
        case bftUnsignedInt32:
            return negate(uint32_t{});
        case bftSingle: {
            const float result = -GetDataAsSingle();
            return SetDataValue(&result, m_dataType);
        }
        case bftDouble:
        case bftCurrency: {
            const double result = -Get<double>(m_dataType);
            return SetDataValue(&result, m_dataType);
        }
        case bftExtended: {
            const long double result = -GetDataAsExtended();
            return SetDataValue(&result, m_dataType);
        }
        case bftLogical:
            return SetDataAsBoolean(!GetDataAsBoolean());
        default:
            throw EVDBException(30123, "Cannot invert value with not numeric type '%s'", {BftToStr(m_dataType)});
    }
}

}  // namespace vyn
