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
    if (data_ && !externalData_) MemoryManager.FreeMem(data_);
    data_ = nullptr;
    dataSize_ = 0;
    externalData_ = false;
    isNull_ = true;
    dataType_ = type;
}

void TVDBVariant::SetNull(TVDBBaseFieldType) { isNull_ = true; }

void TVDBVariant::AllocateOwned(int32_t size) {
    data_ = static_cast<uint8_t*>(MemoryManager.GetMem(static_cast<uint64_t>(size)));
    dataSize_ = size;
    externalData_ = false;
}

void TVDBVariant::SetDataType(TVDBBaseFieldType type) {
    if (GetIsNull()) {
        if (data_) Clear(type);
        dataType_ = type;
        return;
    }
    try {
        Cast(type);
    } catch (const EVDBException&) {
        Clear(type);
    }
}

void TVDBVariant::Cast(TVDBBaseFieldType type) {
    if (type == dataType_) return;
    if (GetIsNull()) {
        Clear(type);
        return;
    }
    int32_t size = 0;
    void* converted = nullptr;
    if (dataType_ == bftClob && type == bftVarchar) {
        // A memo's bytes carry no terminator; as a string they gain one.
        size = dataSize_ + 1;
        converted = MemoryManager.GetMem(static_cast<uint64_t>(size));
        std::memcpy(converted, data_, static_cast<size_t>(dataSize_));
        static_cast<uint8_t*>(converted)[dataSize_] = 0;
    } else {
        converted = CastToNewBuffer(data_, dataSize_, dataType_, size, type);
    }
    Clear(type);
    data_ = static_cast<uint8_t*>(converted);
    dataSize_ = size;
    isNull_ = false;
}

void TVDBVariant::Assign(const TVDBVariant& source, bool copy) {
    if (&source == this) return;
    Clear(source.dataType_);
    dataSize_ = source.dataSize_;
    isNull_ = source.isNull_;
    if (source.GetIsNull()) {
        dataSize_ = 0;
        return;
    }
    if (copy) {
        AllocateOwned(source.dataSize_);
        std::memcpy(data_, source.data_, static_cast<size_t>(dataSize_));
    } else {
        data_ = source.data_;
        externalData_ = true;
    }
}

void TVDBVariant::SetData(const void* buffer, int32_t size, TVDBBaseFieldType type, bool copy) {
    if (!copy) {
        Clear(type);
        data_ = static_cast<uint8_t*>(const_cast<void*>(buffer));
        dataSize_ = size;
        externalData_ = true;
    } else {
        if (!(data_ && !externalData_ && dataSize_ == size)) {
            Clear(type);
            AllocateOwned(size);
        }
        std::memcpy(data_, buffer, static_cast<size_t>(size));
    }
    dataType_ = type;
    isNull_ = false;
}

bool TVDBVariant::CopyDataToAddress(void* destination, int32_t maximumSize) const {
    if (GetIsNull()) return false;
    if (maximumSize != -1 && maximumSize < dataSize_) throw EVDBException(20056, "Buffer size exceeded");
    if (IsStringFieldType(dataType_) && dataSize_ <= 1) return false;
    std::memcpy(destination, data_, static_cast<size_t>(dataSize_));
    return true;
}

int32_t TVDBVariant::StrLen() const {
    if (GetIsNull() || !IsStringFieldType(dataType_)) return -1;
    return IsWideStringFieldType(dataType_) ? dataSize_ / 2 - 1 : dataSize_ - 1;
}

void TVDBVariant::SetDataValue(const void* source, TVDBBaseFieldType sourceType) {
    const bool stringSource = IsStringFieldType(sourceType);
    if (dataType_ == sourceType && data_ && !stringSource && !externalData_) {
        std::memcpy(data_, source, static_cast<size_t>(dataSize_));
        isNull_ = false;
        return;
    }
    Clear(dataType_);
    if (dataType_ == bftUnknown) dataType_ = sourceType;
    if (stringSource) {
        if (!source) return;
        if (IsWideStringFieldType(sourceType) ? *static_cast<const char16_t*>(source) == 0
                                              : *static_cast<const char*>(source) == 0)
            return;
    }
    if (dataType_ == sourceType) {
        int32_t size = 0;
        void* copy = nullptr;
        AllocMemAndSetData(sourceType, source, copy, size);
        data_ = static_cast<uint8_t*>(copy);
        dataSize_ = size;
    } else {
        int32_t size = 0;
        data_ = static_cast<uint8_t*>(CastToNewBuffer(source, -1, sourceType, size, dataType_));
        dataSize_ = size;
    }
    isNull_ = false;
    externalData_ = false;
}

