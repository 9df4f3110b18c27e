// Reading records through the engine cursor: moving, numbering, bookmarks, filters and searching.
#include <algorithm>
#include <cstring>
#include <memory>

#include "vyn/components/vdb_dataset.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/local_session.h"

namespace vyn {

namespace {

[[noreturn]] void NilPointer(int32_t code) { throw EVDBException(code, "Nil pointer occured"); }

// Values handed in by the platform, as the engine's values.
std::vector<std::unique_ptr<TVDBVariant>> EngineValues(const std::vector<TVariantValue>& values) {
    std::vector<std::unique_ptr<TVDBVariant>> engine;
    for (const TVariantValue& value : values) {
        engine.push_back(std::make_unique<TVDBVariant>());
        engine.back()->SetDataAsVariant(value);
    }
    return engine;
}

std::vector<std::string> SplitFieldNames(const std::string& names) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= names.size()) {
        const size_t end = std::min(names.find(';', start), names.size());
        std::string part = names.substr(start, end - start);
        const size_t first = part.find_first_not_of(' ');
        if (first != std::string::npos) parts.push_back(part.substr(first, part.find_last_not_of(' ') - first + 1));
        start = end + 1;
    }
    return parts;
}

// Keeps the cursor's place and current record across a look at other records.
class CursorPlaceGuard {
public:
    explicit CursorPlaceGuard(TVDBLocalCursor& cursor)
        : m_cursor(cursor), m_position(cursor.SavePosition()), m_record(cursor.CurrentRecord) {}
    ~CursorPlaceGuard() {
        m_cursor.RestorePosition(m_position);
        m_cursor.CurrentRecord = m_record;
    }
    CursorPlaceGuard(const CursorPlaceGuard&) = delete;
    CursorPlaceGuard& operator=(const CursorPlaceGuard&) = delete;

private:
    TVDBLocalCursor& m_cursor;
    TVDBCursorPosition m_position;
    std::vector<uint8_t> m_record;
};

TVDBPageItemID RecordIdAt(const uint8_t* slot) {
    TVDBPageItemID id;
    std::memcpy(&id.PageNo, slot, 4);
    std::memcpy(&id.ItemNo, slot + 4, 2);
    return id;
}

}  // namespace

// ---- reading ----

TGetResult TVDBDataSet::GetRecord(uint8_t* buffer, TGetMode mode, bool check) {
    const TGetResult result = GetRecord(buffer, mode);
    if (result == grError && check) throw EVDBException(10026, "Cannot retreive record");
    return result;
}

bool TVDBDataSet::GetCurrentRecord(uint8_t* buffer) {
    if (!Handle || IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent) return false;
    UpdateCursorPos();
    return GetRecord(buffer, gmCurrent) == grOK;
}

void TVDBDataSet::InternalLast() {
    if (!Handle) NilPointer(10045);
    Handle->InternalLast();
}

void TVDBDataSet::InternalSetToRecord(uint8_t* buffer) {
    if (!Handle) NilPointer(10046);
    if (!buffer) NilPointer(10047);
    InternalGotoBookmark(buffer + GetRecordSize());
}

// ---- counting and numbering ----

int64_t TVDBDataSet::GetRecNo() {
    if (!Handle) NilPointer(10043);
    if (State() == dsInsert) return -1;
    const uint8_t* buffer = State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
    if (!buffer) return -1;
    CursorPlaceGuard place(*Handle);
    Handle->IsBOF = Handle->IsEOF = false;
    Handle->RecordId = RecordIdAt(buffer + GetRecordSize());
    return Handle->GetRecNo();
}

void TVDBDataSet::SetRecNo(int64_t number) {
    if (!Handle) NilPointer(10042);
    CheckBrowseMode();
    DoBeforeScroll();
    Handle->SetRecNo(number);
    ResyncOnCursor();
    DoAfterScroll();
}

// ---- bookmarks ----

TBookmarkFlag TVDBDataSet::GetBookmarkFlag(const uint8_t* buffer) const {
    if (!buffer) NilPointer(10059);
    if (!Handle) NilPointer(10060);
    const uint8_t flag = buffer[GetRecordSize() + kRecordIdSize];
    return flag <= bfInserted ? static_cast<TBookmarkFlag>(flag) : bfCurrent;
}

void TVDBDataSet::GetBookmarkData(const uint8_t* buffer, uint8_t* data) {
    if (!buffer) NilPointer(10034);
    if (!data) NilPointer(10035);
    if (!Handle) NilPointer(10036);
    std::memcpy(data, buffer + GetRecordSize(), kRecordIdSize);
}

void TVDBDataSet::InternalGotoBookmark(const uint8_t* bookmark) {
    if (!bookmark) NilPointer(10037);
    if (!Handle) NilPointer(10038);
    Handle->RecordId = RecordIdAt(bookmark);
    Handle->IsBOF = Handle->IsEOF = false;
}

