// The record-level dataset the table component builds on: its state, its field objects, the
// open and close sequence and a walk over the records through one active record buffer. What
// the rows are and where they come from is the subclass's: it opens and closes its cursor,
// fetches records into buffers and reads and writes field values in them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyn/components/component.h"
#include "vyn/components/dataset_definitions.h"
#include "vyn/components/dataset_field.h"
#include "vyn/engine/streams.h"

namespace vyn {

enum TDataSetState : uint8_t {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening,
};

enum TGetMode : uint8_t { gmCurrent, gmNext, gmPrior };
enum TGetResult : uint8_t { grOK, grBOF, grEOF, grError };
enum TDataEvent : uint8_t { deFieldChange, deRecordChange, deDataSetChange, dePropertyChange, deCheckBrowseMode };

// How a BLOB field's stream is opened.
enum TBlobStreamMode : uint8_t { bmRead, bmWrite, bmReadWrite };

// The flag byte kept with each record buffer.
enum TBookmarkFlag : uint8_t { bfCurrent = 0, bfBOF = 1, bfEOF = 2, bfInserted = 3 };

// A record's bookmark: the bytes the dataset keeps for it in its record buffers.
using TBookmark = std::vector<uint8_t>;

// Bits of the filter options and of the locate options.
enum TFilterOption : uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = uint8_t;
enum TLocateOption : uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = uint8_t;

class TDataSet;
class TDataSource;
// Sets accept to false to hide the record the dataset shows to the handler.
using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;
using TDataSetNotifyEvent = std::function<void(TDataSet&)>;

class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* owner = nullptr) : TComponent(owner) {}
    // A subclass closes itself in its own destructor, while its cursor can still be released.
    ~TDataSet() override = default;

    bool Active() const { return m_state != dsInactive; }
    virtual void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return m_state; }

    // A persistent field; the dataset makes default fields from its definitions only when it
    // has none.
    TField& AddField(const std::string& name, TFieldType dataType, int32_t size = 0, TFieldKind kind = fkData);
    int32_t FieldCount() const { return static_cast<int32_t>(m_fields.size()); }
    TField& Fields(int32_t index) const { return *m_fields.at(static_cast<size_t>(index)); }
    TField* FindField(const std::string& name) const;
    // Raises "Field '%s' not found" with the dataset's name.
    TField& FieldByName(const std::string& name) const;

    void First();
    void Next();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return !Active() || !m_hasRecord; }
    virtual int64_t RecordCount() = 0;

    virtual bool GetFieldData(const TField& field, void* buffer) = 0;
    virtual void SetFieldData(TField& field, const void* buffer) = 0;
    virtual void DataEvent(TDataEvent event, intptr_t info);
    // The field definitions, read from the source when they are out of date.
    void UpdateFieldDefs();

    TFieldDefs FieldDefs;
    // Runs in calculating state after every fetched record, to fill the calculated fields.
    std::function<void(TDataSet&)> OnCalcFields;

    // Moving (dataset_navigation.cpp). Prior and Last leave the cursor on the shown record.
    void Prior();
    void Last();
    // The bookmark of the shown record; empty when there is none.
    TBookmark GetBookmark();
    void GotoBookmark(const TBookmark& bookmark);
    virtual int32_t CompareBookmarks(const TBookmark& first, const TBookmark& second) = 0;
    virtual bool BookmarkValid(const TBookmark& bookmark) = 0;
    // Searches with the filter also while Filtered is off.
    bool FindFirst() { return FindRecord(true, true); }
    bool FindNext() { return FindRecord(false, true); }
    bool FindPrior() { return FindRecord(false, false); }
    bool FindLast() { return FindRecord(true, false); }
    virtual bool FindRecord(bool restart, bool forward) = 0;
    bool GetModified() const { return m_modified; }

    const std::string& GetFilter() const { return m_filterText; }
    virtual void SetFilterText(const std::string& text) { m_filterText = text; }
    TFilterOptions GetFilterOptions() const { return m_filterOptions; }
    virtual void SetFilterOptions(TFilterOptions options) { m_filterOptions = options; }
    bool GetFiltered() const { return m_filtered; }
    virtual void SetFiltered(bool value) { m_filtered = value; }
    const TFilterRecordEvent& GetOnFilterRecord() const { return m_onFilterRecord; }
    virtual void SetOnFilterRecord(TFilterRecordEvent handler) { m_onFilterRecord = std::move(handler); }

    TDataSetNotifyEvent BeforeScroll;
    TDataSetNotifyEvent AfterScroll;

    // Data sources pass the dataset's moves and its opening and closing on to their links.
    void AddDataSource(TDataSource* source) { m_dataSources.push_back(source); }
    void RemoveDataSource(TDataSource* source);

    // Editing (dataset_editing.cpp). Insert and Append start a new record, Edit changes the shown
    // one; Post stores the change and Cancel drops it; Delete removes the shown record. A move or
    // search first posts a modified record and cancels an unmodified one.
    void Insert();
    void Append();
    void Edit();
    // The table component also ends its key entry with them.
    virtual void Post();
    virtual void Cancel();
    void Delete();
    // Reads the shown record again; with a filter event in force the event is asked again.
    void Refresh();
    // Open and not read-only.
    virtual bool GetCanModify() const { return Active(); }
    // A stream over the BLOB field's value in the shown record; it keeps the field open until it
    // is destroyed.
    virtual std::unique_ptr<TVDBStream> CreateBlobStream(TField& field, TBlobStreamMode mode) = 0;

