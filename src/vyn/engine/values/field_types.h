// The engine's field types: storage types (how a value is stored and computed), declared types
// (what a table definition declares) and the dataset types of the component layer, tied together
// by one catalogue whose first matching row answers every lookup; the bytes a value takes.
#pragma once

#include <cstdint>
#include <string>

namespace vyn {

enum TVDBBaseFieldType : uint8_t {
    bftUnknown = 0,
    bftChar = 1,
    bftWideChar = 2,
    bftVarchar = 3,
    bftWideVarchar = 4,
    bftSignedInt8 = 5,
    bftSignedInt16 = 6,
    bftSignedInt32 = 7,
    bftSignedInt64 = 8,
    bftUnsignedInt8 = 9,
    bftUnsignedInt16 = 10,
    bftUnsignedInt32 = 11,
    bftSingle = 12,
    bftDouble = 13,
    bftExtended = 14,
    bftDate = 15,
    bftTime = 16,
    bftDateTime = 17,
    bftBlob = 18,
    bftClob = 19,
    bftWideClob = 20,
    bftLogical = 21,
    bftCurrency = 22,
    bftBytes = 23,
    bftVarBytes = 24,
    bftBFile = 25,
};
constexpr int kBaseFieldTypeCount = 26;

enum TVDBAdvancedFieldType : uint8_t {
    aftUnknown = 0,
    aftChar = 1,
    aftString = 2,
    aftWideChar = 3,
    aftWideString = 4,
    aftShortint = 5,
    aftSmallint = 6,
    aftInteger = 7,
    aftLargeint = 8,
    aftByte = 9,
    aftWord = 10,
    aftCardinal = 11,
    aftAutoInc = 12,
    aftAutoIncShortint = 13,
    aftAutoIncSmallint = 14,
    aftAutoIncInteger = 15,
    aftAutoIncLargeint = 16,
    aftAutoIncByte = 17,
    aftAutoIncWord = 18,
    aftAutoIncCardinal = 19,
    aftSingle = 20,
    aftDouble = 21,
    aftExtended = 22,
    aftBoolean = 23,
    aftCurrency = 24,
    aftDate = 25,
    aftTime = 26,
    aftDateTime = 27,
    aftTimeStamp = 28,
    aftBytes = 29,
    aftVarBytes = 30,
    aftBlob = 31,
    aftGraphic = 32,
    aftMemo = 33,
    aftFormattedMemo = 34,
    aftWideMemo = 35,
    aftGuid = 36,
};

// The component layer's dataset field types, numbered as the platform's database framework
// numbers them (they appear in error texts as numbers).
enum TFieldType : uint8_t {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftADT = 26,
    ftArray = 27,
    ftReference = 28,
    ftDataSet = 29,
    ftOraBlob = 30,
    ftOraClob = 31,
    ftVariant = 32,
    ftInterface = 33,
    ftIDispatch = 34,
    ftGuid = 35,
    ftTimeStamp = 36,
    ftFMTBcd = 37,
};

// One row of the catalogue.
struct TSQLFieldType {
    const char* Name;
    TVDBAdvancedFieldType AdvancedType;
    TVDBBaseFieldType BaseType;
    TFieldType DatasetType;
};
constexpr int kSQLFieldTypeCount = 62;
extern const TSQLFieldType SQLFieldTypes[kSQLFieldTypeCount];

TVDBBaseFieldType AdvancedFieldTypeToBaseFieldType(TVDBAdvancedFieldType type);
TVDBAdvancedFieldType BaseFieldTypeToAdvancedFieldType(TVDBBaseFieldType type);
TFieldType VDBAdvFieldTypeToFieldType(TVDBAdvancedFieldType type);
// Raises 30289 for a dataset type in no row.
TVDBAdvancedFieldType FieldTypeToVDBAdvFieldType(TFieldType type);
std::string AftToStr(TVDBAdvancedFieldType type);
std::string BftToStr(TVDBBaseFieldType type);
std::string FtToStr(TFieldType type);
TVDBAdvancedFieldType StrToAft(const std::string& name);

bool IsBLOBFieldType(TVDBBaseFieldType type);
bool IsStringFieldType(TVDBBaseFieldType type);
bool IsWideStringFieldType(TVDBBaseFieldType type);
bool IsBytesFieldType(TVDBBaseFieldType type);
bool IsNumericFieldType(TVDBBaseFieldType type);
bool IsDateTimeFieldType(TVDBBaseFieldType type);
bool IsBLOBFieldType(TVDBAdvancedFieldType type);
bool IsStringFieldType(TVDBAdvancedFieldType type);
bool IsWideStringFieldType(TVDBAdvancedFieldType type);
bool IsBytesFieldType(TVDBAdvancedFieldType type);
bool IsAutoincFieldType(TVDBAdvancedFieldType type);
bool IsNumericFieldType(TVDBAdvancedFieldType type);
bool IsDateTimeFieldType(TVDBAdvancedFieldType type);
bool IsSizebleFieldType(TVDBAdvancedFieldType type);
bool IsConvertableFieldType(TVDBAdvancedFieldType type);

// The number of 16-bit units of a zero-ended wide text, in the byte order it is stored in.
size_t WideLength(const void* data);

// Bytes a value of the type with the declared length takes in a memory record buffer or a value
// buffer. Raises 30050 for bftUnknown and bftBFile, and an integer overflow error (30393) when a
// length makes the size leave 32 bits.
int32_t GetDataSizeInMemory(TVDBBaseFieldType type, int64_t length);
// The same for the value at data (its text length for the string types).
int32_t GetDataSizeInMemory(TVDBBaseFieldType type, const void* data);
// A new buffer of the memory manager holding a copy of the value; for the string types data
// points to the zero-ended text itself.
void AllocMemAndSetData(TVDBBaseFieldType type, const void* data, void*& buffer, int32_t& size);

// Raises the engine's integer overflow error for arithmetic on sizes and offsets from a file.
[[noreturn]] void RaiseIntegerOverflow(const char* what);

}  // namespace vyn
