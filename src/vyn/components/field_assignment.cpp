#include "vyn/components/field_assignment.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vyn/components/component.h"
#include "vyn/components/dataset.h"

namespace vyn {

namespace {

bool IsBlobType(TFieldType type) {
    return (type >= ftBlob && type <= ftTypedBinary) || type == ftOraBlob || type == ftOraClob;
}

bool IsTextType(TFieldType type) { return type == ftString || type == ftFixedChar || type == ftGuid; }

bool IsIntegerType(TFieldType type) {
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftBoolean || type == ftAutoInc;
}

std::vector<uint8_t> ReadBlob(const TField& field) {
    auto stream = field.DataSet().CreateBlobStream(const_cast<TField&>(field), bmRead);
    stream->Seek(0, soFromBeginning);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(stream->Size(), 0)));
    int64_t done = 0;
    while (done < static_cast<int64_t>(bytes.size())) {
        const int64_t read = stream->Read(bytes.data() + done, static_cast<int64_t>(bytes.size()) - done);
        if (read <= 0) break;
        done += read;
    }
    bytes.resize(static_cast<size_t>(done));
    return bytes;
}

void WriteBlob(TField& field, const uint8_t* bytes, size_t size) {
    auto stream = field.DataSet().CreateBlobStream(field, bmWrite);
    if (size > 0) stream->Write(bytes, static_cast<int64_t>(size));
}

// Pictures stored by the platform's image fields start with a header of the 16-bit values 1 and
// 256 and the 32-bit length of what follows; a BLOB field takes the picture without it.
size_t PictureHeaderSize(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 8) return 0;
    uint16_t first, second;
    uint32_t length;
    std::memcpy(&first, bytes.data(), 2);
    std::memcpy(&second, bytes.data() + 2, 2);
    std::memcpy(&length, bytes.data() + 4, 4);
    return first == 1 && second == 256 && length == bytes.size() - 8 ? 8 : 0;
}

std::vector<char16_t> WideText(const TField& field) {
    std::vector<char16_t> text(static_cast<size_t>(field.DataSize() / 2 + 1), 0);
    if (!field.GetData(text.data())) return {};
    text.resize(std::char_traits<char16_t>::length(text.data()));
    return text;
}

void SetLargeInt(TField& field, int64_t value) {
    if (field.DataType() == ftLargeint) return field.SetData(&value);
    if (field.DataType() == ftFloat || field.DataType() == ftCurrency) {
        const double real = static_cast<double>(value);
        return field.SetData(&real);
    }
    if (IsTextType(field.DataType())) return field.SetAsString(std::to_string(value));
    if (value < INT32_MIN || value > INT32_MAX)
        DatabaseError("'" + std::to_string(value) + "' is not a valid integer value", &field.DataSet());
    field.SetAsInteger(static_cast<int32_t>(value));
}

// The value as the platform's own assignment converts it: by text, integer or real value, or byte
// for byte between fields of one type.
void AssignValue(const TField& source, TField& destination) {
    if (source.IsNull()) return destination.Clear();
    const TFieldType from = source.DataType();
    const TFieldType to = destination.DataType();
    if (IsTextType(to)) return destination.SetAsString(source.AsString());
    if (IsIntegerType(from) && IsIntegerType(to)) return SetLargeInt(destination, source.AsLargeInt());
    if ((to == ftFloat || to == ftCurrency) && (IsIntegerType(from) || from == ftFloat || from == ftCurrency)) {
        const double value = source.AsFloat();
        return destination.SetData(&value);
    }
    if (IsTextType(from) && (IsIntegerType(to) || to == ftLargeint)) return destination.SetAsString(source.AsString());
    if (from == to || source.DataSize() == destination.DataSize()) {
        std::vector<uint8_t> value(static_cast<size_t>(std::max(source.DataSize(), destination.DataSize()) + 2), 0);
        source.GetData(value.data());
        return destination.SetData(value.data());
    }
    DatabaseError("Field '" + destination.DisplayName() + "' cannot take a value of type " + FtToStr(from),
                  &destination.DataSet());
}

bool SameNativeValue(const TField& first, const TField& second) {
    if (first.IsNull() != second.IsNull()) return false;
    if (first.IsNull()) return true;
    std::vector<uint8_t> a(static_cast<size_t>(first.DataSize()) + 2, 0),
        b(static_cast<size_t>(second.DataSize()) + 2, 0);
    first.GetData(a.data());
    second.GetData(b.data());
    uint16_t lengthA, lengthB;
    std::memcpy(&lengthA, a.data(), 2);
    std::memcpy(&lengthB, b.data(), 2);
    return lengthA == lengthB && lengthA + 2u <= a.size() && lengthB + 2u <= b.size() &&
           std::memcmp(a.data() + 2, b.data() + 2, lengthA) == 0;
}

}  // namespace

void AssignField(const TField& source, TField& destination) {
    const TFieldType from = source.DataType();
    const TFieldType to = destination.DataType();
    if (from == ftVarBytes && to == ftVarBytes) {
        if (!SameNativeValue(source, destination)) AssignValue(source, destination);
        return;
    }
    if (from == ftLargeint) {
        if (source.IsNull()) return destination.Clear();
        return SetLargeInt(destination, source.AsLargeInt());
    }
    if (IsBlobType(from) && IsBlobType(to)) {
        const std::vector<uint8_t> bytes = ReadBlob(source);
        const size_t skip = PictureHeaderSize(bytes);
        return WriteBlob(destination, bytes.data() + skip, bytes.size() - skip);
    }
    if (from == ftWideString && IsBlobType(to)) {
        const std::vector<char16_t> text = WideText(source);
        return WriteBlob(destination, reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2);
    }
    if (to == ftWideString && IsBlobType(from)) {
        const std::vector<uint8_t> bytes = ReadBlob(source);
        // The field reads its whole width from the buffer, whatever the text's length.
        std::vector<char16_t> text(std::max(bytes.size() / 2, static_cast<size_t>(destination.DataSize() / 2)) + 1, 0);
        std::memcpy(text.data(), bytes.data(), bytes.size() / 2 * 2);
        return destination.SetData(text.data());
    }
    if (to == ftLargeint) {
        if (source.IsNull()) return destination.Clear();
        return SetLargeInt(destination, source.AsInteger());
    }
    AssignValue(source, destination);
}

}  // namespace vyn
