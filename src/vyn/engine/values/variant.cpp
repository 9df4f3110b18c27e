#include "vyn/engine/values/variant.h"

#include <cstring>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/streams.h"
#include "vyn/engine/values/collation.h"
#include "vyn/engine/values/value_cast.h"

namespace vyn {
namespace {

bool IsAnsiType(TVDBBaseFieldType t) { return t == bftChar || t == bftVarchar; }

[[noreturn]] void RaiseNull(int32_t code) { throw EVDBException(code, "Value is Null"); }

bool HasStorageForm(TVDBBaseFieldType type, const uint8_t* data, int32_t size) {
    if (type == bftChar || type == bftVarchar) return size >= 1 && data[size - 1] == 0;
    if (IsWideStringFieldType(type)) return size >= 2 && size % 2 == 0 && data[size - 1] == 0 && data[size - 2] == 0;
    if (type == bftWideClob) return size % 2 == 0;
    if (IsBLOBFieldType(type) || IsBytesFieldType(type) || type == bftUnknown || type == bftBFile) return true;
    return size == GetDataSizeInMemory(type, int64_t{0});
}

// Frees a buffer of the memory manager when the scope ends.
struct OwnedBuffer {
    void* pointer = nullptr;
    ~OwnedBuffer() {
        if (pointer) MemoryManager.FreeMem(pointer);
    }
};

}  // namespace

void TVDBVariant::CheckDataForNull() const {
    if (GetIsNull()) RaiseNull(30016);
}

void TVDBVariant::Clear(TVDBBaseFieldType type) {
    if (m_data && !m_externalData) MemoryManager.FreeMem(m_data);
    m_data = nullptr;
    m_dataSize = 0;
    m_externalData = false;
    m_isNull = true;
    m_dataType = type;
}

void TVDBVariant::SetNull(TVDBBaseFieldType) { m_isNull = true; }

void TVDBVariant::AllocateOwned(int32_t size) {
    m_data = static_cast<uint8_t*>(MemoryManager.GetMem(static_cast<uint64_t>(size)));
    m_dataSize = size;
    m_externalData = false;
}

void TVDBVariant::SetDataType(TVDBBaseFieldType type) {
    if (GetIsNull()) {
        if (m_data) Clear(type);
        m_dataType = type;
        return;
    }
    try {
        Cast(type);
    } catch (const EVDBException&) {
        Clear(type);
    }
}

void TVDBVariant::Cast(TVDBBaseFieldType type) {
    if (type == m_dataType) return;
    if (GetIsNull()) {
        Clear(type);
        return;
    }
    int32_t size = 0;
    void* converted = nullptr;
    if (m_dataType == bftClob && type == bftVarchar) {
        // A memo's bytes carry no terminator; as a string they gain one.
        size = m_dataSize + 1;
        converted = MemoryManager.GetMem(static_cast<uint64_t>(size));
        std::memcpy(converted, m_data, static_cast<size_t>(m_dataSize));
        static_cast<uint8_t*>(converted)[m_dataSize] = 0;
    } else {
        converted = CastToNewBuffer(m_data, m_dataSize, m_dataType, size, type);
    }
    Clear(type);
    m_data = static_cast<uint8_t*>(converted);
    m_dataSize = size;
    m_isNull = false;
}

void TVDBVariant::Assign(const TVDBVariant& source, bool copy) {
    if (&source == this) return;
    Clear(source.m_dataType);
    m_dataSize = source.m_dataSize;
    m_isNull = source.m_isNull;
    if (source.GetIsNull()) {
        m_dataSize = 0;
        return;
    }
    if (copy) {
        AllocateOwned(source.m_dataSize);
        std::memcpy(m_data, source.m_data, static_cast<size_t>(m_dataSize));
    } else {
        m_data = source.m_data;
        m_externalData = true;
    }
}

void TVDBVariant::SetData(const void* buffer, int32_t size, TVDBBaseFieldType type, bool copy) {
    if (!copy) {
        Clear(type);
        m_data = static_cast<uint8_t*>(const_cast<void*>(buffer));
        m_dataSize = size;
        m_externalData = true;
    } else {
        if (!(m_data && !m_externalData && m_dataSize == size)) {
            Clear(type);
            AllocateOwned(size);
        }
        std::memcpy(m_data, buffer, static_cast<size_t>(size));
    }
    m_dataType = type;
    m_isNull = false;
}

bool TVDBVariant::CopyDataToAddress(void* destination, int32_t maximumSize) const {
    if (GetIsNull()) return false;
    if (maximumSize != -1 && maximumSize < m_dataSize) throw EVDBException(20056, "Buffer size exceeded");
    if (IsStringFieldType(m_dataType) && m_dataSize <= 1) return false;
    std::memcpy(destination, m_data, static_cast<size_t>(m_dataSize));
    return true;
}

int32_t TVDBVariant::StrLen() const {
    if (GetIsNull() || !IsStringFieldType(m_dataType)) return -1;
    return IsWideStringFieldType(m_dataType) ? m_dataSize / 2 - 1 : m_dataSize - 1;
}

void TVDBVariant::SetDataValue(const void* source, TVDBBaseFieldType sourceType) {
    const bool stringSource = IsStringFieldType(sourceType);
    if (m_dataType == sourceType && m_data && !stringSource && !m_externalData) {
        std::memcpy(m_data, source, static_cast<size_t>(m_dataSize));
        m_isNull = false;
        return;
    }
    Clear(m_dataType);
    if (m_dataType == bftUnknown) m_dataType = sourceType;
    if (stringSource) {
        if (!source) return;
        if (IsWideStringFieldType(sourceType) ? *static_cast<const char16_t*>(source) == 0
                                              : *static_cast<const char*>(source) == 0)
            return;
    }
    if (m_dataType == sourceType) {
        int32_t size = 0;
        void* copy = nullptr;
        AllocMemAndSetData(sourceType, source, copy, size);
        m_data = static_cast<uint8_t*>(copy);
        m_dataSize = size;
    } else {
        int32_t size = 0;
        m_data = static_cast<uint8_t*>(CastToNewBuffer(source, -1, sourceType, size, m_dataType));
        m_dataSize = size;
    }
    m_isNull = false;
    m_externalData = false;
}

void* TVDBVariant::CastDataToNewBuffer(TVDBBaseFieldType type, int32_t& size) const {
    CheckDataForNull();
    if (type == m_dataType) {
        void* copy = MemoryManager.GetMem(static_cast<uint64_t>(m_dataSize));
        std::memcpy(copy, m_data, static_cast<size_t>(m_dataSize));
        size = m_dataSize;
        return copy;
    }
    return CastToNewBuffer(m_data, m_dataSize, m_dataType, size, type);
}

void TVDBVariant::GetDataValue(void* destination, size_t size, TVDBBaseFieldType wanted) const {
    if (GetIsNull()) RaiseNull(30016);
    if (m_dataType == wanted) {
        std::memcpy(destination, m_data, std::min(size, static_cast<size_t>(m_dataSize)));
        return;
    }
    int32_t convertedSize = 0;
    OwnedBuffer converted{CastToNewBuffer(m_data, m_dataSize, m_dataType, convertedSize, wanted)};
    std::memcpy(destination, converted.pointer, std::min(size, static_cast<size_t>(convertedSize)));
}

std::string TVDBVariant::GetDataAsString() const {
    if (GetIsNull()) return {};
    if (IsAnsiType(m_dataType)) return std::string(reinterpret_cast<const char*>(m_data));
    // A BLOB made from text carries the text's terminator, which the string leaves out.
    if (m_dataType == bftBlob)
        return std::string(reinterpret_cast<const char*>(m_data),
                           m_dataSize > 0 ? static_cast<size_t>(m_dataSize - 1) : 0);
    int32_t size = 0;
    OwnedBuffer converted{CastToNewBuffer(m_data, m_dataSize, m_dataType, size, bftVarchar)};
    return std::string(static_cast<const char*>(converted.pointer), size > 0 ? static_cast<size_t>(size - 1) : 0);
}

std::u16string TVDBVariant::GetDataAsWideString() const {
    if (GetIsNull()) return {};
    if (IsWideStringFieldType(m_dataType)) return WideTextAt(m_data);
    int32_t size = 0;
    OwnedBuffer converted{CastToNewBuffer(m_data, m_dataSize, m_dataType, size, bftWideVarchar)};
    std::u16string text(size >= 2 ? static_cast<size_t>(size / 2 - 1) : 0, u'\0');
    std::memcpy(text.data(), converted.pointer, text.size() * 2);
    return text;
}

long double TVDBVariant::GetDataAsExtended() const {
    long double v = 0;
    GetDataValue(&v, 10, bftExtended);
    return v;
}

void TVDBVariant::SetDataAsBoolean(bool v) {
    const uint16_t word = v ? 0xFFFF : 0;
    SetDataValue(&word, bftLogical);
}

double TVDBVariant::GetDataAsTDate() const {
    auto date = VDBDateToDate(GetDataAsVDBDate());
    // A missing date (or one before any platform date) has no platform date-time.
    if (!date) RaiseNull(30016);
    return *date;
}

double TVDBVariant::GetDataAsTDateTime() const {
    auto dateTime = VDBDateTimeToDateTime(GetDataAsVDBDateTime());
    if (!dateTime) RaiseNull(30016);
    return *dateTime;
}

void TVDBVariant::SetDataAsVariant(const TVariantValue& v) {
    using Kind = TVariantValue::Kind;
    if (v.Type >= 256 && v.Type <= 287) return SetDataAsString(v.Text);
    switch (static_cast<Kind>(v.Type)) {
        case Kind::Empty:
        case Kind::Null:
            return SetNull(m_dataType);
        case Kind::SmallInt:
            return SetDataAsSignedInt16(static_cast<int16_t>(v.Integer));
        case Kind::Integer:
            return SetDataAsSignedInt32(static_cast<int32_t>(v.Integer));
        case Kind::Single:
            return SetDataAsSingle(static_cast<float>(v.Float));
        case Kind::Double:
            return SetDataAsDouble(v.Float);
        case Kind::Currency:
            return SetDataAsCurrency(v.Float);
        case Kind::Date:
            return SetDataAsTDateTime(v.Float);
        case Kind::OleStr:
            return SetDataAsWideString(v.WideText);
        case Kind::Boolean:
            return SetDataAsBoolean(v.Boolean);
        case Kind::ShortInt:
            return SetDataAsSignedInt8(static_cast<int8_t>(v.Integer));
        case Kind::Byte:
            return SetDataAsUnsignedInt8(static_cast<uint8_t>(v.Integer));
        case Kind::Word:
            return SetDataAsUnsignedInt16(static_cast<uint16_t>(v.Integer));
        case Kind::LongWord:
            return SetDataAsUnsignedInt32(static_cast<uint32_t>(v.Integer));
        case Kind::Int64:
            return SetDataAsSignedInt64(v.Integer);
        default:
            throw EVDBException(30113, "Unsupported Variant Type %s", {std::to_string(v.Type)});
    }
}

TVariantValue TVDBVariant::GetDataAsVariant() const {
    using Kind = TVariantValue::Kind;
    TVariantValue v;
    auto kind = [&](Kind k) { v.Type = static_cast<uint16_t>(k); };
    if (GetIsNull()) {
        kind(Kind::Null);
        return v;
    }
    switch (m_dataType) {
        case bftChar:
        case bftVarchar:
        case bftBlob:
            kind(Kind::String);
            v.Text = GetDataAsString();
            break;
        case bftWideChar:
        case bftWideVarchar:
        case bftWideClob:
            kind(Kind::OleStr);
            v.WideText = GetDataAsWideString();
            break;
        case bftSignedInt8:
            kind(Kind::ShortInt);
            v.Integer = GetDataAsSignedInt8();
            break;
        case bftSignedInt16:
            kind(Kind::SmallInt);
            v.Integer = GetDataAsSignedInt16();
            break;
        case bftSignedInt32:
            kind(Kind::Integer);
            v.Integer = GetDataAsSignedInt32();
            break;
        case bftSignedInt64:
            kind(Kind::Int64);
            v.Integer = GetDataAsSignedInt64();
            break;
        case bftUnsignedInt8:
            kind(Kind::Byte);
            v.Integer = GetDataAsUnsignedInt8();
            break;
        case bftUnsignedInt16:
            kind(Kind::Word);
            v.Integer = GetDataAsUnsignedInt16();
            break;
        case bftUnsignedInt32:
            kind(Kind::LongWord);
            v.Integer = GetDataAsUnsignedInt32();
            break;
        case bftSingle:
        case bftDouble:
        case bftExtended:
        case bftCurrency:
            kind(Kind::Double);
            v.Float = static_cast<double>(GetDataAsExtended());
            break;
        case bftDate:
            kind(Kind::Date);
            v.Float = GetDataAsTDate();
            break;
        case bftTime:
            kind(Kind::Date);
            v.Float = GetDataAsTTime();
            break;
        case bftDateTime:
            kind(Kind::Date);
            v.Float = GetDataAsTDateTime();
            break;
        case bftLogical:
            kind(Kind::Boolean);
            v.Boolean = GetDataAsBoolean();
            break;
        default:
            throw EVDBException(30114, "Unsupported Variant Type %s", {BftToStr(m_dataType)});
    }
    return v;
}

void TVDBVariant::LoadFromStream(TVDBStream& stream) {
    Clear(m_dataType);
    uint8_t type = 0, null = 0;
    LoadDataFromStream(&type, 1, stream, 10183);
    if (type > bftBFile) throw EVDBException(30394, "Corrupted metadata: unknown data type %d", {type});
    m_dataType = static_cast<TVDBBaseFieldType>(type);
    LoadDataFromStream(&null, 1, stream, 10184);
    if (null != 0) return;
    int32_t size = 0;
    LoadDataFromStream(&size, 4, stream, 10185);
    CheckStreamHolds(stream, size, 1, 10185);
    AllocateOwned(size);
    LoadDataFromStream(m_data, size, stream, 10186);
    // Every later use trusts the storage form: texts end in their terminator, fixed-size types
    // have their size.
    if (!HasStorageForm(m_dataType, m_data, size)) {
        const TVDBBaseFieldType type = m_dataType;
        Clear(type);
        throw EVDBException(30394, "Corrupted metadata: a %s value of %d bytes", {BftToStr(type), size});
    }
    m_isNull = false;
}

void TVDBVariant::SaveToStream(TVDBStream& stream) const {
    const uint8_t type = m_dataType;
    const uint8_t null = GetIsNull() ? 1 : 0;
    SaveDataToStream(&type, 1, stream, 10179);
    SaveDataToStream(&null, 1, stream, 10180);
    if (null) return;
    SaveDataToStream(&m_dataSize, 4, stream, 10181);
    SaveDataToStream(m_data, m_dataSize, stream, 10182);
}

}  // namespace vyn
