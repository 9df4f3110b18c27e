#include "vyn/engine/records/field_manager.h"

#include <cstring>
#include <memory>

#include "vyn/engine/containers.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/records/base_session.h"

namespace vyn {
namespace {

// The largest value the storage type of an autoincrement field holds.
int64_t LargestStored(TVDBBaseFieldType type) {
    switch (type) {
        case bftSignedInt8:
            return INT8_MAX;
        case bftSignedInt16:
            return INT16_MAX;
        case bftSignedInt32:
            return INT32_MAX;
        case bftUnsignedInt8:
            return UINT8_MAX;
        case bftUnsignedInt16:
            return UINT16_MAX;
        case bftUnsignedInt32:
            return UINT32_MAX;
        default:
            return INT64_MAX;
    }
}

// Compared up to the first zero byte of b's area, as zero-terminated strings are.
bool SameUpToTerminator(const uint8_t* a, const uint8_t* b, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return false;
        if (b[i] == 0) return true;
    }
    return true;
}

}  // namespace

void TVDBBaseFieldManager::DiskRecordBufferToMemRecordBuffer(const uint8_t* disk, uint8_t* memory) const {
    std::memset(memory, 0, static_cast<size_t>(m_fieldDefs.GetMemoryRecordBufferSize()));
    std::memcpy(memory, disk, static_cast<size_t>(m_fieldDefs.NullBitmapSize()));
    for (int32_t i = 0; i < m_fieldDefs.GetCount(); ++i) {
        const TVDBFieldDef& f = m_fieldDefs.GetDef(i);
        std::memcpy(memory + f.MemoryOffset, disk + f.DiskOffset, static_cast<size_t>(f.DiskDataSize));
    }
}

void TVDBBaseFieldManager::MemRecordBufferToDiskRecordBuffer(const uint8_t* memory, uint8_t* disk) const {
    std::memset(disk, 0, static_cast<size_t>(m_fieldDefs.GetDiskRecordBufferSize()));
    std::memcpy(disk, memory, static_cast<size_t>(m_fieldDefs.NullBitmapSize()));
    for (int32_t i = 0; i < m_fieldDefs.GetCount(); ++i) {
        const TVDBFieldDef& f = m_fieldDefs.GetDef(i);
        std::memcpy(disk + f.DiskOffset, memory + f.MemoryOffset, static_cast<size_t>(f.DiskDataSize));
    }
}

bool TVDBBaseFieldManager::CompareRecordBuffers(const uint8_t* a, const uint8_t* b) const {
    if (!SameUpToTerminator(a, b, static_cast<size_t>(m_fieldDefs.NullBitmapSize()))) return false;
    for (int32_t i = 0; i < m_fieldDefs.GetCount(); ++i) {
        const TVDBFieldDef& f = m_fieldDefs.GetDef(i);
        if (!SameUpToTerminator(a + f.MemoryOffset, b + f.MemoryOffset, static_cast<size_t>(f.DiskDataSize)))
            return false;
    }
    return true;
}

void TVDBBaseFieldManager::LoadMetadata(TVDBStream& stream) {
    m_fieldDefs.LoadFromStream(stream);
    m_fieldDefs.RecalcFieldOffsets();
    InitLastAutoIncValues();
}

void TVDBBaseFieldManager::SaveMetadata(TVDBStream& stream) const { m_fieldDefs.SaveToStream(stream); }

void TVDBBaseFieldManager::InitLastAutoIncValues() {
    LastAutoincValues.assign(static_cast<size_t>(m_fieldDefs.GetCount()), 0);
    for (int32_t i = 0; i < m_fieldDefs.GetCount(); ++i) {
        const TVDBFieldDef& f = m_fieldDefs.GetDef(i);
        if (IsAutoincFieldType(f.AdvancedFieldType)) LastAutoincValues[static_cast<size_t>(i)] = f.AutoincInitialValue;
    }
}

void TVDBBaseFieldManager::SaveMostUpdated(uint8_t* block, int32_t blockSize, int32_t& position) const {
    const int32_t count = static_cast<int32_t>(LastAutoincValues.size());
    if (position < 0 || static_cast<int64_t>(blockSize) - position < 4 + int64_t{8} * count)
        RaiseIntegerOverflow("table header block");
    std::memcpy(block + position, &count, 4);
    position += 4;
    for (int64_t v : LastAutoincValues) {
        std::memcpy(block + position, &v, 8);
        position += 8;
    }
}

void TVDBBaseFieldManager::LoadMostUpdated(const uint8_t* block, int32_t blockSize, int32_t& position) {
    int32_t count = 0;
    if (position < 0 || blockSize - position < 4)
        throw EVDBException(30394, "Corrupted metadata: %s is %d, expected %d",
                            {"the header block's size", blockSize, 4});
    std::memcpy(&count, block + position, 4);
    if (count < 0 || count > (blockSize - position - 4) / 8)
        throw EVDBException(30394, "Corrupted metadata: %s is %d, expected %d",
                            {"the autoincrement count", count, (blockSize - position - 4) / 8});
    position += 4;
    LastAutoincValues.resize(static_cast<size_t>(count));
    for (int64_t& v : LastAutoincValues) {
        std::memcpy(&v, block + position, 8);
        position += 8;
    }
}