int32_t TVDBDataSet::CompareBookmarks(const TBookmark& first, const TBookmark& second) {
    if (first.empty() && second.empty()) return 0;
    if (second.empty()) return -1;
    if (first.empty()) return 1;
    if (!Handle) NilPointer(10063);
    CursorPlaceGuard place(*Handle);
    std::vector<uint8_t> scratch = ScratchBuffer();
    const auto numberOf = [&](const TBookmark& bookmark) -> int64_t {
        InternalGotoBookmark(bookmark.data());
        if (GetRecord(scratch.data(), gmCurrent) != grOK) return -1;
        return Handle->GetRecNo();
    };
    const int64_t firstNumber = numberOf(first);
    const int64_t secondNumber = numberOf(second);
    if (firstNumber == secondNumber) return 0;
    return firstNumber > secondNumber ? 1 : -1;
}

bool TVDBDataSet::BookmarkValid(const TBookmark& bookmark) {
    if (!Handle || bookmark.empty()) return false;
    CursorPlaceGuard place(*Handle);
    std::vector<uint8_t> scratch = ScratchBuffer();
    InternalGotoBookmark(bookmark.data());
    return GetRecord(scratch.data(), gmCurrent) == grOK;
}

// ---- cursor state ----

bool TVDBDataSet::IsIndexApplied() const {
    if (!Handle) NilPointer(10381);
    return Handle->IsIndexApplied();
}

bool TVDBDataSet::IsRangeApplied() const {
    if (!Handle) NilPointer(10298);
    return Handle->IsRangeApplied();
}

bool TVDBDataSet::IsDistinctApplied() const {
    if (!Handle) NilPointer(10326);
    return Handle->IsDistinctApplied();
}

// ---- filters ----

void TVDBDataSet::ActivateFilters() {
    if (!Handle) NilPointer(10269);
    const TFilterOptions options = GetFilterOptions();
    if (GetFilter().empty())
        Handle->DeactivateFilters();
    else
        Handle->ActivateFilters(GetFilter(), (options & foCaseInsensitive) != 0, (options & foNoPartialCompare) != 0);
    if (IsOnFilterRecordApplied())
        Handle->SetFilterCallback([this](const uint8_t* record) { return FilterRecord(record, *this); });
    else
        Handle->SetFilterCallback(nullptr);
}

void TVDBDataSet::DeactivateFilters() {
    if (!Handle) NilPointer(10270);
    Handle->DeactivateFilters();
    Handle->SetFilterCallback(nullptr);
}

bool TVDBDataSet::InternalFilterRecord(uint8_t* buffer) {
    if (!GetFiltered() || !IsOnFilterRecordApplied()) return true;
    bool accept = true;
    const TDataSetState saved = State();
    uint8_t* savedBuffer = FilterBuffer;
    FilterBuffer = buffer;
    SetState(dsFilter);
    try {
        GetOnFilterRecord()(*this, accept);
    } catch (const std::exception& error) {
        // The handler's failure is the application's to show; the record keeps the answer so far.
        ShowErrorMessage(error.what());
    }
    SetState(saved);
    FilterBuffer = savedBuffer;
    return accept;
}

bool TVDBDataSet::FilterRecord(const uint8_t* record, TVDBDataSet& owner) {
    // The engine hands over the record data and its id; the handler may look at calculated fields
    // as well, so it sees a whole buffer of the dataset's layout.
    std::vector<uint8_t>& buffer = owner.m_filterRecord;
    buffer.assign(static_cast<size_t>(owner.m_allocSize), 0);
    std::memcpy(buffer.data(), record, static_cast<size_t>(owner.GetRecordSize() + kRecordIdSize));
    return owner.InternalFilterRecord(buffer.data());
}

void TVDBDataSet::SetOnFilterRecord(TFilterRecordEvent handler) {
    if (!Active()) return StoreOnFilterRecord(std::move(handler));
    if (!Handle) NilPointer(10275);
    CheckBrowseMode();
    const bool wasAssigned = IsOnFilterRecordApplied();
    StoreOnFilterRecord(std::move(handler));
    if (wasAssigned == IsOnFilterRecordApplied()) return;
    if (GetFiltered()) {
        ActivateFilters();
        First();
    } else {
        DeactivateFilters();
    }
}

void TVDBDataSet::SetFilterData(const std::string& text, TFilterOptions options) {
    if (Active()) {
        CheckBrowseMode();
        if (!Handle) NilPointer(10266);
    }
    StoreFilterText(text);
    StoreFilterOptions(options);
    if (!Active() || !GetFiltered()) return;
    ActivateFilters();
    First();
}

void TVDBDataSet::SetFiltered(bool value) {
    if (!Active()) return StoreFiltered(value);
    CheckBrowseMode();
    if (!Handle) NilPointer(10267);
    if (value != GetFiltered()) {
        // The value is stored first: the filter event asks for it while the cursor reads.
        StoreFiltered(value);
        if (value)
            ActivateFilters();
        else
            DeactivateFilters();
    }
    First();
}