protected:
    virtual void OpenCursor(bool infoQuery);
    virtual void CloseCursor();
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    // Brings the cursor to the record held in the buffer.
    virtual void InternalSetToRecord(uint8_t* buffer) = 0;
    virtual void GetBookmarkData(const uint8_t* buffer, uint8_t* data) = 0;
    virtual void InternalGotoBookmark(const uint8_t* bookmark) = 0;
    virtual void InternalInitFieldDefs() = 0;
    virtual void InternalInsert() = 0;
    virtual void InternalEdit() = 0;
    virtual void InternalPost() = 0;
    virtual void InternalCancel() = 0;
    virtual void InternalDelete() = 0;
    // A new record buffer: every field null, then the defaults; marked inserted.
    virtual void InitRecord(uint8_t* buffer) = 0;
    virtual void InternalRefresh() {}
    virtual bool IsCursorOpen() const = 0;
    virtual TGetResult GetRecord(uint8_t* buffer, TGetMode mode) = 0;
    virtual uint8_t* AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(uint8_t*& buffer) = 0;
    virtual void ClearCalcFields(uint8_t* buffer) = 0;
    virtual void InitFieldDefs() { InternalInitFieldDefs(); }

    void CheckInactive() const;
    // Open; an edit or insert in progress is posted when modified, else cancelled.
    void CheckBrowseMode();
    void CheckActive() const;
    void SetState(TDataSetState state) { m_state = state; }
    void CreateFields();
    void BindFields(bool binding);
    void DestroyDefaultFields();
    uint8_t* ActiveBuffer() const { return m_hasRecord ? m_activeBuffer : nullptr; }
    uint8_t* CalcBuffer() const { return m_calcBuffer; }
    // Sum over the calculated fields of a flag byte and the value.
    int32_t CalcFieldsSize() const { return m_calcFieldsSize; }
    // Fetches the record the cursor stands on again into the active buffer.
    void Resync();
    // Shows the record the cursor stands on (found by a search or a bookmark); false, with the
    // dataset at its first record, when it cannot be read.
    bool ResyncOnCursor();
    // Brings the cursor to the shown record, so that a move starts from there.
    void UpdateCursorPos();
    void DoBeforeScroll();
    void DoAfterScroll();
    // Tells the data sources that the current record moved or changed, or that the dataset opened
    // or closed.
    void NotifyRecordChanged();
    void NotifyActiveChanged();
    void SetModified(bool value) { m_modified = value; }
    void StoreFilterText(const std::string& text) { m_filterText = text; }
    void StoreFilterOptions(TFilterOptions options) { m_filterOptions = options; }
    void StoreFiltered(bool value) { m_filtered = value; }
    void StoreOnFilterRecord(TFilterRecordEvent handler) { m_onFilterRecord = std::move(handler); }

    int32_t BookmarkSize = 0;

private:
    void Fetch(TGetMode mode);
    void StartInsert();
    // Shows the record the cursor stands on after an edit ended; the first record when there is
    // none.
    void ShowCursorRecord();
    void CalculateFields(uint8_t* buffer);
    void FreeBuffers();

    TDataSetState m_state = dsInactive;
    std::vector<std::unique_ptr<TField>> m_fields;
    bool m_defaultFields = false;
    int32_t m_calcFieldsSize = 0;
    uint8_t* m_activeBuffer = nullptr;
    uint8_t* m_calcBuffer = nullptr;
    bool m_hasRecord = false;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    std::string m_filterText;
    TFilterOptions m_filterOptions = 0;
    bool m_filtered = false;
    TFilterRecordEvent m_onFilterRecord;
    std::vector<TDataSource*> m_dataSources;
};

}  // namespace vyn
