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
enum TDataEvent : uint8_t { deFieldChange, deRecordChange, deDataSetChange, dePropertyChange };

// The flag byte kept with each record buffer.
enum TBookmarkFlag : uint8_t { bfCurrent = 0, bfBOF = 1, bfEOF = 2, bfInserted = 3 };

class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* owner = nullptr) : TComponent(owner) {}
    // A subclass closes itself in its own destructor, while its cursor can still be released.
    ~TDataSet() override = default;

    bool Active() const { return state_ != dsInactive; }
    virtual void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return state_; }

    // A persistent field; the dataset makes default fields from its definitions only when it
    // has none.
    TField& AddField(const std::string& name, TFieldType dataType, int32_t size = 0, TFieldKind kind = fkData);
    int32_t FieldCount() const { return static_cast<int32_t>(fields_.size()); }
    TField& Fields(int32_t index) const { return *fields_.at(static_cast<size_t>(index)); }
    TField* FindField(const std::string& name) const;
    // Raises "Field '%s' not found" with the dataset's name.
    TField& FieldByName(const std::string& name) const;
    // Fields that exist only while the dataset is open.
    bool DefaultFields() const { return defaultFields_; }

    void First();
    void Next();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return !Active() || !hasRecord_; }
    virtual int64_t RecordCount() = 0;

    virtual bool GetFieldData(const TField& field, void* buffer) = 0;
    virtual void SetFieldData(TField& field, const void* buffer) = 0;
    virtual void DataEvent(TDataEvent event, intptr_t info);
    // The field definitions, read from the source when they are out of date.
    void UpdateFieldDefs();

    TFieldDefs FieldDefs;
    // Runs in calculating state after every fetched record, to fill the calculated fields.
    std::function<void(TDataSet&)> OnCalcFields;

protected:
    virtual void OpenCursor(bool infoQuery);
    virtual void CloseCursor();
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalInitFieldDefs() = 0;
    virtual bool IsCursorOpen() const = 0;
    virtual TGetResult GetRecord(uint8_t* buffer, TGetMode mode) = 0;
    virtual uint8_t* AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(uint8_t*& buffer) = 0;
    virtual void ClearCalcFields(uint8_t* buffer) = 0;
    virtual void InitFieldDefs() { InternalInitFieldDefs(); }

    void CheckInactive() const;
    // Closed, or open and not editing; pending edits are not kept here, so nothing is posted.
    void CheckBrowseMode() const;
    void SetState(TDataSetState state) { state_ = state; }
    void CreateFields();
    void BindFields(bool binding);
    void DestroyDefaultFields();
    uint8_t* ActiveBuffer() const { return hasRecord_ ? activeBuffer_ : nullptr; }
    uint8_t* CalcBuffer() const { return calcBuffer_; }
    // Sum over the calculated fields of a flag byte and the value.
    int32_t CalcFieldsSize() const { return calcFieldsSize_; }
    // Fetches the record the cursor stands on again into the active buffer.
    void Resync();

    int32_t BookmarkSize = 0;

private:
    void Fetch(TGetMode mode);
    void CalculateFields(uint8_t* buffer);
    void FreeBuffers();

    TDataSetState state_ = dsInactive;
    std::vector<std::unique_ptr<TField>> fields_;
    bool defaultFields_ = false;
    int32_t calcFieldsSize_ = 0;
    uint8_t* activeBuffer_ = nullptr;
    uint8_t* calcBuffer_ = nullptr;
    bool hasRecord_ = false;
    bool eof_ = true;
    bool bof_ = true;
};

}  // namespace vyn
