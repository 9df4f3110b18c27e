// TVDBBaseFieldManager: owns a table's field definitions, converts records between their memory
// and disk layouts, applies default values and hands out autoincrement values.
#pragma once

#include <cstdint>
#include <vector>

#include "vyn/engine/definitions/field_defs.h"

namespace vyn {

class TVDBBaseSession;

class TVDBBaseFieldManager {
public:
    TVDBBaseFieldManager() = default;
    virtual ~TVDBBaseFieldManager() = default;
    TVDBBaseFieldManager(const TVDBBaseFieldManager&) = delete;
    TVDBBaseFieldManager& operator=(const TVDBBaseFieldManager&) = delete;

    TVDBFieldDefs& FieldDefs() { return m_fieldDefs; }
    const TVDBFieldDefs& FieldDefs() const { return m_fieldDefs; }

    void DiskRecordBufferToMemRecordBuffer(const uint8_t* disk, uint8_t* memory) const;
    void MemRecordBufferToDiskRecordBuffer(const uint8_t* memory, uint8_t* disk) const;
    // Equal when the bitmaps and every field's bytes up to the second buffer's terminator agree.
    bool CompareRecordBuffers(const uint8_t* a, const uint8_t* b) const;

    // The field list reads itself, then offsets and the last autoincrement values follow.
    void LoadMetadata(TVDBStream& stream);
    void SaveMetadata(TVDBStream& stream) const;
    void InitLastAutoIncValues();
    // An int32 count and an int64 per field at position in a block of blockSize bytes; position
    // advances. Loading raises 30394 when the block cannot hold the count it names.
    void SaveMostUpdated(uint8_t* block, int32_t blockSize, int32_t& position) const;
    void LoadMostUpdated(const uint8_t* block, int32_t blockSize, int32_t& position);
    // Raises 10421 when the first BLOB field has block size 0.
    bool BlobFieldsPresent() const;

    // The next value of an autoincrement field. A value past the field's maximum (the
    // definition's, else the largest its storage type holds) raises 20160, or starts again at
    // the minimum when the definition cycles.
    virtual int64_t GetNextAutoincVal(int32_t fieldNo);
    virtual void ApplyDefaultValuesToRecordBuffer(TVDBBaseSession& session, uint8_t* record);
    virtual void ApplyAutoincsToRecordBuffer(TVDBBaseSession& session, uint8_t* record);
    virtual int64_t GetNextAutoinc(TVDBBaseSession& session, int32_t fieldNo);
    virtual int64_t GetLastAutoinc(TVDBBaseSession& session, int32_t fieldNo);
    void UpdateLastAutoinc(TVDBBaseSession& session, int32_t fieldNo, int64_t value);

    std::vector<int64_t> LastAutoincValues;

private:
    TVDBFieldDefs m_fieldDefs;
};

}  // namespace vyn
