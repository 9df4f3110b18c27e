#include "vyn/engine/definitions/constraint_defs.h"

#include "vyn/engine/exceptions.h"
#include "vyn/engine/streams.h"

namespace vyn {
namespace {

// The fewest bytes a constraint takes in a list: its type byte, a not-null definition with an
// empty name and three empty name slots.
constexpr int64_t kSmallestConstraintBytes = 1 + (1 + 4) + 3 * 4 + 3 * 2;

// Codes of one layout: the three ids, then (length, bytes) for each of the three names.
struct SlotCodes {
    int32_t ids[3];
    int32_t names[3][2];
};

constexpr SlotCodes kNotNullRead{{10249, 10250, 10251}, {{10252, 10253}, {10254, 10255}, {10256, 10257}}};
constexpr SlotCodes kNotNullWrite{{10240, 10241, 10242}, {{10243, 10244}, {10245, 10246}, {10247, 10248}}};
constexpr SlotCodes kCheckRead{{10230, 10231, 10232}, {{10233, 10234}, {10235, 10236}, {10237, 10238}}};
constexpr SlotCodes kCheckWrite{{10227, 10228, 10229}, {{10221, 10222}, {10223, 10224}, {10225, 10226}}};
constexpr SlotCodes kUniqueRead{{30303, 30304, 30317}, {{30305, 30306}, {30307, 30308}, {30321, 30322}}};
constexpr SlotCodes kUniqueWrite{{30313, 30314, 30318}, {{30315, 30316}, {30317, 30318}, {30323, 30324}}};

[[noreturn]] void RaiseCorrupt(const char* what, int64_t stored, int64_t expected) {
    throw EVDBException(30394, "Corrupted metadata: %s is %d, expected %d", {what, stored, expected});
}

// A stored name: L (the name's length plus one, in a byte or an int32), then the name's own
// length byte and its characters. L must agree with the inner length, and a name has at most
// 255 characters, so nothing larger is ever reserved.
template <typename OuterLength>
void LoadSlotName(TVDBStream& stream, std::string& name, int32_t lengthCode, int32_t bytesCode) {
    OuterLength outer = 0;
    LoadDataFromStream(&outer, sizeof outer, stream, lengthCode);
    const int64_t total = static_cast<int64_t>(outer);
    if (total < 1 || total > 1 + static_cast<int64_t>(kMaxDefinitionNameLength))
        RaiseCorrupt("a name's stored length", total, 1);
    uint8_t inner = 0;
    LoadDataFromStream(&inner, 1, stream, bytesCode);
    if (inner + 1 != total) RaiseCorrupt("a name's inner length", inner, total - 1);
    name.assign(inner, '\0');
    LoadDataFromStream(name.data(), inner, stream, bytesCode);
}

template <typename OuterLength>
void SaveSlotName(TVDBStream& stream, const std::string& name, int32_t lengthCode, int32_t bytesCode) {
    const uint8_t inner = static_cast<uint8_t>(std::min(name.size(), kMaxDefinitionNameLength));
    const OuterLength outer = static_cast<OuterLength>(inner + 1);
    SaveDataToStream(&outer, sizeof outer, stream, lengthCode);
    SaveDataToStream(&inner, 1, stream, bytesCode);
    SaveDataToStream(name.data(), inner, stream, bytesCode);
}

template <typename OuterLength>
void LoadSlots(TVDBStream& stream, TVDBConstraintDef& def, const SlotCodes& codes) {
    TVDBNameSlot* slots[3] = {&def.First, &def.Table, &def.Target};
    for (int i = 0; i < 3; ++i) LoadDataFromStream(&slots[i]->Id, 4, stream, codes.ids[i]);
    for (int i = 0; i < 3; ++i) LoadSlotName<OuterLength>(stream, slots[i]->Name, codes.names[i][0], codes.names[i][1]);
}

template <typename OuterLength>
void SaveSlots(TVDBStream& stream, const TVDBConstraintDef& def, const SlotCodes& codes) {
    const TVDBNameSlot* slots[3] = {&def.First, &def.Table, &def.Target};
    for (int i = 0; i < 3; ++i) SaveDataToStream(&slots[i]->Id, 4, stream, codes.ids[i]);
    for (int i = 0; i < 3; ++i) SaveSlotName<OuterLength>(stream, slots[i]->Name, codes.names[i][0], codes.names[i][1]);
}

std::unique_ptr<TVDBConstraintDef> MakeConstraint(int type) {
    switch (type) {
        case ctPK:
            return std::make_unique<TVDBConstraintDefPrimary>();
        case ctUnique:
            return std::make_unique<TVDBConstraintDefUnique>();
        case ctNotNull:
            return std::make_unique<TVDBConstraintDefNotNull>();
        case ctCheck:
            return std::make_unique<TVDBConstraintDefCheck>();
        default:
            throw EVDBException(30316, "Unknown Constraint Type: '%d'", {type});
    }
}

}  // namespace

void TVDBConstraintDef::Assign(const TVDBMetaObjectDef& source) {
    TVDBMetaObjectDef::Assign(source);
    const auto& from = dynamic_cast<const TVDBConstraintDef&>(source);
    First = from.First;
    Table = from.Table;
    Target = from.Target;
}

void TVDBConstraintDefNotNull::LoadFromStream(TVDBStream& stream) {
    TVDBMetaObjectDef::LoadFromStream(stream);
    LoadSlots<uint8_t>(stream, *this, kNotNullRead);
}

void TVDBConstraintDefNotNull::SaveToStream(TVDBStream& stream) const {
    TVDBMetaObjectDef::SaveToStream(stream);
    SaveSlots<uint8_t>(stream, *this, kNotNullWrite);
}

void TVDBConstraintDefNotNull::SetNames(const std::string& target, const std::string& table, const std::string& text) {
    Target.Name = target.substr(0, kMaxDefinitionNameLength);
    Table.Name = table.substr(0, kMaxDefinitionNameLength);
    Text = text;
}

void TVDBConstraintDefCheck::Assign(const TVDBMetaObjectDef& source) {
    TVDBConstraintDef::Assign(source);
    const auto& from = dynamic_cast<const TVDBConstraintDefCheck&>(source);
    CheckMinValue.Assign(from.CheckMinValue, true);
    CheckMaxValue.Assign(from.CheckMaxValue, true);
}

void TVDBConstraintDefCheck::LoadFromStream(TVDBStream& stream) {
    TVDBMetaObjectDef::LoadFromStream(stream);
    LoadSlots<uint8_t>(stream, *this, kCheckRead);
    CheckMinValue.LoadFromStream(stream);
    CheckMaxValue.LoadFromStream(stream);
}

void TVDBConstraintDefCheck::SaveToStream(TVDBStream& stream) const {
    TVDBMetaObjectDef::SaveToStream(stream);
    SaveSlots<uint8_t>(stream, *this, kCheckWrite);
    CheckMinValue.SaveToStream(stream);
    CheckMaxValue.SaveToStream(stream);
}

void TVDBConstraintDefCheck::SetNames(const std::string& target, const std::string& table, const std::string& text) {
    Target.Name = target.substr(0, kMaxDefinitionNameLength);
    Table.Name = table.substr(0, kMaxDefinitionNameLength);
    Text = text;
}

void TVDBConstraintDefUnique::Assign(const TVDBMetaObjectDef& source) {
    TVDBConstraintDef::Assign(source);
    KeyColumns = dynamic_cast<const TVDBConstraintDefUnique&>(source).KeyColumns;
}

void TVDBConstraintDefUnique::LoadFromStream(TVDBStream& stream) {
    TVDBMetaObjectDef::LoadFromStream(stream);
    LoadSlots<int32_t>(stream, *this, kUniqueRead);
    int32_t count = 0;
    LoadDataFromStream(&count, 4, stream, 30309);
    // An entry is at least its id, its L and the name's length byte.
    CheckStreamHolds(stream, count, 4 + 4 + 1, 30309);
    KeyColumns.clear();
    for (int32_t i = 0; i < count; ++i) {
        TVDBKeyColumn& column = KeyColumns.emplace_back();
        LoadDataFromStream(&column.FieldId, 4, stream, 30310);
        LoadSlotName<int32_t>(stream, column.FieldName, 30311, 30312);
    }
}

void TVDBConstraintDefUnique::SaveToStream(TVDBStream& stream) const {
    TVDBMetaObjectDef::SaveToStream(stream);
    SaveSlots<int32_t>(stream, *this, kUniqueWrite);
    const int32_t count = static_cast<int32_t>(KeyColumns.size());
    SaveDataToStream(&count, 4, stream, 30319);
    for (const auto& column : KeyColumns) {
        SaveDataToStream(&column.FieldId, 4, stream, 30320);
        SaveSlotName<int32_t>(stream, column.FieldName, 30321, 30322);
    }
}

TVDBConstraintDefNotNull& TVDBConstraintDefs::AddNotNull() {
    return static_cast<TVDBConstraintDefNotNull&>(Add(std::make_unique<TVDBConstraintDefNotNull>()));
}
TVDBConstraintDefCheck& TVDBConstraintDefs::AddCheck() {
    return static_cast<TVDBConstraintDefCheck&>(Add(std::make_unique<TVDBConstraintDefCheck>()));
}
TVDBConstraintDefPrimary& TVDBConstraintDefs::AddPK() {
    return static_cast<TVDBConstraintDefPrimary&>(Add(std::make_unique<TVDBConstraintDefPrimary>()));
}
TVDBConstraintDefUnique& TVDBConstraintDefs::AddUnique() {
    return static_cast<TVDBConstraintDefUnique&>(Add(std::make_unique<TVDBConstraintDefUnique>()));
}

void TVDBConstraintDefs::Assign(const TVDBMetaObjectDefs& source) {
    Clear();
    for (int32_t i = 0; i < source.GetCount(); ++i) {
        const auto& from = dynamic_cast<const TVDBConstraintDef&>(source.GetDef(i));
        Add(MakeConstraint(from.ConstraintType)).Assign(from);
    }
}

void TVDBConstraintDefs::LoadFromStream(TVDBStream& stream) {
    Clear();
    int32_t count = 0;
    LoadDataFromStream(&count, 4, stream, 10159);
    LoadedCount = count;
    CheckStreamHolds(stream, count, kSmallestConstraintBytes, 10159);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t type = 0;
        LoadDataFromStream(&type, 1, stream, 10220);
        Add(MakeConstraint(type)).LoadFromStream(stream);
    }
}

void TVDBConstraintDefs::SaveToStream(TVDBStream& stream) const {
    const int32_t count = GetCount();
    SaveDataToStream(&count, 4, stream, 10158);
    for (int32_t i = 0; i < count; ++i) {
        const TVDBConstraintDef& def = GetDef(i);
        const uint8_t type = def.ConstraintType;
        SaveDataToStream(&type, 1, stream, 10219);
        def.SaveToStream(stream);
    }
}

}  // namespace vyn
