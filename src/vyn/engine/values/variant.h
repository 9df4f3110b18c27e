// TVDBVariant: the engine's single value object. It holds one value of any storage type, or
// NULL, in the storage form of its type, in a buffer of its own or one it borrows.
#pragma once

#include <cstdint>
#include <string>

#include "vyn/engine/values/engine_dates.h"
#include "vyn/engine/values/field_types.h"

namespace vyn {

class TVDBStream;

// The platform variant's kinds that values pass through the component layer.
struct TVariantValue {
    enum class Kind : uint16_t {
        Empty = 0,
        Null = 1,
        SmallInt = 2,
        Integer = 3,
        Single = 4,
        Double = 5,
        Currency = 6,
        Date = 7,
        OleStr = 8,
        Boolean = 11,
        ShortInt = 16,
        Byte = 17,
        Word = 18,
        LongWord = 19,
        Int64 = 20,
        String = 256,
    };
    uint16_t Type = 0;  // a Kind, or another code the value refuses
    int64_t Integer = 0;
    double Float = 0;
    bool Boolean = false;
    std::string Text{};
    std::u16string WideText{};
};

class TVDBVariant {
public:
    explicit TVDBVariant(TVDBBaseFieldType type = bftUnknown) : m_dataType(type) {}
    ~TVDBVariant() { Clear(m_dataType); }
    TVDBVariant(const TVDBVariant&) = delete;
    TVDBVariant& operator=(const TVDBVariant&) = delete;

    TVDBBaseFieldType DataType() const { return m_dataType; }
    int32_t DataSize() const { return m_dataSize; }
    const uint8_t* Data() const { return m_data; }
    bool ExternalData() const { return m_externalData; }
    bool GetIsNull() const { return m_isNull || m_data == nullptr; }
    void CheckDataForNull() const;

    void Clear(TVDBBaseFieldType type);
    void SetNull(TVDBBaseFieldType type);
    void SetDataType(TVDBBaseFieldType type);
    void Cast(TVDBBaseFieldType type);
    void Assign(const TVDBVariant& source, bool copy = true);
    void SetData(const void* buffer, int32_t size, TVDBBaseFieldType type, bool copy);
    bool CopyDataToAddress(void* destination, int32_t maximumSize) const;
    int32_t StrLen() const;

    bool IsStringDataType() const { return IsStringFieldType(m_dataType); }

    void SetDataAsSignedInt8(int8_t v) { SetDataValue(&v, bftSignedInt8); }
    void SetDataAsSignedInt16(int16_t v) { SetDataValue(&v, bftSignedInt16); }
    void SetDataAsSignedInt32(int32_t v) { SetDataValue(&v, bftSignedInt32); }
    void SetDataAsSignedInt64(int64_t v) { SetDataValue(&v, bftSignedInt64); }
    void SetDataAsUnsignedInt8(uint8_t v) { SetDataValue(&v, bftUnsignedInt8); }
    void SetDataAsUnsignedInt16(uint16_t v) { SetDataValue(&v, bftUnsignedInt16); }
    void SetDataAsUnsignedInt32(uint32_t v) { SetDataValue(&v, bftUnsignedInt32); }
    void SetDataAsString(const std::string& v) { SetDataValue(v.c_str(), bftVarchar); }
    void SetDataAsWideString(const std::u16string& v) { SetDataValue(v.c_str(), bftWideVarchar); }
    void SetDataAsSingle(float v) { SetDataValue(&v, bftSingle); }
    void SetDataAsDouble(double v) { SetDataValue(&v, bftDouble); }
    void SetDataAsVDBDate(TVDBDate v) { SetDataValue(&v, bftDate); }
    void SetDataAsVDBTime(TVDBTime v) { SetDataValue(&v, bftTime); }
    void SetDataAsVDBDateTime(TVDBDateTime v) { SetDataValue(&v, bftDateTime); }
    void SetDataAsBoolean(bool v);
    void SetDataAsCurrency(double v) { SetDataValue(&v, bftCurrency); }
    void SetDataAsTDate(double v) { SetDataAsVDBDate(DateToVDBDate(v)); }
    void SetDataAsTTime(double v) { SetDataAsVDBTime(TimeToVDBTime(v)); }
    void SetDataAsTDateTime(double v) { SetDataAsVDBDateTime(DateTimeToVDBDateTime(v)); }
    void SetDataAsVariant(const TVariantValue& v);

    int8_t GetDataAsSignedInt8() const { return Get<int8_t>(bftSignedInt8); }
    int16_t GetDataAsSignedInt16() const { return Get<int16_t>(bftSignedInt16); }
    int32_t GetDataAsSignedInt32() const { return Get<int32_t>(bftSignedInt32); }
    int64_t GetDataAsSignedInt64() const { return Get<int64_t>(bftSignedInt64); }
    uint8_t GetDataAsUnsignedInt8() const { return Get<uint8_t>(bftUnsignedInt8); }
    uint16_t GetDataAsUnsignedInt16() const { return Get<uint16_t>(bftUnsignedInt16); }
    uint32_t GetDataAsUnsignedInt32() const { return Get<uint32_t>(bftUnsignedInt32); }
    std::string GetDataAsString() const;
    std::u16string GetDataAsWideString() const;
    double GetDataAsDouble() const { return Get<double>(bftDouble); }
    long double GetDataAsExtended() const;
    TVDBDate GetDataAsVDBDate() const { return Get<int32_t>(bftDate); }
    TVDBTime GetDataAsVDBTime() const { return Get<int32_t>(bftTime); }
    TVDBDateTime GetDataAsVDBDateTime() const { return Get<TVDBDateTime>(bftDateTime); }
    bool GetDataAsBoolean() const { return Get<uint16_t>(bftLogical) != 0; }
    // Raise 30391 for engine dates without a platform date.
    double GetDataAsTDate() const;
    double GetDataAsTTime() const { return VDBTimeToTime(GetDataAsVDBTime()); }
    double GetDataAsTDateTime() const;
    TVariantValue GetDataAsVariant() const;

    // Raises 10183 to 10186 on a stream that ends early or holds a size the stream cannot.
    void LoadFromStream(TVDBStream& stream);
    void SaveToStream(TVDBStream& stream) const;

    // The value in the storage form of another type, in a new buffer of the memory manager.
    void* CastDataToNewBuffer(TVDBBaseFieldType type, int32_t& size) const;

    // source points to a value in the storage form of sourceType, or to zero-ended characters
    // for the string types.
    void SetDataValue(const void* source, TVDBBaseFieldType sourceType);

private:
    template <typename T>
    T Get(TVDBBaseFieldType wanted) const {
        T value{};
        GetDataValue(&value, sizeof(T), wanted);
        return value;
    }
    void GetDataValue(void* destination, size_t size, TVDBBaseFieldType wanted) const;
    void AllocateOwned(int32_t size);

    TVDBBaseFieldType m_dataType;
    int32_t m_dataSize = 0;
    uint8_t* m_data = nullptr;
    bool m_externalData = false;
    bool m_isNull = true;
};

}  // namespace vyn
