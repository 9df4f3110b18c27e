#include "vyn/engine/records/record_buffers.h"

#include <array>
#include <cstring>

#include "vyn/engine/containers.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/values/variant.h"

namespace vyn {
namespace {

const TVDBFieldDef& FieldAt(const TVDBFieldDefs& fieldDefs, int32_t fieldNo, int32_t code) {
    if (fieldNo < 0 || fieldNo >= fieldDefs.GetCount()) RaiseInvalidFieldNumber(code, fieldNo, fieldDefs.GetCount());
    return fieldDefs.GetDef(fieldNo);
}

bool IsSingleByteString(TVDBAdvancedFieldType t) { return t == aftChar || t == aftString || t == aftGuid; }

// The storage type a declared type is kept in, looked up once per type.
TVDBBaseFieldType StorageOf(TVDBAdvancedFieldType type) {
    static const std::array<TVDBBaseFieldType, 256> storage = [] {
        std::array<TVDBBaseFieldType, 256> table{};
        for (int t = 0; t < 256; ++t)
            table[static_cast<size_t>(t)] = AdvancedFieldTypeToBaseFieldType(static_cast<TVDBAdvancedFieldType>(t));
        return table;
    }();
    return storage[type];
}

// A definition read from a damaged file may pair a declared type with another storage type: the
// copy the declared type asks for would then read or write past the field's bytes. Reads and
// writes refuse such a field with the same error.
void CheckCopyable(int32_t fieldNo, const TVDBFieldDef& field) {
    if (StorageOf(field.AdvancedFieldType) == field.BaseFieldType) return;
    throw EVDBException(10002, "Error getting field data - FieldNo = %d, MemoryOffset = %d, MemoryDataSize = %d",
                        {fieldNo, field.MemoryOffset, field.MemoryDataSize});
}

}  // namespace

void RaiseInvalidFieldNumber(int32_t code, int32_t fieldNo, int32_t fieldCount) {
    throw EVDBException(code, "Invalid field number - FieldNo = %d, FieldCount = %d", {fieldNo, fieldCount});
}

bool GetFieldData(int32_t fieldNo, const TVDBFieldDefs& fieldDefs, void* destination, const uint8_t* record) {
    const TVDBFieldDef& field = FieldAt(fieldDefs, fieldNo, 10000);
    if (!record) throw EVDBException(10003, "Nil pointer occured");
    if (Vdbtypes::CheckNullFlag(field.NullBit(fieldNo), record)) return false;
    if (!destination || IsBLOBFieldType(field.AdvancedFieldType)) return true;
    CheckCopyable(fieldNo, field);
    const uint8_t* value = record + field.MemoryOffset;
    switch (field.AdvancedFieldType) {
        case aftShortint: {
            const int16_t v = static_cast<int8_t>(value[0]);
            std::memcpy(destination, &v, 2);
            break;
        }
        case aftCardinal: {
            uint32_t v32;
            std::memcpy(&v32, value, 4);
            const uint64_t v = v32;
            std::memcpy(destination, &v, 8);
            break;
        }
        case aftSingle: {
            float f;
            std::memcpy(&f, value, 4);
            const double v = f;
            std::memcpy(destination, &v, 8);
            break;
        }
        case aftExtended: {
            long double e = 0;
            std::memcpy(&e, value, 10);
            const double v = static_cast<double>(e);
            std::memcpy(destination, &v, 8);
            break;
        }
        default:
            std::memcpy(destination, value, static_cast<size_t>(field.MemoryDataSize));
    }
    return true;
}

void SetFieldData(int32_t fieldNo, const TVDBFieldDefs& fieldDefs, const void* source, uint8_t* record) {
    const TVDBFieldDef& field = FieldAt(fieldDefs, fieldNo, 10004);
    const auto* bytes = static_cast<const uint8_t*>(source);
    const bool empty = !source || (IsSingleByteString(field.AdvancedFieldType) && bytes[0] == 0) ||
                       (IsWideStringFieldType(field.AdvancedFieldType) && bytes[0] == 0 && bytes[1] == 0);
    if (empty) {
        Vdbtypes::SetNullFlag(true, field.NullBit(fieldNo), record);
        return;
    }
    CheckCopyable(fieldNo, field);
    Vdbtypes::SetNullFlag(false, field.NullBit(fieldNo), record);
    uint8_t* value = record + field.MemoryOffset;
    switch (field.AdvancedFieldType) {
        case aftShortint:
            value[0] = bytes[0];
            break;
        case aftCardinal:
            std::memcpy(value, bytes, 4);
            break;
        case aftSingle: {
            double d;
            std::memcpy(&d, bytes, 8);
            const float f = static_cast<float>(d);
            std::memcpy(value, &f, 4);
            break;
        }
        case aftExtended: {
            double d;
            std::memcpy(&d, bytes, 8);
            const long double e = d;
            std::memcpy(value, &e, 10);
            break;
        }
        default:
            std::memcpy(value, bytes, static_cast<size_t>(field.MemoryDataSize));
    }
}

void GetFieldValue(TVDBVariant& value, int32_t fieldNo, const TVDBFieldDefs& fieldDefs, const uint8_t* record,
                   int32_t outOfRangeCode) {
    const TVDBFieldDef& field = FieldAt(fieldDefs, fieldNo, outOfRangeCode);
    if (Vdbtypes::CheckNullFlag(field.NullBit(fieldNo), record)) {
        value.Clear(field.BaseFieldType);
        return;
    }
    value.SetData(record + field.MemoryOffset, field.MemoryDataSize, field.BaseFieldType, true);
}

void SetFieldValue(const TVDBVariant& value, int32_t fieldNo, const TVDBFieldDefs& fieldDefs, uint8_t* record,
                   int32_t outOfRangeCode) {
    const TVDBFieldDef& field = FieldAt(fieldDefs, fieldNo, outOfRangeCode);
    if (value.GetIsNull()) {
        Vdbtypes::SetNullFlag(true, field.NullBit(fieldNo), record);
        return;
    }
    int32_t size = 0;
    void* converted = value.CastDataToNewBuffer(field.BaseFieldType, size);
    uint8_t* target = record + field.MemoryOffset;
    const size_t fit = static_cast<size_t>(std::min(size, field.MemoryDataSize));
    std::memset(target, 0, static_cast<size_t>(field.MemoryDataSize));
    std::memcpy(target, converted, fit);
    MemoryManager.FreeMem(converted);
    // A text longer than the field keeps its terminator.
    if (IsStringFieldType(field.BaseFieldType) && size > field.MemoryDataSize) {
        const size_t unit = IsWideStringFieldType(field.BaseFieldType) ? 2 : 1;
        std::memset(target + field.MemoryDataSize - unit, 0, unit);
    }
    Vdbtypes::SetNullFlag(false, field.NullBit(fieldNo), record);
}

void ClearStringFieldsGarbage(const TVDBFieldDefs& fieldDefs, uint8_t* record) {
    for (int32_t i = 0; i < fieldDefs.GetCount(); ++i) {
        const TVDBFieldDef& field = fieldDefs.GetDef(i);
        if (!IsStringFieldType(field.BaseFieldType)) continue;
        uint8_t* value = record + field.MemoryOffset;
        const size_t size = static_cast<size_t>(field.MemoryDataSize);
        if (Vdbtypes::CheckNullFlag(i, record)) {
            std::memset(value, 0, size);
            continue;
        }
        const size_t unit = IsWideStringFieldType(field.BaseFieldType) ? 2 : 1;
        size_t end = 0;
        while (end + unit <= size && !(value[end] == 0 && (unit == 1 || value[end + 1] == 0))) end += unit;
        if (end < size) std::memset(value + end, 0, size - end);
    }
}

bool CompareRecordBuffers(const void* a, const void* b, int32_t n) {
    if (!a) throw EVDBException(10122, "Nil pointer occured");
    if (!b) throw EVDBException(10123, "Nil pointer occured");
    return std::memcmp(a, b, static_cast<size_t>(n)) == 0;
}

}  // namespace vyn
