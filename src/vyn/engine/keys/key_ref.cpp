#include "vyn/engine/keys/key_ref.h"

#include <cstring>

#include "vyn/engine/containers.h"
#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/records/field_manager.h"
#include "vyn/engine/values/value_compare.h"

namespace vyn {
namespace {

int32_t LoadInt32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A key or record buffer of the memory manager, given back when the scope ends.
class ScopedBuffer {
public:
    explicit ScopedBuffer(int32_t size) : m_block(static_cast<uint64_t>(size), true) {}
    uint8_t* data() const { return m_block.data(); }

private:
    MemoryBlock m_block;
};

}  // namespace

int TVDBBTreeKeyRef::CompareReferences(const uint8_t* ref1, const uint8_t* ref2, int32_t size) {
    if (size == 6) {
        const int32_t page1 = LoadInt32(ref1), page2 = LoadInt32(ref2);
        if (page1 != page2) return page1 < page2 ? -1 : 1;
        uint16_t slot1, slot2;
        std::memcpy(&slot1, ref1 + 4, 2);
        std::memcpy(&slot2, ref2 + 4, 2);
        return slot1 < slot2 ? -1 : slot1 > slot2 ? 1 : 0;
    }
    for (int32_t i = 0; i < size; ++i)
        if (ref1[i] != ref2[i]) return ref1[i] < ref2[i] ? -1 : 1;
    return 0;
}

void TVDBRecordKeyRef::SetPartCount(int32_t count) {
    TVDBBTreeKeyRef::SetPartCount(count);
    PartialLengths.assign(static_cast<size_t>(count), -1);
}

void TVDBRecordKeyRef::Assign(const TVDBIndexDef& indexDef, const TVDBBaseFieldManager* fieldManager,
                              TVDBKeyRecordSource* records) {
    if (!fieldManager) throw EVDBException(20044, "Pointer is nil");
    m_fieldManager = fieldManager;
    m_records = records;
    const TVDBFieldDefs& fields = fieldManager->FieldDefs();
    SetPartCount(indexDef.GetColumnCount());
    ComparePartCount = GetPartCount();
    int64_t shortSize = 0, fullSize = 0;
    for (int32_t i = 0; i < GetPartCount(); ++i) {
        const TVDBIndexColumn& column = indexDef.GetIndexColumn(i);
        TVDBKeyPart& part = Parts[static_cast<size_t>(i)];
        part.ShortOffset = static_cast<int32_t>(shortSize);
        part.FullOffset = static_cast<int32_t>(fullSize);
        const int32_t fieldNo = fields.GetDefNumberByName(column.FieldName);
        if (fieldNo < 0) throw EVDBException(20043, "Cannot find index field '%s'", {column.FieldName});
        const TVDBFieldDef& field = fields.GetDef(fieldNo);
        if (IsBLOBFieldType(field.BaseFieldType))
            throw EVDBException(20295,
                                "Cannot index BLOB field '%s'. Direct indexing of BLOB fields is not supported yet, "
                                "please use CAST(blob_field, string) function to convert BLOB field to a string "
                                "expression before indexing.",
                                {column.FieldName});
        part.BufferOffset = field.MemoryOffset;
        part.FieldNo = fieldNo;
        // A prefix size from a file is trusted only between 0 and the value's own size.
        if (column.MaxIndexedSize >= 0 && column.MaxIndexedSize < field.MemoryDataSize) {
            part.ShortCut = 2;
            part.ShortSize = column.MaxIndexedSize + 3;
        } else {
            part.ShortCut = 0;
            part.ShortSize = field.MemoryDataSize + 1;
        }
        part.FullSize = field.MemoryDataSize + 1;
        part.FieldType = field.BaseFieldType;
        part.Descending = column.Descending != 0;
        part.CaseInsensitive = column.CaseInsensitive != 0;
        shortSize += part.ShortSize;
        fullSize += part.FullSize;
        if (shortSize > INT32_MAX || fullSize > INT32_MAX) RaiseIntegerOverflow("key size");
    }
    ShortKeySize = static_cast<int32_t>(shortSize);
    FullKeySize = static_cast<int32_t>(fullSize);
}

void TVDBRecordKeyRef::MakeShortKeyFromRecordBuffer(const uint8_t* record, uint8_t* key) {
    m_lastRecord = record;
    for (const TVDBKeyPart& part : Parts) {
        uint8_t* at = key + part.ShortOffset;
        if (Vdbtypes::CheckNullFlag(part.FieldNo, record)) {
            at[0] = 1;
            continue;
        }
        at[0] = 0;
        const int32_t copied = part.ShortSize - part.ShortCut - 1;
        std::memcpy(at + 1, record + part.BufferOffset, static_cast<size_t>(copied));
        if (part.ShortCut) std::memset(at + 1 + copied, 0, 2);
    }
}

void TVDBRecordKeyRef::MakeFullKeyFromRecordBuffer(const uint8_t* record, uint8_t* key) const {
    for (const TVDBKeyPart& part : Parts) {
        uint8_t* at = key + part.FullOffset;
        if (Vdbtypes::CheckNullFlag(part.FieldNo, record)) {
            at[0] = 1;
            continue;
        }
        at[0] = 0;
        std::memcpy(at + 1, record + part.BufferOffset, static_cast<size_t>(part.FullSize - 1));
    }
}

void TVDBRecordKeyRef::RetrieveFullKeyByRecordID(const uint8_t* recordId, uint8_t* key, TVDBBaseSession* session) {
    ScopedBuffer record(m_fieldManager->FieldDefs().GetMemoryRecordBufferSize());
    if (!m_records || !m_records->ReadRecord(recordId, record.data(), session))
        throw EVDBException(20170, "Cannot retreive record for index");
    MakeFullKeyFromRecordBuffer(record.data(), key);
}

void TVDBRecordKeyRef::SetPartialCompare(const uint8_t* record, bool partial) {
    for (size_t i = 0; i < Parts.size(); ++i) {
        const TVDBKeyPart& part = Parts[i];
        int32_t& length = PartialLengths[i];
        length = -1;
        if (!partial || Vdbtypes::CheckNullFlag(part.FieldNo, record) || !IsStringFieldType(part.FieldType)) continue;
        const uint8_t* value = record + part.BufferOffset;
        const int32_t size = part.FullSize - 1;
        int32_t n = 0;
        if (IsWideStringFieldType(part.FieldType)) {
            while (2 * n + 1 < size && (value[2 * n] || value[2 * n + 1])) ++n;
        } else {
            while (n < size && value[n]) ++n;
        }
        length = n;
    }
}

int TVDBRecordKeyRef::ComparePart(const TVDBKeyPart& part, const uint8_t* value1, const uint8_t* value2, int32_t length,
                                  int32_t partSize) const {
    // A text is read up to its terminator, but a damaged row's value may hold none: the read
    // stops at the end of the part's buffer (behind its null-flag byte) all the same.
    const int32_t valueBytes = partSize - 1;
    const int32_t limit = IsWideStringFieldType(part.FieldType) ? valueBytes / 2 : valueBytes;
    if (length < 0 || length > limit) length = limit;
    return CompareValueBuffersForOrder(value1 + 1, value2 + 1, part.FieldType, part.FieldType, value1[0] == 1,
                                       value2[0] == 1, length, part.CaseInsensitive, kDefaultLocale);
}

int TVDBRecordKeyRef::CompareWholeValues(TVDBBaseSession* session, const uint8_t* key1Ref, const uint8_t* key2Ref) {
    ScopedBuffer full1(FullKeySize), full2(FullKeySize);
    if (key1Ref) {
        RetrieveFullKeyByRecordID(key1Ref, full1.data(), session);
    } else {
        if (!m_lastRecord) throw EVDBException(20170, "Cannot retreive record for index");
        MakeFullKeyFromRecordBuffer(m_lastRecord, full1.data());
    }
    RetrieveFullKeyByRecordID(key2Ref, full2.data(), session);
    return CompareFullKeys(full1.data(), full2.data());
}

int TVDBRecordKeyRef::CompareShortKeys(const uint8_t* key1, const uint8_t* key2, bool exact, TVDBBaseSession* session,
                                       const uint8_t* key1Ref, const uint8_t* key2Ref) {
    for (int32_t i = 0; i < ComparePartCount; ++i) {
        const TVDBKeyPart& part = Parts[static_cast<size_t>(i)];
        const uint8_t* value1 = key1 + part.ShortOffset;
        const uint8_t* value2 = key2 + part.ShortOffset;
        const int32_t wholeOrPrefix = part.ShortSize - part.ShortCut;
        const int32_t partial = PartialLengths[static_cast<size_t>(i)];
        const int32_t length = partial < wholeOrPrefix ? partial : wholeOrPrefix;
        int result = ComparePart(part, value1, value2, length, part.ShortSize);
        if (result == 0 && part.ShortCut) {
            if (!exact) return 0;
            if (key2Ref) {
                // A byte behind the stored prefix: if it changes the answer, key1's value fills
                // the whole prefix and may go on, so the whole values decide.
                // The probe is a copy: key1 stays untouched also when the comparison raises.
                ScopedBuffer probe(part.ShortSize);
                std::memcpy(probe.data(), value1, static_cast<size_t>(part.ShortSize));
                probe.data()[part.ShortSize - 2] = 1;
                const int extended = ComparePart(part, probe.data(), value2, length, part.ShortSize);
                if (extended != 0) return CompareWholeValues(session, key1Ref, key2Ref);
            }
        }
        if (part.Descending) result = -result;
        if (result != 0) return result;
    }
    return 0;
}

int TVDBRecordKeyRef::CompareFullKeys(const uint8_t* key1, const uint8_t* key2) {
    for (int32_t i = 0; i < ComparePartCount; ++i) {
        const TVDBKeyPart& part = Parts[static_cast<size_t>(i)];
        int result = ComparePart(part, key1 + part.FullOffset, key2 + part.FullOffset,
                                 PartialLengths[static_cast<size_t>(i)], part.FullSize);
        if (part.Descending) result = -result;
        if (result != 0) return result;
    }
    return 0;
}

TVDBPageKeyRef::TVDBPageKeyRef() {
    SetPartCount(1);
    ComparePartCount = 1;
    Parts[0] = TVDBKeyPart{0, 0, 0, 0, 4, 4, 0, bftSignedInt32, false, false};
    ShortKeySize = FullKeySize = 4;
    ReferenceSize = 2;
}

int TVDBPageKeyRef::CompareShortKeys(const uint8_t* key1, const uint8_t* key2, bool, TVDBBaseSession*, const uint8_t*,
                                     const uint8_t*) {
    return CompareFullKeys(key1, key2);
}

int TVDBPageKeyRef::CompareFullKeys(const uint8_t* key1, const uint8_t* key2) {
    const int32_t a = LoadInt32(key1), b = LoadInt32(key2);
    return (a > b) - (a < b);
}

}  // namespace vyn
