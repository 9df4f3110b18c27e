#include "vyn/engine/values/field_types.h"

#include <cstring>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"

namespace vyn {

const TSQLFieldType SQLFieldTypes[kSQLFieldTypeCount] = {
    {"CHAR", aftChar, bftChar, ftFixedChar},
    {"FIXEDCHAR", aftChar, bftChar, ftFixedChar},
    {"STRING", aftString, bftVarchar, ftString},
    {"VARCHAR", aftString, bftVarchar, ftString},
    {"VARCHAR2", aftString, bftVarchar, ftString},
    {"WIDECHAR", aftWideChar, bftWideChar, ftWideString},
    {"FIXEDWIDECHAR", aftWideChar, bftWideChar, ftWideString},
    {"WIDESTRING", aftWideString, bftWideVarchar, ftWideString},
    {"WIDEVARCHAR", aftWideString, bftWideVarchar, ftWideString},
    {"SMALLINT", aftSmallint, bftSignedInt16, ftSmallint},
    {"SIGNEDINT16", aftSmallint, bftSignedInt16, ftSmallint},
    {"SHORTINT", aftShortint, bftSignedInt8, ftSmallint},
    {"SIGNEDINT8", aftShortint, bftSignedInt8, ftSmallint},
    {"INTEGER", aftInteger, bftSignedInt32, ftInteger},
    {"SIGNEDINT32", aftInteger, bftSignedInt32, ftInteger},
    {"LARGEINT", aftLargeint, bftSignedInt64, ftLargeint},
    {"INT64", aftLargeint, bftSignedInt64, ftLargeint},
    {"SIGNEDINT64", aftLargeint, bftSignedInt64, ftLargeint},
    {"WORD", aftWord, bftUnsignedInt16, ftWord},
    {"UNSIGNEDINT16", aftWord, bftUnsignedInt16, ftWord},
    {"BYTE", aftByte, bftUnsignedInt8, ftWord},
    {"UNSIGNEDINT8", aftByte, bftUnsignedInt8, ftWord},
    {"CARDINAL", aftCardinal, bftUnsignedInt32, ftLargeint},
    {"UNSIGNEDINT32", aftCardinal, bftUnsignedInt32, ftLargeint},
    {"AUTOINC", aftAutoInc, bftSignedInt32, ftAutoInc},
    {"AUTOINCSHORTINT", aftAutoIncShortint, bftSignedInt8, ftAutoInc},
    {"AUTOINCSMALLINT", aftAutoIncSmallint, bftSignedInt16, ftAutoInc},
    {"AUTOINCINTEGER", aftAutoIncInteger, bftSignedInt32, ftAutoInc},
    {"AUTOINCLARGEINT", aftAutoIncLargeint, bftSignedInt64, ftLargeint},
    {"AUTOINCBYTE", aftAutoIncByte, bftUnsignedInt8, ftAutoInc},
    {"AUTOINCWORD", aftAutoIncWord, bftUnsignedInt16, ftAutoInc},
    {"AUTOINCCARDINAL", aftAutoIncCardinal, bftUnsignedInt32, ftAutoInc},
    {"FLOAT", aftDouble, bftDouble, ftFloat},
    {"FLOAT", aftDouble, bftDouble, ftBCD},
    {"SINGLE", aftSingle, bftSingle, ftFloat},
    {"DOUBLE", aftDouble, bftDouble, ftFloat},
    {"EXTENDED", aftExtended, bftExtended, ftFloat},
    {"LOGICAL", aftBoolean, bftLogical, ftBoolean},
    {"BOOLEAN", aftBoolean, bftLogical, ftBoolean},
    {"BOOL", aftBoolean, bftLogical, ftBoolean},
    {"BIT", aftBoolean, bftLogical, ftBoolean},
    {"CURRENCY", aftCurrency, bftCurrency, ftCurrency},
    {"MONEY", aftCurrency, bftCurrency, ftCurrency},
    {"DATE", aftDate, bftDate, ftDate},
    {"TIME", aftTime, bftTime, ftTime},
    {"DATETIME", aftDateTime, bftDateTime, ftDateTime},
    {"TIMESTAMP", aftTimeStamp, bftDateTime, ftTimeStamp},
    {"BYTES", aftBytes, bftBytes, ftBytes},
    {"VARBYTES", aftVarBytes, bftVarBytes, ftVarBytes},
    {"BLOB", aftBlob, bftBlob, ftBlob},
    {"BLOB", aftBlob, bftBlob, ftParadoxOle},
    {"BLOB", aftBlob, bftBlob, ftTypedBinary},
    {"BLOB", aftBlob, bftBlob, ftDBaseOle},
    {"BLOB", aftBlob, bftBlob, ftOraBlob},
    {"BLOB", aftBlob, bftBlob, ftOraClob},
    {"GRAPHIC", aftGraphic, bftBlob, ftGraphic},
    {"MEMO", aftMemo, bftClob, ftMemo},
    {"CLOB", aftMemo, bftClob, ftMemo},
    {"FORMATTEDMEMO", aftFormattedMemo, bftClob, ftFmtMemo},
    {"WIDEMEMO", aftWideMemo, bftWideClob, ftBlob},
    {"WIDECLOB", aftWideMemo, bftWideClob, ftMemo},
    {"GUID", aftGuid, bftChar, ftGuid},
};

namespace {

template <typename Match>
const TSQLFieldType* FirstRow(Match match) {
    for (const auto& row : SQLFieldTypes)
        if (match(row)) return &row;
    return nullptr;
}

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

TVDBBaseFieldType AdvancedFieldTypeToBaseFieldType(TVDBAdvancedFieldType type) {
    auto row = FirstRow([&](const TSQLFieldType& r) { return r.AdvancedType == type; });
    return row ? row->BaseType : bftUnknown;
}

TVDBAdvancedFieldType BaseFieldTypeToAdvancedFieldType(TVDBBaseFieldType type) {
    auto row = FirstRow([&](const TSQLFieldType& r) { return r.BaseType == type; });
    return row ? row->AdvancedType : aftUnknown;
}

TFieldType VDBAdvFieldTypeToFieldType(TVDBAdvancedFieldType type) {
    auto row = FirstRow([&](const TSQLFieldType& r) { return r.AdvancedType == type; });
    return row ? row->DatasetType : ftUnknown;
}

TVDBAdvancedFieldType FieldTypeToVDBAdvFieldType(TFieldType type) {
    auto row = FirstRow([&](const TSQLFieldType& r) { return r.DatasetType == type; });
    if (!row) throw EVDBException(30289, "Unknown DataType: '%s'", {std::to_string(type)});
    return row->AdvancedType;
}

std::string AftToStr(TVDBAdvancedFieldType type) {
    auto row = FirstRow([&](const TSQLFieldType& r) { return r.AdvancedType == type; });
    return row ? row->Name : "Unknown";
}

std::string BftToStr(TVDBBaseFieldType type) {
    auto row = FirstRow([&](const TSQLFieldType& r) { return r.BaseType == type; });
    return row ? row->Name : "Unknown";
}

std::string FtToStr(TFieldType type) {
    auto row = FirstRow([&](const TSQLFieldType& r) { return r.DatasetType == type; });
    return row ? row->Name : "Unknown";
}

TVDBAdvancedFieldType StrToAft(const std::string& name) {
    const std::string upper = UpperAscii(name);
    auto row = FirstRow([&](const TSQLFieldType& r) { return upper == r.Name; });
    return row ? row->AdvancedType : aftUnknown;
}

bool IsBLOBFieldType(TVDBBaseFieldType t) { return t == bftBlob || t == bftClob || t == bftWideClob; }
bool IsStringFieldType(TVDBBaseFieldType t) { return t >= bftChar && t <= bftWideVarchar; }
bool IsWideStringFieldType(TVDBBaseFieldType t) { return t == bftWideChar || t == bftWideVarchar; }
bool IsBytesFieldType(TVDBBaseFieldType t) { return t == bftBytes || t == bftVarBytes; }
bool IsNumericFieldType(TVDBBaseFieldType t) { return (t >= bftSignedInt8 && t <= bftExtended) || t == bftCurrency; }
bool IsDateTimeFieldType(TVDBBaseFieldType t) { return t >= bftDate && t <= bftDateTime; }

bool IsBLOBFieldType(TVDBAdvancedFieldType t) { return t >= aftBlob && t <= aftWideMemo; }
bool IsStringFieldType(TVDBAdvancedFieldType t) { return (t >= aftChar && t <= aftWideString) || t == aftGuid; }
bool IsWideStringFieldType(TVDBAdvancedFieldType t) { return t == aftWideChar || t == aftWideString; }
bool IsBytesFieldType(TVDBAdvancedFieldType t) { return t == aftBytes || t == aftVarBytes; }
bool IsAutoincFieldType(TVDBAdvancedFieldType t) { return t >= aftAutoInc && t <= aftAutoIncCardinal; }
bool IsNumericFieldType(TVDBAdvancedFieldType t) { return IsNumericFieldType(AdvancedFieldTypeToBaseFieldType(t)); }
bool IsDateTimeFieldType(TVDBAdvancedFieldType t) { return IsDateTimeFieldType(AdvancedFieldTypeToBaseFieldType(t)); }
bool IsSizebleFieldType(TVDBAdvancedFieldType t) { return (t >= aftChar && t <= aftWideString) || IsBytesFieldType(t); }
bool IsConvertableFieldType(TVDBAdvancedFieldType t) {
    return (t >= aftChar && t <= aftTimeStamp) || t == aftMemo || t == aftFormattedMemo || t == aftWideMemo;
}

void RaiseIntegerOverflow(const char* what) { throw EVDBException(30391, "Integer overflow: %s", {what}); }

int32_t GetDataSizeInMemory(TVDBBaseFieldType type, int64_t length) {
    auto checked = [](int64_t bytes) {
        if (bytes < 0 || bytes > INT32_MAX) RaiseIntegerOverflow("data size");
        return static_cast<int32_t>(bytes);
    };
    switch (type) {
        case bftChar:
        case bftVarchar:
        case bftBytes:
        case bftVarBytes:
            return checked(length + 1);
        case bftWideChar:
        case bftWideVarchar:
            return checked((length + 1) * 2);
        case bftSignedInt8:
        case bftUnsignedInt8:
            return 1;
        case bftSignedInt16:
        case bftUnsignedInt16:
        case bftLogical:
            return 2;
        case bftSignedInt32:
        case bftUnsignedInt32:
        case bftSingle:
        case bftDate:
        case bftTime:
            return 4;
        case bftSignedInt64:
        case bftDouble:
        case bftDateTime:
        case bftCurrency:
            return 8;
        case bftExtended:
        case bftBlob:
        case bftClob:
        case bftWideClob:
            return 10;
        default:
            throw EVDBException(30050, "Unknown DataType: '%s'", {BftToStr(type)});
    }
}

size_t WideLength(const void* data) {
    size_t n = 0;
    const auto* units = static_cast<const uint8_t*>(data);
    while (units[2 * n] != 0 || units[2 * n + 1] != 0) ++n;
    return n;
}

int32_t GetDataSizeInMemory(TVDBBaseFieldType type, const void* data) {
    if (type == bftChar || type == bftVarchar)
        return GetDataSizeInMemory(type, static_cast<int64_t>(std::strlen(static_cast<const char*>(data))));
    if (IsWideStringFieldType(type)) return GetDataSizeInMemory(type, static_cast<int64_t>(WideLength(data)));
    return GetDataSizeInMemory(type, int64_t{0});
}

void AllocMemAndSetData(TVDBBaseFieldType type, const void* data, void*& buffer, int32_t& size) {
    buffer = nullptr;
    int32_t bytes = GetDataSizeInMemory(type, data);
    void* block = MemoryManager.GetMem(static_cast<uint64_t>(bytes));
    try {
        std::memcpy(block, data, static_cast<size_t>(bytes));
    } catch (...) {
        throw EVDBException(30054, "Cannot copy data into new memory");
    }
    buffer = block;
    size = bytes;
}

}  // namespace vyn
