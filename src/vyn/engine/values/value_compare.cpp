#include "vyn/engine/values/value_compare.h"

#include <cstring>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/values/collation.h"
#include "vyn/engine/values/engine_dates.h"
#include "vyn/engine/values/value_cast.h"
#include "vyn/engine/values/variant.h"

namespace vyn {
namespace {

// Row and column of a type in the promotion table; -1 for types that meet nothing.
int TableIndex(TVDBBaseFieldType t) {
    if (t >= bftChar && t <= bftDateTime) return t - 1;
    if (t == bftClob || t == bftWideClob) return t - 2;
    if (t == bftLogical || t == bftCurrency) return t - 2;
    return -1;
}

constexpr TVDBBaseFieldType Ch = bftChar, WC = bftWideChar, VC = bftVarchar, WV = bftWideVarchar, S8 = bftSignedInt8,
                            S16 = bftSignedInt16, S32 = bftSignedInt32, S64 = bftSignedInt64, U8 = bftUnsignedInt8,
                            U16 = bftUnsignedInt16, U32 = bftUnsignedInt32, Sgl = bftSingle, Dbl = bftDouble,
                            Ext = bftExtended, Dt = bftDate, Tm = bftTime, DT = bftDateTime, Cl = bftClob,
                            WCl = bftWideClob, Log = bftLogical, Cur = bftCurrency, No = bftUnknown;

// Row: first type; column: second type, in the order Ch WCh VC WVC S8 S16 S32 S64 U8 U16 U32
// Sgl Dbl Ext Dt Tm DtTm Clob WClob Log Cur.
constexpr TVDBBaseFieldType kCommonTypes[21][21] = {
    /* Ch    */ {Ch, WC, VC, WV, Ch, Ch, Ch, Ch, Ch, Ch, Ch, Ch, Ch, Ch, Ch, Ch, Ch, Ch, WC, Ch, Ch},
    /* WCh   */ {WC, WC, WC, WV, WC, WC, WC, WC, WC, WC, WC, WC, WC, WC, WC, WC, WC, WC, WC, WC, WC},
    /* VC    */ {VC, WC, VC, WV, VC, VC, VC, VC, VC, VC, VC, VC, VC, VC, VC, VC, VC, VC, WV, VC, VC},
    /* WVC   */ {WV, WV, WV, WV, WV, WV, WV, WV, WV, WV, WV, WV, WV, WV, WV, WV, WV, WV, WV, WV, WV},
    /* S8    */ {Ch, WC, VC, WV, S8, S16, S32, S64, S16, U16, U32, Sgl, Dbl, Ext, Dt, Tm, DT, No, No, S8, Cur},
    /* S16   */ {Ch, WC, VC, WV, S16, S16, S32, S64, S16, U16, U32, Sgl, Dbl, Ext, Dt, Tm, DT, No, No, S16, Cur},
    /* S32   */ {Ch, WC, VC, WV, S32, S32, S32, S64, S32, S32, S64, Sgl, Dbl, Ext, Dt, Tm, DT, No, No, S32, Cur},
    /* S64   */ {Ch, WC, VC, WV, S64, S64, S64, S64, S64, S64, S64, Sgl, Dbl, Ext, Dt, Tm, DT, No, No, S64, Cur},
    /* U8    */ {Ch, WC, VC, WV, S16, S16, S32, S64, U8, U16, U32, Sgl, Dbl, Ext, Dt, Tm, DT, No, No, U8, Cur},
    /* U16   */ {Ch, WC, VC, WV, S32, S32, S32, S64, U16, U16, U32, Sgl, Dbl, Ext, Dt, Tm, DT, No, No, U16, Cur},
    /* U32   */ {Ch, WC, VC, WV, S64, S64, S64, S64, U32, U32, U32, Sgl, Dbl, Ext, Dt, Tm, DT, No, No, U32, Cur},
    /* Sgl   */ {Ch, WC, VC, WV, Sgl, Sgl, Sgl, Sgl, Sgl, Sgl, Sgl, Sgl, Dbl, Ext, Dt, Tm, DT, No, No, Sgl, Cur},
    /* Dbl   */ {Ch, WC, VC, WV, Dbl, Dbl, Dbl, Dbl, Dbl, Dbl, Dbl, Dbl, Dbl, Ext, Dt, Tm, DT, No, No, Dbl, Cur},
    /* Ext   */ {Ch, WC, VC, WV, Ext, Ext, Ext, Ext, Ext, Ext, Ext, Ext, Ext, Ext, Dt, Tm, DT, No, No, Ext, Cur},
    /* Dt    */ {Ch, WC, VC, WV, Dt, Dt, Dt, Dt, Dt, Dt, Dt, Dt, Dt, Dt, Dt, DT, DT, No, No, No, No},
    /* Tm    */ {Ch, WC, VC, WV, Tm, Tm, Tm, Tm, Tm, Tm, Tm, Tm, Tm, Tm, DT, Tm, DT, No, No, No, No},
    /* DtTm  */ {Ch, WC, VC, WV, DT, DT, DT, DT, DT, DT, DT, DT, DT, DT, DT, DT, DT, No, No, No, No},
    /* Clob  */ {Ch, WC, VC, WV, No, No, No, No, No, No, No, No, No, No, No, No, No, Ch, WC, No, No},
    /* WClob */ {WC, WC, WV, WV, No, No, No, No, No, No, No, No, No, No, No, No, No, WC, WC, No, No},
    /* Log   */ {Ch, WC, VC, WV, S8, S16, S32, S64, U8, U16, U32, Sgl, Dbl, Ext, No, No, No, No, No, Log, No},
    /* Cur   */ {Ch, WC, VC, WV, Cur, Cur, Cur, Cur, Cur, Cur, Cur, Sgl, Dbl, Ext, No, No, No, No, No, No, Cur},
};

template <typename T>
T Load(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

template <typename T>
TVDBCompareResult Order(T a, T b) {
    if (a < b) return cmprLower;
    if (b < a) return cmprGreater;
    return cmprEqual;
}

long double Extended(const void* p) {
    long double v = 0;
    std::memcpy(&v, p, 10);
    return v;
}

TVDBCompareResult FromCollation(std::optional<int> result, int32_t failureCode) {
    if (!result) {
        if (failureCode == 30046)
            throw EVDBException(30046,
                                "Unicode strings comparison is not supported by the system. Please place the "
                                "unicows.dll library into the application folder");
        throw EVDBException(failureCode, "Unknown return code: %d", {0});
    }
    return *result < 0 ? cmprLower : *result > 0 ? cmprGreater : cmprEqual;
}

TVDBCompareResult CompareSameType(const void* a, const void* b, TVDBBaseFieldType type, int32_t length,
                                  bool caseInsensitive) {
    switch (type) {
        case bftChar:
        case bftVarchar:
        case bftBytes:
            return FromCollation(
                CompareAnsiText(static_cast<const char*>(a), static_cast<const char*>(b), length, caseInsensitive),
                30045);
        case bftWideChar:
        case bftWideVarchar:
            return FromCollation(CompareWideText(a, b, length, caseInsensitive), 30046);
        case bftSignedInt8:
            return Order(Load<int8_t>(a), Load<int8_t>(b));
        case bftSignedInt16:
            return Order(Load<int16_t>(a), Load<int16_t>(b));
        case bftSignedInt32:
        case bftDate:
        case bftTime:
            return Order(Load<int32_t>(a), Load<int32_t>(b));
        case bftSignedInt64:
            return Order(Load<int64_t>(a), Load<int64_t>(b));
        case bftUnsignedInt8:
            return Order(Load<uint8_t>(a), Load<uint8_t>(b));
        case bftUnsignedInt16:
            return Order(Load<uint16_t>(a), Load<uint16_t>(b));
        case bftUnsignedInt32:
            return Order(Load<uint32_t>(a), Load<uint32_t>(b));
        case bftSingle:
            return Order(Load<float>(a), Load<float>(b));
        case bftDouble:
        case bftCurrency:
            return Order(Load<double>(a), Load<double>(b));
        case bftExtended:
            return Order(Extended(a), Extended(b));
        case bftDateTime: {
            auto x = Load<TVDBDateTime>(a), y = Load<TVDBDateTime>(b);
            TVDBCompareResult r = Order(x.Date, y.Date);
            return r != cmprEqual ? r : Order(x.Time, y.Time);
        }
        case bftLogical:
            return Order(Load<uint16_t>(a) != 0, Load<uint16_t>(b) != 0);
        default:
            throw EVDBException(30047, "Unknown DataType: '%s'", {BftToStr(type)});
    }
}

// A buffer in the common type: the value's own, or a converted copy freed with the scope.
class InCommonType {
public:
    InCommonType(const void* buffer, TVDBBaseFieldType type, TVDBBaseFieldType common) : m_buffer(buffer) {
        if (type != common && buffer) {
            m_owned = CastToNewBuffer(buffer, type, common);
            m_buffer = m_owned;
        }
    }
    ~InCommonType() {
        if (m_owned) MemoryManager.FreeMem(m_owned);
    }
    InCommonType(const InCommonType&) = delete;
    InCommonType& operator=(const InCommonType&) = delete;
    const void* get() const { return m_buffer; }

private:
    const void* m_buffer;
    void* m_owned = nullptr;
};

}  // namespace

TVDBBaseFieldType GetCommonDataType(TVDBBaseFieldType type1, TVDBBaseFieldType type2, bool preferDateTime) {
    const int row = TableIndex(type1), column = TableIndex(type2);
    if (row < 0 || column < 0) return bftUnknown;
    if (preferDateTime) {
        if (IsStringFieldType(type1) && IsDateTimeFieldType(type2)) return type2;
        if (IsDateTimeFieldType(type1) && IsStringFieldType(type2)) return type1;
    }
    return kCommonTypes[row][column];
}

TVDBAdvancedFieldType GetCommonDataType(TVDBAdvancedFieldType type1, TVDBAdvancedFieldType type2, bool preferDateTime) {
    const TVDBBaseFieldType base1 = AdvancedFieldTypeToBaseFieldType(type1);
    const TVDBBaseFieldType base2 = AdvancedFieldTypeToBaseFieldType(type2);
    const TVDBBaseFieldType common = GetCommonDataType(base1, base2, preferDateTime);
    if (base1 == common) return type1;
    if (base2 == common) return type2;
    return BaseFieldTypeToAdvancedFieldType(common);
}

TVDBCompareResult CompareValueBuffers(const void* buffer1, const void* buffer2, TVDBBaseFieldType type1,
                                      TVDBBaseFieldType type2, bool null1, bool null2, int32_t length,
                                      bool caseInsensitive, uint32_t) {
    if (null1 && null2) return cmprBothNull;
    if (null1) return cmprLeftNull;
    if (null2) return cmprRightNull;
    TVDBBaseFieldType common = type1;
    if (type1 != type2 || type1 == bftClob || type1 == bftWideClob) {
        common = GetCommonDataType(type1, type2, true);
        if (common == bftUnknown)
            throw EVDBException(30044, "Cannot compare Incompatible DataTypes: '%s' and '%s'",
                                {BftToStr(type1), BftToStr(type2)});
    }
    InCommonType first(buffer1, type1, common);
    InCommonType second(buffer2, type2, common);
    if (!first.get() || !second.get()) throw EVDBException(30140, "Value is Null");
    return CompareSameType(first.get(), second.get(), common, length, caseInsensitive);
}

int CompareValueBuffersForOrder(const void* buffer1, const void* buffer2, TVDBBaseFieldType type1,
                                TVDBBaseFieldType type2, bool null1, bool null2, int32_t length, bool caseInsensitive,
                                uint32_t locale) {
    switch (CompareValueBuffers(buffer1, buffer2, type1, type2, null1, null2, length, caseInsensitive, locale)) {
        case cmprLower:
        case cmprLeftNull:
            return -1;
        case cmprGreater:
        case cmprRightNull:
            return 1;
        default:
            return 0;
    }
}

TVDBCompareResult CompareVariants(const TVDBVariant& value, const TVDBVariant& other, bool keepNullResults,
                                  bool caseInsensitive, bool partial) {
    TVDBCompareResult r =
        CompareValueBuffers(value.Data(), other.Data(), value.DataType(), other.DataType(), value.GetIsNull(),
                            other.GetIsNull(), partial ? other.StrLen() : -1, caseInsensitive, kDefaultLocale);
    if (keepNullResults) return r;
    if (r == cmprLeftNull) return cmprLower;
    if (r == cmprRightNull) return cmprGreater;
    if (r == cmprBothNull) return cmprEqual;
    return r;
}

}  // namespace vyn