void TVDBDataSet::InternalRefresh() {
    if (Active() && Handle && GetFiltered() && IsOnFilterRecordApplied()) Handle->DisableRecordBitmap();
}

// ---- searching ----

bool TVDBDataSet::FindRecord(bool restart, bool forward) {
    CheckBrowseMode();
    DoBeforeScroll();
    if (!Handle) NilPointer(10268);
    UpdateCursorPos();
    const bool temporaryFilters = !GetFiltered();
    // The filter event asks Filtered; for the search it counts as on.
    if (temporaryFilters) {
        StoreFiltered(true);
        ActivateFilters();
    }
    bool found = false;
    try {
        std::vector<uint8_t> scratch = ScratchBuffer();
        if (restart) {
            if (forward)
                InternalFirst();
            else
                InternalLast();
        }
        found = GetRecord(scratch.data(), forward ? gmNext : gmPrior) == grOK;
    } catch (...) {
        if (temporaryFilters) {
            StoreFiltered(false);
            DeactivateFilters();
        }
        throw;
    }
    if (temporaryFilters) {
        StoreFiltered(false);
        DeactivateFilters();
    }
    if (found) {
        ResyncOnCursor();
        DoAfterScroll();
    } else {
        UpdateCursorPos();
    }
    return found;
}

bool TVDBDataSet::LocateRecord(const std::string& fieldNames, const std::vector<TVariantValue>& values,
                               TLocateOptions options) {
    if (!Active() || !Handle) throw EVDBException(10271, "Cannot perform LOCATE on a closed dataset");
    CheckBrowseMode();
    UpdateCursorPos();
    const auto engineValues = EngineValues(values);
    std::vector<const TVDBVariant*> pointers;
    for (const auto& value : engineValues) pointers.push_back(value.get());
    return Handle->Locate(fieldNames, pointers, (options & loCaseInsensitive) != 0, (options & loPartialKey) != 0);
}

bool TVDBDataSet::Locate(const std::string& fieldNames, const std::vector<TVariantValue>& values,
                         TLocateOptions options) {
    DoBeforeScroll();
    if (!LocateRecord(fieldNames, values, options)) return false;
    ResyncOnCursor();
    DoAfterScroll();
    return true;
}

std::vector<TVariantValue> TVDBDataSet::Lookup(const std::string& fieldNames, const std::vector<TVariantValue>& values,
                                               const std::string& resultFieldNames) {
    std::vector<TVariantValue> result;
    if (!LocateRecord(fieldNames, values, 0)) {
        UpdateCursorPos();
        return result;
    }
    std::vector<uint8_t> found = ScratchBuffer();
    GetRecord(found.data(), gmCurrent, true);
    UpdateCursorPos();
    const TDataSetState saved = State();
    FilterBuffer = found.data();
    SetState(dsFilter);
    try {
        for (const std::string& name : SplitFieldNames(resultFieldNames)) {
            const TField& field = FieldByName(name);
            TVDBVariant value;
            if (field.IsDataField()) GetFieldValue(value, field.FieldNo - 1, false);
            TVariantValue null;
            null.Type = static_cast<uint16_t>(TVariantValue::Kind::Null);
            result.push_back(value.GetIsNull() ? null : value.GetDataAsVariant());
        }
    } catch (...) {
        SetState(saved);
        FilterBuffer = nullptr;
        throw;
    }
    SetState(saved);
    FilterBuffer = nullptr;
    return result;
}

// ---- projection ----

void TVDBDataSet::ApplyProjection(const std::vector<std::string>& fieldNames, const std::vector<std::string>& aliases) {
    if (!Handle) NilPointer(10320);
    TVDBLocalCursor* cursor = Handle;
    // A name the table lacks stops the narrowing half-way; the fields shown stay the cursor's.
    TVDBFieldDefs before;
    before.Assign(cursor->CursorFieldDefs);
    try {
        cursor->ApplyProjection(fieldNames, aliases);
    } catch (...) {
        cursor->CursorFieldDefs.Clear();
        cursor->CursorFieldDefs.Assign(before);
        throw;
    }
    // The database stays open between the close and the reopening, so that the cursor keeps its
    // table; while it is held as a cursor from outside the close does not free it.
    SetDBFlag(kProjectionDBFlag, true);
    std::unique_ptr<TVDBLocalCursor> kept = std::move(m_ownHandle);
    try {
        ExternalCursor = cursor;
        Close();
        Handle = ExternalCursor = cursor;
        cursor->InternalFirst();
        Open();
    } catch (...) {
        Close();
        kept.reset();
        SetDBFlag(kProjectionDBFlag, false);
        Open();
        throw;
    }
    m_ownHandle = std::move(kept);
    ExternalCursor = nullptr;
    cursor->Session = GetDBHandle();
    SetDBFlag(kProjectionDBFlag, false);
}

}  // namespace vyn
