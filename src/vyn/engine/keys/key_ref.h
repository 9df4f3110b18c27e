// Index keys: which columns make a tree's keys, where each column lies in a record and in a key,
// how many of its bytes the tree pages keep (a long string keeps a prefix), and the order of two
// keys, fetching whole records when two prefixes tie.
#pragma once

#include <cstdint>
#include <vector>

#include "vyn/engine/values/field_types.h"

namespace vyn {

class TVDBBaseSession;
class TVDBBaseFieldManager;
class TVDBIndexDef;

struct TVDBKeyPart {
    int32_t ShortOffset = 0;
    int32_t FullOffset = 0;
    int32_t BufferOffset = 0;
    int32_t FieldNo = 0;
    int32_t ShortSize = 0;
    int32_t FullSize = 0;
    int32_t ShortCut = 0;  // 2 when the short part keeps only a prefix of the value
    TVDBBaseFieldType FieldType = bftUnknown;
    bool Descending = false;
    bool CaseInsensitive = false;
};

// Describes the keys of one B-tree.
class TVDBBTreeKeyRef {
public:
    virtual ~TVDBBTreeKeyRef() = default;

    virtual void SetPartCount(int32_t count) { Parts.resize(static_cast<size_t>(count)); }
    // Negative, 0 or positive as key1 sorts before, with or after key2. Neither key is written
    // to (key1 may be an entry of a cached page); key1Ref and key2Ref are the record references
    // of the page entries the keys come from (or none).
    virtual int CompareShortKeys(const uint8_t* key1, const uint8_t* key2, bool exact, TVDBBaseSession* session,
                                 const uint8_t* key1Ref, const uint8_t* key2Ref) = 0;
    virtual int CompareFullKeys(const uint8_t* key1, const uint8_t* key2) = 0;

    int32_t GetPartCount() const { return static_cast<int32_t>(Parts.size()); }
    // Record identifiers (size 6): page as signed 32 bits, then slot as unsigned 16 bits; other
    // sizes: unsigned bytes from the first.
    static int CompareReferences(const uint8_t* ref1, const uint8_t* ref2, int32_t size);

    int32_t ShortKeySize = 0;
    int32_t FullKeySize = 0;
    uint16_t ReferenceSize = 0;
    int32_t ComparePartCount = 0;
    std::vector<TVDBKeyPart> Parts;
};

// Reads a table's record by its record identifier, for full keys of tied prefixes. Answers
// false when the record cannot be had.
class TVDBKeyRecordSource {
public:
    virtual ~TVDBKeyRecordSource() = default;
    virtual bool ReadRecord(const uint8_t* recordId, uint8_t* memoryRecord, TVDBBaseSession* session) = 0;
};

// Keys built from the records of one table.
class TVDBRecordKeyRef : public TVDBBTreeKeyRef {
public:
    // Raises 20044 without a field manager, 20043 for a column of no field, 20295 for a BLOB.
    void Assign(const TVDBIndexDef& indexDef, const TVDBBaseFieldManager* fieldManager,
                TVDBKeyRecordSource* records = nullptr);
    void MakeShortKeyFromRecordBuffer(const uint8_t* record, uint8_t* key);
    void MakeFullKeyFromRecordBuffer(const uint8_t* record, uint8_t* key) const;
    // Raises 20170 when the record cannot be read.
    void RetrieveFullKeyByRecordID(const uint8_t* recordId, uint8_t* key, TVDBBaseSession* session);
    // Compare string parts on the record's text length (searches for a prefix), or not.
    void SetPartialCompare(const uint8_t* record, bool partial);

    int CompareShortKeys(const uint8_t* key1, const uint8_t* key2, bool exact, TVDBBaseSession* session,
                         const uint8_t* key1Ref, const uint8_t* key2Ref) override;
    int CompareFullKeys(const uint8_t* key1, const uint8_t* key2) override;
    void SetPartCount(int32_t count) override;

    std::vector<int32_t> PartialLengths;

private:
    // One part of two keys; partSize is the part's size in those keys, null-flag byte included.
    int ComparePart(const TVDBKeyPart& part, const uint8_t* value1, const uint8_t* value2, int32_t length,
                    int32_t partSize) const;
    // The full keys of key1 (its record, or the record last made into a short key) and of key2's
    // record, compared.
    int CompareWholeValues(TVDBBaseSession* session, const uint8_t* key1Ref, const uint8_t* key2Ref);

    const TVDBBaseFieldManager* m_fieldManager = nullptr;
    TVDBKeyRecordSource* m_records = nullptr;
    const uint8_t* m_lastRecord = nullptr;
};

// The page-number keys of the page indexes: the bare 4-byte page number, ascending.
class TVDBPageKeyRef : public TVDBBTreeKeyRef {
public:
    TVDBPageKeyRef();
    int CompareShortKeys(const uint8_t* key1, const uint8_t* key2, bool exact, TVDBBaseSession* session,
                         const uint8_t* key1Ref, const uint8_t* key2Ref) override;
    int CompareFullKeys(const uint8_t* key1, const uint8_t* key2) override;
};

}  // namespace vyn
