#include "vyn/engine/definitions/field_defs.h"

#include "vyn/engine/exceptions.h"
#include "vyn/engine/streams.h"

namespace vyn {
namespace {

// The fewest bytes a field definition takes in a stream: an empty name, no BLOB settings and a
// NULL default.
constexpr int64_t kSmallestFieldDefBytes = 1 + 4 + 1 + 1 + 4 + 4 * 8 + 1 + 2;

int32_t CheckedInt32(int64_t value, const char* what) {
    if (value > INT32_MAX || value < INT32_MIN) RaiseIntegerOverflow(what);
    return static_cast<int32_t>(value);
}

}  // namespace

void TVDBFieldDef::Assign(const TVDBMetaObjectDef& source) {
    TVDBMetaObjectDef::Assign(source);
    const auto& from = dynamic_cast<const TVDBFieldDef&>(source);
    BaseFieldType = from.BaseFieldType;
    AdvancedFieldType = from.AdvancedFieldType;
    Size = from.Size;
    DiskDataSize = from.DiskDataSize;
    MemoryDataSize = from.MemoryDataSize;
    DiskOffset = from.DiskOffset;
    MemoryOffset = from.MemoryOffset;
    DefaultValue.Assign(from.DefaultValue, true);
    CreateDefaultValueExprIfNeeded();
    BLOBCompressionAlgorithm = from.BLOBCompressionAlgorithm;
    BLOBCompressionMode = from.BLOBCompressionMode;
    BLOBBlockSize = from.BLOBBlockSize;
    AutoincIncrement = from.AutoincIncrement;
    AutoincInitialValue = from.AutoincInitialValue;
    AutoincMinValue = from.AutoincMinValue;
    AutoincMaxValue = from.AutoincMaxValue;
    AutoincCycled = from.AutoincCycled;
}

void TVDBFieldDef::SetFieldDefDataType(TVDBAdvancedFieldType type, uint32_t size) {
    const TVDBBaseFieldType base = AdvancedFieldTypeToBaseFieldType(type);
    if (base == bftUnknown) throw EVDBException(30007, "Unsupported data type '%s'", {AftToStr(type)});
    AdvancedFieldType = type;
    BaseFieldType = base;
    Size = size;
    RecalcInternalSizes();
}

void TVDBFieldDef::SetFieldDefDataType(TVDBBaseFieldType type, uint32_t size) {
    const TVDBAdvancedFieldType declared = BaseFieldTypeToAdvancedFieldType(type);
    if (declared == aftUnknown) throw EVDBException(30008, "Unsupported data type '%s'", {BftToStr(type)});
    BaseFieldType = type;
    AdvancedFieldType = declared;
    Size = size;
    RecalcInternalSizes();
}

void TVDBFieldDef::RecalcInternalSizes() {
    MemoryDataSize = GetDataSizeInMemory(BaseFieldType, static_cast<int64_t>(Size));
    DiskDataSize = IsBLOBFieldType(BaseFieldType) ? kBlobDiskDataSize : MemoryDataSize;
}

void TVDBFieldDef::LoadFromStream(TVDBStream& stream) {
    TVDBMetaObjectDef::LoadFromStream(stream);
    LoadDataFromStream(&BaseFieldType, 1, stream, 10187);
    LoadDataFromStream(&AdvancedFieldType, 1, stream, 10188);
    LoadDataFromStream(&Size, 4, stream, 10189);
    if (IsBLOBFieldType(BaseFieldType)) {
        LoadDataFromStream(&BLOBCompressionAlgorithm, 1, stream, 10192);
        LoadDataFromStream(&BLOBCompressionMode, 1, stream, 10193);
        LoadDataFromStream(&BLOBBlockSize, 4, stream, 10194);
    }
    LoadDataFromStream(&AutoincIncrement, 8, stream, 30407);
    LoadDataFromStream(&AutoincInitialValue, 8, stream, 30408);
    LoadDataFromStream(&AutoincMinValue, 8, stream, 30409);
    LoadDataFromStream(&AutoincMaxValue, 8, stream, 30410);
    LoadDataFromStream(&AutoincCycled, 1, stream, 30411);
    DefaultValue.Clear(BaseFieldType);
    DefaultValue.LoadFromStream(stream);
    CreateDefaultValueExprIfNeeded();
    RecalcInternalSizes();
}

void TVDBFieldDef::SaveToStream(TVDBStream& stream) const {
    TVDBMetaObjectDef::SaveToStream(stream);
    SaveDataToStream(&BaseFieldType, 1, stream, 10170);
    SaveDataToStream(&AdvancedFieldType, 1, stream, 10171);
    SaveDataToStream(&Size, 4, stream, 10172);
    if (IsBLOBFieldType(BaseFieldType)) {
        SaveDataToStream(&BLOBCompressionAlgorithm, 1, stream, 10175);
        SaveDataToStream(&BLOBCompressionMode, 1, stream, 10176);
        SaveDataToStream(&BLOBBlockSize, 4, stream, 10177);
    }
    SaveDataToStream(&AutoincIncrement, 8, stream, 30412);
    SaveDataToStream(&AutoincInitialValue, 8, stream, 30413);
    SaveDataToStream(&AutoincMinValue, 8, stream, 30414);
    SaveDataToStream(&AutoincMaxValue, 8, stream, 30415);
    SaveDataToStream(&AutoincCycled, 1, stream, 30416);
    DefaultValue.SaveToStream(stream);
}

TVDBMetaObjectDef& TVDBFieldDefs::InternalAddCreated() { return Add(std::make_unique<TVDBFieldDef>()); }

void TVDBFieldDefs::RecalcFieldOffsets() {
    int64_t disk = NullBitmapSize(), memory = NullBitmapSize();
    for (int32_t i = 0; i < GetCount(); ++i) {
        TVDBFieldDef& def = GetDef(i);
        def.DiskOffset = CheckedInt32(disk, "field offset");
        def.MemoryOffset = CheckedInt32(memory, "field offset");
        disk += def.DiskDataSize;
        memory += def.MemoryDataSize;
    }
    CheckedInt32(disk, "record size");
    CheckedInt32(memory, "record size");
}

int32_t TVDBFieldDefs::GetMemoryRecordBufferSize() const {
    int64_t size = NullBitmapSize();
    for (int32_t i = 0; i < GetCount(); ++i) size += GetDef(i).MemoryDataSize;
    return CheckedInt32(size, "record size");
}

int32_t TVDBFieldDefs::GetDiskRecordBufferSize() const {
    int64_t size = NullBitmapSize();
    for (int32_t i = 0; i < GetCount(); ++i) size += GetDef(i).DiskDataSize;
    return CheckedInt32(size, "record size");
}

void TVDBFieldDefs::LoadFromStream(TVDBStream& stream) {
    Clear();
    int32_t count = 0;
    LoadDataFromStream(&count, 4, stream, 10159);
    LoadedCount = count;
    CheckStreamHolds(stream, count, kSmallestFieldDefBytes, 10159);
    for (int32_t i = 0; i < count; ++i) AddCreated().LoadFromStream(stream);
}

void TVDBFieldDefs::SaveToStream(TVDBStream& stream) const {
    const int32_t count = GetCount();
    SaveDataToStream(&count, 4, stream, 10158);
    for (int32_t i = 0; i < count; ++i) GetDef(i).SaveToStream(stream);
}

}  // namespace vyn
