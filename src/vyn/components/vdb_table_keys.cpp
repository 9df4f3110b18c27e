// Key entry, key searches and ranges over the table's current index, and what a data provider
// asks of the table. A key buffer is a record buffer's data followed by the key's state: a
// modified byte, an exclusive byte and a 32-bit count of the leading index fields it uses.
#include <cstring>
#include <functional>

#include "vyn/components/vdb_table.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/records/record_buffers.h"
#include "vyn/engine/search_conditions.h"
#include "vyn/engine/tables/session_files.h"

namespace vyn {

namespace {

[[noreturn]] void NilPointer(int32_t code) { throw EVDBException(code, "Nil pointer occured"); }

constexpr int32_t kModifiedOffset = 0;
constexpr int32_t kExclusiveOffset = 1;
constexpr int32_t kFieldCountOffset = 2;

// After a search or a range change the shown records are read again under a share lock of the
// table, so that another session's write cannot fall between them. A refused lock does not fail
// the operation; the records are read without it.
void UnderReadLock(TVDBLocalCursor& cursor, const std::function<void()>& resync) {
    const bool locked = cursor.LockTable(ltS, 900, 100, true);
    try {
        resync();
    } catch (...) {
        if (locked) cursor.UnlockTable(ltS, true);
        throw;
    }
    if (locked) cursor.UnlockTable(ltS, true);
}

std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= names.size()) {
        const size_t end = std::min(names.find(';', start), names.size());
        if (end > start) parts.push_back(names.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

// ---- the key state ----

uint8_t* TVDBTable::KeyState(TVDBKeyIndex index) { return KeyBuffers[index].data() + Handle->RecordDataSize; }

const uint8_t* TVDBTable::CurrentKeyState() const {
    CheckSetKeyMode();
    return KeyBuffer + Handle->RecordDataSize;
}

int32_t TVDBTable::KeyFieldCountOf(TVDBKeyIndex index) {
    int32_t count;
    std::memcpy(&count, KeyState(index) + kFieldCountOffset, 4);
    return count == 0 ? IndexFieldCount : count;
}

void TVDBTable::CheckSetKeyMode() const {
    if (State() != dsSetKey) DatabaseError("Dataset not in edit or insert mode", this);
}

bool TVDBTable::GetKeyExclusive() const {
    if (!Handle) NilPointer(10282);
    return CurrentKeyState()[kExclusiveOffset] != 0;
}

void TVDBTable::SetKeyExclusive(bool value) {
    if (!Handle) NilPointer(10283);
    const_cast<uint8_t*>(CurrentKeyState())[kExclusiveOffset] = value ? 1 : 0;
}

int32_t TVDBTable::GetKeyFieldCount() const {
    if (!Handle) NilPointer(10284);
    int32_t count;
    std::memcpy(&count, CurrentKeyState() + kFieldCountOffset, 4);
    return count;
}

void TVDBTable::SetKeyFieldCount(int32_t value) {
    if (!Handle) NilPointer(10285);
    std::memcpy(const_cast<uint8_t*>(CurrentKeyState()) + kFieldCountOffset, &value, 4);
}

// ---- key entry ----

void TVDBTable::KeyBrowseMode() {
    // Key entry still open ends as Post would end it, keeping what was entered.
    if (State() == dsSetKey) PostKeyBuffer(true);
    CheckBrowseMode();
}

void TVDBTable::SetKeyBuffer(TVDBKeyIndex index, bool clear) {
    if (!Handle) NilPointer(10286);
    KeyBrowseMode();
    KeyBuffer = KeyBuffers[index].data();
    KeyBuffers[kiSave] = KeyBuffers[index];
    if (clear) InitKeyBuffer(KeyBuffers[index]);
    KeyBuffer = KeyBuffers[index].data();
    SetState(dsSetKey);
    SetModified(KeyBuffer[Handle->RecordDataSize + kModifiedOffset] != 0);
    DataEvent(deDataSetChange, 0);
}

void TVDBTable::PostKeyBuffer(bool commit) {
    if (!Handle) NilPointer(10288);
    DataEvent(deCheckBrowseMode, 0);
    if (commit) {
        KeyBuffer[Handle->RecordDataSize + kModifiedOffset] = GetModified() ? 1 : 0;
    } else {
        std::memcpy(KeyBuffer, KeyBuffers[kiSave].data(), KeyBuffers[kiSave].size());
    }
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
}

void TVDBTable::Post() {
    if (State() != dsSetKey) return TDataSet::Post();
    PostKeyBuffer(true);
}

void TVDBTable::Cancel() {
    if (State() != dsSetKey) return TDataSet::Cancel();
    PostKeyBuffer(false);
}

void TVDBTable::SetKeyFields(TVDBKeyIndex index, const std::vector<TVariantValue>& values) {
    if (!Handle) NilPointer(10289);
    if (IndexFieldCount == 0) DatabaseError("No index currently active", this);
    KeyEntryScope keyEntry(*this);
    InitKeyBuffer(KeyBuffers[index]);
    KeyBuffer = KeyBuffers[index].data();
    for (size_t i = 0; i < values.size(); ++i) {
        TField& field = GetIndexField(static_cast<int32_t>(i));
        TVDBVariant value;
        value.SetDataAsVariant(values[i]);
        SetFieldValue(value, field.FieldNo - 1, false);
        DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field));
    }
    const int32_t count = static_cast<int32_t>(values.size());
    std::memcpy(KeyState(index) + kFieldCountOffset, &count, 4);
    KeyState(index)[kModifiedOffset] = GetModified() ? 1 : 0;
}

TVDBTable::KeyEntryScope::KeyEntryScope(TVDBTable& table)
    : m_table(table), m_savedState(table.State()), m_savedKey(table.KeyBuffer) {
    m_table.SetState(dsSetKey);
}

TVDBTable::KeyEntryScope::~KeyEntryScope() {
    m_table.SetState(m_savedState);
    m_table.KeyBuffer = m_savedKey;
}

// ---- key searches ----

bool TVDBTable::SearchKey(TVDBSearchCondition condition) {
    Handle->KeyBuffer.assign(KeyBuffers[kiLookup].begin(), KeyBuffers[kiLookup].begin() + Handle->RecordDataSize);
    Handle->KeyFieldCount = KeyFieldCountOf(kiLookup);
    UpdateCursorPos();
    return Handle->FindKey(condition);
}

bool TVDBTable::GotoKey() {
    if (!Handle) NilPointer(10290);
    KeyBrowseMode();
    DoBeforeScroll();
    if (!SearchKey(scEqual)) {
        UpdateCursorPos();
        return false;
    }
    UnderReadLock(*Handle, [this] { ResyncOnCursor(); });
    DoAfterScroll();
    return true;
}

void TVDBTable::GotoNearest() {
    if (!Handle) NilPointer(10291);
    KeyBrowseMode();
    const bool exclusive = KeyState(kiLookup)[kExclusiveOffset] != 0;
    const bool found = SearchKey(exclusive ? scGreater : scGreaterEqual);
    UnderReadLock(*Handle, [this, found] {
        if (found)
            ResyncOnCursor();
        else
            Last();
    });
}

bool TVDBTable::FindKey(const std::vector<TVariantValue>& values) {
    KeyBrowseMode();
    SetKeyFields(kiLookup, values);
    return GotoKey();
}

void TVDBTable::FindNearest(const std::vector<TVariantValue>& values) {
    KeyBrowseMode();
    SetKeyFields(kiLookup, values);
    GotoNearest();
}

// ---- ranges ----

bool TVDBTable::SetCursorRange() {
    if (!Handle) NilPointer(10296);
    // Text left behind a shorter string would make equal keys differ byte for byte.
    for (const TVDBKeyIndex index : {kiRangeStart, kiRangeEnd, kiCurRangeStart, kiCurRangeEnd})
        ClearStringFieldsGarbage(Handle->CursorFieldDefs, KeyBuffers[index].data());
    const auto same = [this](TVDBKeyIndex entered, TVDBKeyIndex applied) {
        return KeyBuffers[entered] == KeyBuffers[applied];
    };
    if (same(kiRangeStart, kiCurRangeStart) && same(kiRangeEnd, kiCurRangeEnd)) return false;
    // A bound never entered leaves that end of the range open.
    const auto key = [this](TVDBKeyIndex index) {
        if (KeyState(index)[kModifiedOffset] == 0) return std::vector<uint8_t>();
        return std::vector<uint8_t>(KeyBuffers[index].begin(), KeyBuffers[index].begin() + Handle->RecordDataSize);
    };
    Handle->ApplyRange(key(kiRangeStart), key(kiRangeEnd), KeyFieldCountOf(kiRangeStart), KeyFieldCountOf(kiRangeEnd),
                       KeyState(kiRangeStart)[kExclusiveOffset] != 0, KeyState(kiRangeEnd)[kExclusiveOffset] != 0);
    KeyBuffers[kiCurRangeStart] = KeyBuffers[kiRangeStart];
    KeyBuffers[kiCurRangeEnd] = KeyBuffers[kiRangeEnd];
    return true;
}

void TVDBTable::ApplyRange() {
    KeyBrowseMode();
    if (SetCursorRange()) UnderReadLock(*Handle, [this] { First(); });
}

void TVDBTable::CancelRange() {
    KeyBrowseMode();
    UpdateCursorPos();
    if (ResetCursorRange()) UnderReadLock(*Handle, [this] { Resync(); });
}

void TVDBTable::SetRange(const std::vector<TVariantValue>& startValues, const std::vector<TVariantValue>& endValues) {
    KeyBrowseMode();
    SetKeyFields(kiRangeStart, startValues);
    SetKeyFields(kiRangeEnd, endValues);
    ApplyRange();
}

int64_t TVDBTable::LastAutoincValue(int32_t fieldNo) {
    if (!Handle) NilPointer(10015);
    return Handle->LastAutoincValue(fieldNo);
}

int64_t TVDBTable::LastAutoincValue(const std::string& fieldName) {
    const TField& field = FieldByName(fieldName);
    for (int32_t i = 0; i < FieldCount(); ++i)
        if (&Fields(i) == &field) return LastAutoincValue(i);
    return 0;
}

// ---- provider support ----

void TVDBTable::PSSetCommandText(const std::string& text) {
    if (!text.empty()) SetTableName(text);
}

bool TVDBTable::AllFieldsPresent(const TIndexDef& index) const {
    for (const std::string& name : SplitNames(index.Fields))
        if (!FindField(name)) return false;
    return true;
}

std::unique_ptr<TIndexDef> TVDBTable::PSGetDefaultOrder() {
    UpdateIndexDefs();
    const TIndexDef* chosen = nullptr;
    try {
        if (!GetIndexName().empty()) {
            for (int32_t i = 0; i < IndexDefs.Count() && !chosen; ++i)
                if (SameName(IndexDefs[i].Name, GetIndexName())) chosen = &IndexDefs[i];
        } else if (!GetIndexFieldNames().empty()) {
            chosen = IndexDefs.FindIndexForFields(GetIndexFieldNames());
        }
        if (chosen && !AllFieldsPresent(*chosen)) chosen = nullptr;
    } catch (const std::exception&) {
        chosen = nullptr;
    }
    for (const TIndexOptions wanted : {TIndexOptions(ixPrimary), TIndexOptions(ixUnique)})
        for (int32_t i = 0; i < IndexDefs.Count() && !chosen; ++i)
            if ((IndexDefs[i].Options & wanted) && AllFieldsPresent(IndexDefs[i])) chosen = &IndexDefs[i];
    return chosen ? std::make_unique<TIndexDef>(*chosen) : nullptr;
}

std::string TVDBTable::PSGetKeyFields() {
    if (!GetTableExists()) return {};
    UpdateIndexDefs();
    for (int32_t i = 0; i < IndexDefs.Count(); ++i)
        if ((IndexDefs[i].Options & ixUnique) && (FieldCount() == 0 || AllFieldsPresent(IndexDefs[i])))
            return IndexDefs[i].Fields;
    std::string names;
    for (int32_t i = 0; i < FieldCount(); ++i) names += (names.empty() ? "" : ";") + Fields(i).FieldName();
    return names;
}

void TVDBTable::AssignParams(const std::vector<TParam>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
        TField& field = params[i].Name.empty() ? GetIndexField(static_cast<int32_t>(i)) : FieldByName(params[i].Name);
        TVDBVariant value;
        value.SetDataAsVariant(params[i].Value);
        SetFieldValue(value, field.FieldNo - 1, false);
        DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field));
    }
}

void TVDBTable::PSSetParams(const std::vector<TParam>& params) {
    if (params.empty()) {
        if (Active()) CancelRange();
        return;
    }
    Open();
    SetRangeStart();
    AssignParams(params);
    SetRangeEnd();
    AssignParams(params);
    ApplyRange();
}

}  // namespace vyn
