// Moving the dataset backwards, to its end, to a bookmark and to a record the cursor found.
#include <algorithm>

#include "vyn/components/data_source.h"
#include "vyn/components/dataset.h"

namespace vyn {

void TDataSet::Prior() {
    if (!Active()) return;
    CheckBrowseMode();
    if (m_bof) return;
    UpdateCursorPos();
    if (GetRecord(m_activeBuffer, gmPrior) != grOK) {
        m_bof = true;
        // The cursor went past the start; the next move starts from the shown record again.
        UpdateCursorPos();
        return;
    }
    m_eof = false;
    CalculateFields(m_activeBuffer);
    NotifyRecordChanged();
}

void TDataSet::Last() {
    if (!Active()) return;
    CheckBrowseMode();
    InternalLast();
    m_eof = true;
    m_hasRecord = GetRecord(m_activeBuffer, gmPrior) == grOK;
    m_bof = !m_hasRecord;
    if (m_hasRecord) CalculateFields(m_activeBuffer);
    NotifyRecordChanged();
}

void TDataSet::UpdateCursorPos() {
    if (m_hasRecord) InternalSetToRecord(m_activeBuffer);
}

bool TDataSet::ResyncOnCursor() {
    if (GetRecord(m_activeBuffer, gmCurrent) != grOK) {
        First();
        return false;
    }
    m_hasRecord = true;
    m_eof = m_bof = false;
    CalculateFields(m_activeBuffer);
    NotifyRecordChanged();
    return true;
}

TBookmark TDataSet::GetBookmark() {
    if (!Active() || !m_hasRecord || BookmarkSize <= 0) return {};
    TBookmark bookmark(static_cast<size_t>(BookmarkSize));
    GetBookmarkData(m_activeBuffer, bookmark.data());
    return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    if (bookmark.empty()) return;
    CheckBrowseMode();
    DoBeforeScroll();
    InternalGotoBookmark(bookmark.data());
    ResyncOnCursor();
    DoAfterScroll();
}

void TDataSet::DoBeforeScroll() {
    if (BeforeScroll) BeforeScroll(*this);
}

void TDataSet::DoAfterScroll() {
    if (AfterScroll) AfterScroll(*this);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
    m_dataSources.erase(std::remove(m_dataSources.begin(), m_dataSources.end(), source), m_dataSources.end());
}

void TDataSet::NotifyRecordChanged() {
    for (TDataSource* source : std::vector<TDataSource*>(m_dataSources)) source->RecordChanged();
}

void TDataSet::NotifyActiveChanged() {
    for (TDataSource* source : std::vector<TDataSource*>(m_dataSources)) source->ActiveChanged();
}

}  // namespace vyn