bool TVDBBaseFieldManager::BlobFieldsPresent() const {
    for (int32_t i = 0; i < m_fieldDefs.GetCount(); ++i) {
        const TVDBFieldDef& f = m_fieldDefs.GetDef(i);
        if (!IsBLOBFieldType(f.BaseFieldType)) continue;
        if (f.BLOBBlockSize == 0) throw EVDBException(10421, "BLOB block size should be > 0 for field %s", {f.Name()});
        return true;
    }
    return false;
}

int64_t TVDBBaseFieldManager::GetNextAutoincVal(int32_t fieldNo) {
    if (fieldNo < 0 || fieldNo >= m_fieldDefs.GetCount()) throw EVDBException(30402, "Field #%d not found", {fieldNo});
    if (static_cast<size_t>(fieldNo) >= LastAutoincValues.size())
        throw EVDBException(30403, "Field #%d not found", {fieldNo});
    const TVDBFieldDef& f = m_fieldDefs.GetDef(fieldNo);
    int64_t& last = LastAutoincValues[static_cast<size_t>(fieldNo)];
    const int64_t increment = f.AutoincIncrement == 0 ? 1 : f.AutoincIncrement;
    int64_t maximum = LargestStored(f.BaseFieldType);
    if (f.AutoincMaxValue != 0 && f.AutoincMaxValue < maximum) maximum = f.AutoincMaxValue;
    int64_t next = 0;
    const bool overflowed = __builtin_add_overflow(last, increment, &next);
    if (overflowed || next > maximum) {
        if (!f.AutoincCycled) {
            // The last value stays advanced, but never to a value that wrapped round.
            if (!overflowed) last = next;
            throw EVDBException(20160, "Autoinc max value exceeded for field '%s'", {f.Name()});
        }
        next = f.AutoincMinValue;
    }
    last = next;
    return next;
}

int64_t TVDBBaseFieldManager::GetNextAutoinc(TVDBBaseSession& session, int32_t fieldNo) {
    const int64_t value = GetNextAutoincVal(fieldNo);
    session.SetObject(
        std::make_unique<TVDBSessionNamedObjectSequenceValue>(m_fieldDefs.GetDef(fieldNo).ObjectId, value));
    return value;
}

int64_t TVDBBaseFieldManager::GetLastAutoinc(TVDBBaseSession& session, int32_t fieldNo) {
    const TVDBFieldDef& f = m_fieldDefs.GetDef(fieldNo);
    if (auto* held = dynamic_cast<TVDBSessionNamedObjectSequenceValue*>(session.GetObjectByID(f.ObjectId)))
        return held->Value;
    if (session.MultiUser)
        throw EVDBException(30012, "No SequenceLastValue in session for sequence '%s'. Call GetNextVal first",
                            {f.Name()});
    return IsAutoincFieldType(f.AdvancedFieldType) ? LastAutoincValues.at(static_cast<size_t>(fieldNo)) : 0;
}

void TVDBBaseFieldManager::UpdateLastAutoinc(TVDBBaseSession& session, int32_t fieldNo, int64_t value) {
    int64_t& last = LastAutoincValues.at(static_cast<size_t>(fieldNo));
    if (value <= last) return;
    last = value;
    session.SetObject(
        std::make_unique<TVDBSessionNamedObjectSequenceValue>(m_fieldDefs.GetDef(fieldNo).ObjectId, value));
}

void TVDBBaseFieldManager::ApplyDefaultValuesToRecordBuffer(TVDBBaseSession&, uint8_t* record) {
    for (int32_t i = 0; i < m_fieldDefs.GetCount(); ++i) {
        const TVDBFieldDef& f = m_fieldDefs.GetDef(i);
        if (f.DefaultValue.GetIsNull()) continue;
        // A default stored in another type or longer than the field is cast and cut to fit.
        int32_t size = 0;
        void* bytes = f.DefaultValue.CastDataToNewBuffer(f.BaseFieldType, size);
        uint8_t* target = record + f.MemoryOffset;
        std::memset(target, 0, static_cast<size_t>(f.MemoryDataSize));
        std::memcpy(target, bytes, static_cast<size_t>(std::min(size, f.MemoryDataSize)));
        MemoryManager.FreeMem(bytes);
        if (IsStringFieldType(f.BaseFieldType) && size > f.MemoryDataSize) {
            const size_t unit = IsWideStringFieldType(f.BaseFieldType) ? 2 : 1;
            std::memset(target + f.MemoryDataSize - unit, 0, unit);
        }
        Vdbtypes::SetNullFlag(false, i, record);
    }
}

void TVDBBaseFieldManager::ApplyAutoincsToRecordBuffer(TVDBBaseSession& session, uint8_t* record) {
    for (int32_t i = 0; i < m_fieldDefs.GetCount(); ++i) {
        const TVDBFieldDef& f = m_fieldDefs.GetDef(i);
        if (!IsAutoincFieldType(f.AdvancedFieldType)) continue;
        uint8_t* value = record + f.MemoryOffset;
        const size_t width = static_cast<size_t>(std::min(f.MemoryDataSize, 8));
        if (Vdbtypes::CheckNullFlag(i, record)) {
            const int64_t next = GetNextAutoinc(session, i);
            std::memcpy(value, &next, width);
            Vdbtypes::SetNullFlag(false, i, record);
        } else {
            uint64_t stored = 0;
            std::memcpy(&stored, value, width);
            UpdateLastAutoinc(session, i, static_cast<int64_t>(stored));
        }
    }
}

}  // namespace vyn
