#include "vyn/engine/tables/cursor.h"

#include "vyn/engine/exceptions.h"

namespace vyn {

void TVDBCursor::SetIndexName(const std::string& name) {
    IndexName = name;
    const TVDBIndexDef* def = IndexDefs.GetIndexDefByName(name);
    const int32_t id = def ? def->ObjectId : -1;
    // A bitmap numbers its bits by the index it was built for.
    if (id != IndexId) DisableRecordBitmap();
    IndexId = id;
}

void TVDBCursor::RenameField(const std::string& oldName, const std::string& newName) {
    TVDBFieldDef* field = TableFieldDefs.GetFieldDefByName(oldName);
    if (!field) throw EVDBException(30345, "Field '%s' not found", {oldName});
    if (TableFieldDefs.GetFieldDefByName(newName))
        throw EVDBException(30346, "Cannot rename field '%s'. Field '%s' already exists", {oldName, newName});
    field->SetName(newName);
}

void TVDBCursor::ApplyProjection(const std::vector<std::string>& names, const std::vector<std::string>& aliases) {
    if (names.size() != aliases.size())
        throw EVDBException(10321, "Error - different lists length. L1 = %d, L2 = %d",
                            {static_cast<int64_t>(names.size()), static_cast<int64_t>(aliases.size())});
    if (names.empty()) throw EVDBException(10322, "No fields were specified while setting projection");
    CursorFieldDefs.Clear();
    for (size_t i = 0; i < names.size(); ++i) {
        const int32_t fieldNo = TableFieldDefs.GetDefNumberByName(names[i]);
        if (fieldNo < 0) throw EVDBException(10323, "Cannot find field %s", {names[i]});
        TVDBFieldDef& copy = CursorFieldDefs.AddCreated();
        copy.Assign(TableFieldDefs.GetDef(fieldNo));
        copy.TableFieldNo = fieldNo;
        copy.NullFlagNo = fieldNo;
        if (aliases[i].empty()) continue;
        // The copy's own name does not count as taken.
        copy.SetName("");
        std::string name = aliases[i];
        for (int n = 1; CursorFieldDefs.GetDefNumberByName(name) >= 0; ++n) name = aliases[i] + "_" + std::to_string(n);
        copy.SetName(name);
    }
}

void TVDBCursor::ApplyRange(const std::vector<uint8_t>& startKey, const std::vector<uint8_t>& endKey,
                            int32_t startFieldCount, int32_t endFieldCount, bool startExclusive, bool endExclusive) {
    RangeStartKey = startKey;
    RangeEndKey = endKey;
    RangeStartFieldCount = startFieldCount;
    RangeEndFieldCount = endFieldCount;
    RangeStartExclusive = startExclusive;
    RangeEndExclusive = endExclusive;
    DisableRecordBitmap();
}

void TVDBCursor::ResetRange() {
    RangeStartKey.clear();
    RangeEndKey.clear();
    DisableRecordBitmap();
}

void TVDBCursor::ActivateFilters(const std::string& text, bool caseInsensitive, bool noPartialCompare) {
    if (text.empty()) return DeactivateFilters();
    FilterExpression =
        TVDBFilterExpression::ParseFilter(TableFieldDefs, CursorFieldDefs, text, caseInsensitive, noPartialCompare);
    DisableRecordBitmap();
}

void TVDBCursor::DeactivateFilters() {
    FilterExpression.reset();
    DisableRecordBitmap();
}

void TVDBCursor::SetFilterCallback(std::function<bool(const uint8_t*)> callback) {
    FilterCallback = std::move(callback);
    DisableRecordBitmap();
}

void TVDBCursor::SetViewCondition(std::function<bool(const uint8_t*)> condition) {
    ViewCondition = std::move(condition);
    DisableRecordBitmap();
}

void TVDBCursor::RestorePosition(const TVDBCursorPosition& position) {
    IsBOF = position.IsBOF;
    IsEOF = position.IsEOF;
    RecordId = position.RecordId;
}

}  // namespace vyn
