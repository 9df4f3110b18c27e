#include "vyn/engine/definitions/index_defs.h"

#include "vyn/engine/definitions/field_defs.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/streams.h"
#include "vyn/engine/values/collation.h"

namespace vyn {
namespace {

constexpr int64_t kSmallestColumnBytes = 1 + 1 + 1 + 4;
constexpr int64_t kSmallestIndexDefBytes = 1 + 4 + 1 + 1 + 1 + 4 + 4;

[[noreturn]] void RaiseLengths(int32_t code, size_t a, size_t b) {
    throw EVDBException(code, "Error - different lists length. L1 = %d, L2 = %d", {a, b});
}

void LoadColumn(TVDBStream& stream, TVDBIndexColumn& column) {
    LoadDefinitionName(stream, column.FieldName, 10358, 10359);
    LoadDataFromStream(&column.Descending, 1, stream, 10360);
    LoadDataFromStream(&column.CaseInsensitive, 1, stream, 10361);
    LoadDataFromStream(&column.MaxIndexedSize, 4, stream, 20168);
}

void SaveColumn(TVDBStream& stream, const TVDBIndexColumn& column) {
    SaveDefinitionName(stream, column.FieldName, 10354, 10355);
    SaveDataToStream(&column.Descending, 1, stream, 10356);
    SaveDataToStream(&column.CaseInsensitive, 1, stream, 10357);
    SaveDataToStream(&column.MaxIndexedSize, 4, stream, 20169);
}

}  // namespace

void TVDBIndexDef::Assign(const TVDBMetaObjectDef& source) {
    TVDBMetaObjectDef::Assign(source);
    const auto& from = dynamic_cast<const TVDBIndexDef&>(source);
    IndexType = from.IndexType;
    Unique = from.Unique;
    Primary = from.Primary;
    RootPageNo = from.RootPageNo;
    Columns = from.Columns;
    Temporary = from.Temporary;
    OwnerSessionId = from.OwnerSessionId;
    ChangeStamp = from.ChangeStamp;
    Reserved = from.Reserved;
}

void TVDBIndexDef::AssignByNames(const std::vector<std::string>& names, const std::vector<std::string>& orders,
                                 const std::vector<std::string>& cases) {
    if (names.size() != orders.size()) RaiseLengths(10278, names.size(), orders.size());
    if (names.size() != cases.size()) RaiseLengths(10279, names.size(), cases.size());
    SetColumnCount(static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        Columns[i].FieldName = names[i].substr(0, kMaxDefinitionNameLength);
        Columns[i].Descending = orders[i] == "DESC" ? kTrueByte : 0;
        Columns[i].CaseInsensitive = cases[i] == "NO_CASE" ? kTrueByte : 0;
        Columns[i].MaxIndexedSize = DefaultMaxIndexedSize;
    }
}

void TVDBIndexDef::LoadFromStream(TVDBStream& stream) {
    TVDBMetaObjectDef::LoadFromStream(stream);
    LoadDataFromStream(&IndexType, 1, stream, 10349);
    LoadDataFromStream(&Unique, 1, stream, 10350);
    LoadDataFromStream(&Primary, 1, stream, 10351);
    int32_t count = 0;
    LoadDataFromStream(&count, 4, stream, 10352);
    LoadDataFromStream(&RootPageNo, 4, stream, 10353);
    Temporary = false;
    CheckStreamHolds(stream, count, kSmallestColumnBytes, 10352);
    Columns.clear();
    for (int32_t i = 0; i < count; ++i) LoadColumn(stream, Columns.emplace_back());
}

void TVDBIndexDef::SaveToStream(TVDBStream& stream) const {
    TVDBMetaObjectDef::SaveToStream(stream);
    SaveDataToStream(&IndexType, 1, stream, 10344);
    SaveDataToStream(&Unique, 1, stream, 10345);
    SaveDataToStream(&Primary, 1, stream, 10346);
    const int32_t count = GetColumnCount();
    SaveDataToStream(&count, 4, stream, 10347);
    SaveDataToStream(&RootPageNo, 4, stream, 10348);
    for (const auto& column : Columns) SaveColumn(stream, column);
}

TVDBMetaObjectDef& TVDBIndexDefs::InternalAddCreated() { return Add(std::make_unique<TVDBIndexDef>()); }

int32_t TVDBIndexDefs::FindIndex(const std::vector<std::string>* names, const std::vector<std::string>* orders,
                                 const std::vector<std::string>* cases, int32_t sessionId,
                                 const TVDBFieldDefs& fieldDefs) const {
    if (!names) throw EVDBException(10389, "Nil pointer occured");
    if (!orders) throw EVDBException(10390, "Nil pointer occured");
    if (!cases) throw EVDBException(10391, "Nil pointer occured");
    if (names->size() != orders->size()) RaiseLengths(10276, names->size(), orders->size());
    if (names->size() != cases->size()) RaiseLengths(10277, names->size(), cases->size());
    for (int32_t d = 0; d < GetCount(); ++d) {
        const TVDBIndexDef& index = GetIndexDef(d);
        if (index.GetColumnCount() < static_cast<int32_t>(names->size())) continue;
        if (index.Temporary && index.OwnerSessionId != sessionId) continue;
        bool serves = true;
        for (size_t i = 0; serves && i < names->size(); ++i) {
            const TVDBIndexColumn& column = index.Columns[i];
            const std::string& order = (*orders)[i];
            const std::string& caseWord = (*cases)[i];
            if (UpperCaseAnsi(column.FieldName) != UpperCaseAnsi((*names)[i]))
                serves = false;
            else if (order == "ASC" && column.Descending)
                serves = false;
            else if (order == "DESC" && !column.Descending)
                serves = false;
            else if (caseWord == "NO_CASE" && !column.CaseInsensitive)
                serves = false;
            else if (caseWord == "CASE" && column.CaseInsensitive) {
                const TVDBFieldDef* field = fieldDefs.GetFieldDefByName(column.FieldName);
                if (field && IsStringFieldType(field->BaseFieldType)) serves = false;
            }
        }
        if (serves) return index.ObjectId;
    }
    return -1;
}

void TVDBIndexDefs::LoadFromStream(TVDBStream& stream) {
    Clear();
    int32_t count = 0;
    LoadDataFromStream(&count, 4, stream, 10159);
    LoadedCount = count;
    CheckStreamHolds(stream, count, kSmallestIndexDefBytes, 10159);
    for (int32_t i = 0; i < count; ++i) AddCreated().LoadFromStream(stream);
}

void TVDBIndexDefs::SaveToStream(TVDBStream& stream) const {
    int32_t count = 0;
    for (int32_t i = 0; i < GetCount(); ++i) count += GetIndexDef(i).Temporary ? 0 : 1;
    SaveDataToStream(&count, 4, stream, 10343);
    for (int32_t i = 0; i < GetCount(); ++i)
        if (!GetIndexDef(i).Temporary) GetIndexDef(i).SaveToStream(stream);
}

}  // namespace vyn
