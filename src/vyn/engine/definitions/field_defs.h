// A table's field definitions: each field's declared and storage type, its size in memory and
// on disk, its place in the record buffers, its default value, BLOB and autoincrement settings,
// and their stream form in the table's metadata.
#pragma once

#include <cstdint>
#include <memory>

#include "vyn/engine/compressors.h"
#include "vyn/engine/definitions/meta_object_defs.h"
#include "vyn/engine/values/field_types.h"
#include "vyn/engine/values/variant.h"

namespace vyn {

constexpr int32_t DefaultBLOBBlockSize = 102400;
// The bytes a BLOB field's reference takes in a disk record.
constexpr int32_t kBlobDiskDataSize = 6;

class TVDBFieldDef : public TVDBMetaObjectDef {
public:
    TVDBFieldDef() = default;

    void Assign(const TVDBMetaObjectDef& source) override;
    void LoadFromStream(TVDBStream& stream) override;
    void SaveToStream(TVDBStream& stream) const override;

    // Raise 30007 (declared type without storage type) or 30008 (storage type without declared
    // type); both recompute the sizes.
    void SetFieldDefDataType(TVDBAdvancedFieldType type, uint32_t size);
    void SetFieldDefDataType(TVDBBaseFieldType type, uint32_t size);
    void RecalcInternalSizes();
    // Defaults are constants here: there is no expression to parse.
    void CreateDefaultValueExprIfNeeded() {}

    TVDBBaseFieldType BaseFieldType = bftUnknown;
    TVDBAdvancedFieldType AdvancedFieldType = aftUnknown;
    uint32_t Size = 0;
    int32_t DiskDataSize = 0;
    int32_t MemoryDataSize = 0;
    int32_t DiskOffset = 0;
    int32_t MemoryOffset = 0;
    int32_t TableFieldNo = 0;
    // A field a projection shows keeps its null bit in the table's record, at its table number;
    // -1: the bit of its own number. Not copied by Assign.
    int32_t NullFlagNo = -1;
    int32_t NullBit(int32_t fieldNo) const { return NullFlagNo >= 0 ? NullFlagNo : fieldNo; }
    TVDBVariant DefaultValue;
    TVDBCompressionAlgorithm BLOBCompressionAlgorithm = acaNone;
    uint8_t BLOBCompressionMode = 0;
    int32_t BLOBBlockSize = DefaultBLOBBlockSize;
    int64_t AutoincIncrement = 1;
    int64_t AutoincInitialValue = 0;
    int64_t AutoincMinValue = 0;
    int64_t AutoincMaxValue = INT64_MAX;
    uint8_t AutoincCycled = 0;
};

class TVDBFieldDefs : public TVDBMetaObjectDefs {
public:
    TVDBFieldDef& GetDef(int32_t index) const { return static_cast<TVDBFieldDef&>(TVDBMetaObjectDefs::GetDef(index)); }
    TVDBFieldDef& AddCreated() { return static_cast<TVDBFieldDef&>(InternalAddCreated()); }
    TVDBMetaObjectDef& InternalAddCreated() override;
    TVDBFieldDef* GetFieldDefByName(const std::string& name) const {
        return static_cast<TVDBFieldDef*>(GetDefByName(name));
    }

    // Offsets after the null bitmap, in field order; raises 30391 when they leave 32 bits.
    void RecalcFieldOffsets();
    int32_t GetMemoryRecordBufferSize() const;
    int32_t GetDiskRecordBufferSize() const;
    // Bytes of the null bitmap: one bit per field.
    int32_t NullBitmapSize() const { return (GetCount() + 7) / 8; }

    void LoadFromStream(TVDBStream& stream) override;
    void SaveToStream(TVDBStream& stream) const override;

protected:
    const char* ClassName() const override { return "TVDBFieldDefs"; }
};

}  // namespace vyn
