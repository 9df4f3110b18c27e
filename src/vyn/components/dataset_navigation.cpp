// Moving the dataset backwards, to its end, to a bookmark and to a record the cursor found.
#include <algorithm>

#include "vyn/components/data_source.h"
#include "vyn/components/dataset.h"

namespace vyn {

void TDataSet::Prior() {
    if (!Active()) return;
    CheckBrowseMode();
    if (bof_) return;
    UpdateCursorPos();
    if (GetRecord(activeBuffer_, gmPrior) != grOK) {
        bof_ = true;
        // The cursor went past the start; the next move starts from the shown record again.
        UpdateCursorPos();
        return;
    }
    eof_ = false;
    CalculateFields(activeBuffer_);
    NotifyRecordChanged();
}

void TDataSet::Last() {
    if (!Active()) return;
    CheckBrowseMode();
    InternalLast();
    eof_ = true;
    hasRecord_ = GetRecord(activeBuffer_, gmPrior) == grOK;
    bof_ = !hasRecord_;
    if (hasRecord_) CalculateFields(activeBuffer_);
    NotifyRecordChanged();
}

void TDataSet::UpdateCursorPos() {
    if (hasRecord_) InternalSetToRecord(activeBuffer_);
}

bool TDataSet::ResyncOnCursor() {
    if (GetRecord(activeBuffer_, gmCurrent) != grOK) {
        First();
        return false;
    }
    hasRecord_ = true;
    eof_ = bof_ = false;
    CalculateFields(activeBuffer_);
    NotifyRecordChanged();
    return true;
}

TBookmark TDataSet::GetBookmark() {
    if (!Active() || !hasRecord_ || BookmarkSize <= 0) return {};
    TBookmark bookmark(static_cast<size_t>(BookmarkSize));
    GetBookmarkData(activeBuffer_, bookmark.data());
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
    dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source), dataSources_.end());
}

void TDataSet::NotifyRecordChanged() {
    for (TDataSource* source : std::vector<TDataSource*>(dataSources_)) source->RecordChanged();
}

void TDataSet::NotifyActiveChanged() {
    for (TDataSource* source : std::vector<TDataSource*>(dataSources_)) source->ActiveChanged();
}

}  // namespace vyn