void* TVDBVariant::CastDataToNewBuffer(TVDBBaseFieldType type, int32_t& size) const {
    CheckDataForNull();
    if (type == dataType_) {
        void* copy = MemoryManager.GetMem(static_cast<uint64_t>(dataSize_));
        std::memcpy(copy, data_, static_cast<size_t>(dataSize_));
        size = dataSize_;
        return copy;
    }
    return CastToNewBuffer(data_, dataSize_, dataType_, size, type);
}

void TVDBVariant::GetDataValue(void* destination, size_t size, TVDBBaseFieldType wanted) const {
    if (GetIsNull()) RaiseNull(30016);
    if (dataType_ == wanted) {
        std::memcpy(destination, data_, std::min(size, static_cast<size_t>(dataSize_)));
        return;
    }
    int32_t convertedSize = 0;
    OwnedBuffer converted{CastToNewBuffer(data_, dataSize_, dataType_, convertedSize, wanted)};
    std::memcpy(destination, converted.pointer, std::min(size, static_cast<size_t>(convertedSize)));
}

std::string TVDBVariant::GetDataAsString() const {
    if (GetIsNull()) return {};
    if (IsAnsiType(dataType_)) return std::string(reinterpret_cast<const char*>(data_));
    // A BLOB made from text carries the text's terminator, which the string leaves out.
    if (dataType_ == bftBlob)
        return std::string(reinterpret_cast<const char*>(data_),
                           dataSize_ > 0 ? static_cast<size_t>(dataSize_ - 1) : 0);
    int32_t size = 0;
    OwnedBuffer converted{CastToNewBuffer(data_, dataSize_, dataType_, size, bftVarchar)};
    return std::string(static_cast<const char*>(converted.pointer), size > 0 ? static_cast<size_t>(size - 1) : 0);
}

std::u16string TVDBVariant::GetDataAsWideString() const {
    if (GetIsNull()) return {};
    if (IsWideStringFieldType(dataType_)) return WideTextAt(data_);
    int32_t size = 0;
    OwnedBuffer converted{CastToNewBuffer(data_, dataSize_, dataType_, size, bftWideVarchar)};
    std::u16string text(size >= 2 ? static_cast<size_t>(size / 2 - 1) : 0, u'\0');
    std::memcpy(text.data(), converted.pointer, text.size() * 2);
    return text;
}

void TVDBVariant::SetDataAsExtended(long double v) { SetDataValue(&v, bftExtended); }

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
            return SetNull(dataType_);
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
    switch (dataType_) {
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
            throw EVDBException(30114, "Unsupported Variant Type %s", {BftToStr(dataType_)});
    }
    return v;
}

void TVDBVariant::LoadFromStream(TVDBStream& stream) {
    Clear(dataType_);
    uint8_t type = 0, null = 0;
    LoadDataFromStream(&type, 1, stream, 10183);
    if (type > bftBFile) throw EVDBException(30394, "Corrupted metadata: unknown data type %d", {type});
    dataType_ = static_cast<TVDBBaseFieldType>(type);
    LoadDataFromStream(&null, 1, stream, 10184);
    if (null != 0) return;
    int32_t size = 0;
    LoadDataFromStream(&size, 4, stream, 10185);
    CheckStreamHolds(stream, size, 1, 10185);
    AllocateOwned(size);
    LoadDataFromStream(data_, size, stream, 10186);
    // Every later use trusts the storage form: texts end in their terminator, fixed-size types
    // have their size.
    if (!HasStorageForm(dataType_, data_, size)) {
        const TVDBBaseFieldType type = dataType_;
        Clear(type);
        throw EVDBException(30394, "Corrupted metadata: a %s value of %d bytes", {BftToStr(type), size});
    }
    isNull_ = false;
}

void TVDBVariant::SaveToStream(TVDBStream& stream) const {
    const uint8_t type = dataType_;
    const uint8_t null = GetIsNull() ? 1 : 0;
    SaveDataToStream(&type, 1, stream, 10179);
    SaveDataToStream(&null, 1, stream, 10180);
    if (null) return;
    SaveDataToStream(&dataSize_, 4, stream, 10181);
    SaveDataToStream(data_, dataSize_, stream, 10182);
}

}  // namespace vyn
