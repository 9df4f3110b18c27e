// Inserting, editing, posting, cancelling and deleting the shown record, and the browse-mode
// check that ends an edit before a move.
#include "vyn/components/dataset.h"

namespace vyn {

void TDataSet::CheckActive() const {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (m_state == dsEdit || m_state == dsInsert) {
        if (m_modified)
            Post();
        else
            Cancel();
        return;
    }
    if (m_state == dsSetKey) return Post();
    if (m_state != dsBrowse) DatabaseError("Dataset not in browse mode", this);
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
    InitRecord(m_activeBuffer);
    m_hasRecord = true;
    m_state = dsInsert;
    m_modified = false;
    try {
        InternalInsert();
    } catch (...) {
        m_state = dsBrowse;
        ShowCursorRecord();
        throw;
    }
}

void TDataSet::Edit() {
    if (m_state == dsEdit || m_state == dsInsert) return;
    if (IsEmpty()) return Append();
    CheckBrowseMode();
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    UpdateCursorPos();
    InternalEdit();
    m_state = dsEdit;
    m_modified = false;
}

void TDataSet::Post() {
    if (m_state != dsEdit && m_state != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
    // A failed post leaves the dataset editing, so that the user can mend the record or cancel.
    InternalPost();
    m_state = dsBrowse;
    m_modified = false;
    ShowCursorRecord();
}

void TDataSet::Cancel() {
    if (m_state != dsEdit && m_state != dsInsert) return;
    InternalCancel();
    m_state = dsBrowse;
    m_modified = false;
    ShowCursorRecord();
}

void TDataSet::Delete() {
    CheckActive();
    if (m_state == dsInsert) return Cancel();
    // The stored record is what goes; an edit of it is dropped first.
    if (m_state == dsEdit) Cancel();
    if (IsEmpty()) DatabaseError("Cannot perform this operation on an empty dataset", this);
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    UpdateCursorPos();
    InternalDelete();
    // The record after the deleted one is shown, or the one before it at the end.
    if (GetRecord(m_activeBuffer, gmNext) == grOK) {
        m_eof = m_bof = false;
        CalculateFields(m_activeBuffer);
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
    if (GetRecord(m_activeBuffer, gmCurrent) != grOK) return First();
    m_hasRecord = true;
    m_eof = m_bof = false;
    CalculateFields(m_activeBuffer);
}

}  // namespace vyn
