// Inserting, editing, posting, cancelling and deleting the shown record, and the browse-mode
// check that ends an edit before a move.
#include "vyn/components/dataset.h"

namespace vyn {

void TDataSet::CheckActive() const {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) {
        if (modified_)
            Post();
        else
            Cancel();
        return;
    }
    if (state_ == dsSetKey) return Post();
    if (state_ != dsBrowse) DatabaseError("Dataset not in browse mode", this);
}

void TDataSet::Insert() { StartInsert(); }

// The record goes where the table's order puts it, so appending differs from inserting only in
// name.
void TDataSet::Append() { StartInsert(); }

void TDataSet::StartInsert() {
    CheckBrowseMode();
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    // A cancel returns to the record the cursor stands on.
    UpdateCursorPos();
    InitRecord(activeBuffer_);
    hasRecord_ = true;
    state_ = dsInsert;
    modified_ = false;
    try {
        InternalInsert();
    } catch (...) {
        state_ = dsBrowse;
        ShowCursorRecord();
        throw;
    }
}

void TDataSet::Edit() {
    if (state_ == dsEdit || state_ == dsInsert) return;
    if (IsEmpty()) return Append();
    CheckBrowseMode();
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    UpdateCursorPos();
    InternalEdit();
    state_ = dsEdit;
    modified_ = false;
}

void TDataSet::Post() {
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
    // A failed post leaves the dataset editing, so that the user can mend the record or cancel.
    InternalPost();
    state_ = dsBrowse;
    modified_ = false;
    ShowCursorRecord();
}

void TDataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    InternalCancel();
    state_ = dsBrowse;
    modified_ = false;
    ShowCursorRecord();
}

void TDataSet::Delete() {
    CheckActive();
    if (state_ == dsInsert) return Cancel();
    // The stored record is what goes; an edit of it is dropped first.
    if (state_ == dsEdit) Cancel();
    if (IsEmpty()) DatabaseError("Cannot perform this operation on an empty dataset", this);
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    UpdateCursorPos();
    InternalDelete();
    // The record after the deleted one is shown, or the one before it at the end.
    if (GetRecord(activeBuffer_, gmNext) == grOK) {
        eof_ = bof_ = false;
        CalculateFields(activeBuffer_);
        return;
    }
    Last();
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    UpdateCursorPos();
    InternalRefresh();
    Resync();
}

void TDataSet::ShowCursorRecord() {
    if (GetRecord(activeBuffer_, gmCurrent) != grOK) return First();
    hasRecord_ = true;
    eof_ = bof_ = false;
    CalculateFields(activeBuffer_);
}

}  // namespace vyn
