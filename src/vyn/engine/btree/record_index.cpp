#include "vyn/engine/btree/record_index.h"

#include <array>
#include <cstring>

#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_cache.h"
#include "vyn/engine/records/base_session.h"

namespace vyn {
namespace {

constexpr TVDBStepCodes kRecordIndexSteps{20069, 20070, 20069, 20071};

TVDBPageItemID DecodeId(const uint8_t* bytes) {
    TVDBPageItemID id;
    std::memcpy(&id.PageNo, bytes, 4);
    std::memcpy(&id.ItemNo, bytes + 4, 2);
    return id;
}

std::array<uint8_t, 6> EncodeId(const TVDBPageItemID& id) {
    std::array<uint8_t, 6> bytes;
    std::memcpy(bytes.data(), &id.PageNo, 4);
    std::memcpy(bytes.data() + 4, &id.ItemNo, 2);
    return bytes;
}

}  // namespace

TVDBBTreeRecordIndex::TVDBBTreeRecordIndex(TVDBPageManager& pages, TVDBDiskRecordManager& records,
                                           const TVDBBaseFieldManager& fields)
    : pages_(pages), records_(records), fields_(fields), tree_(pages, keyRef_) {}

void TVDBBTreeRecordIndex::OpenIndex(TVDBIndexDef& indexDef) {
    indexDef_ = &indexDef;
    keyRef_.Assign(indexDef, &fields_, this);
    keyRef_.ReferenceSize = 6;
    tree_.RootPageNo = indexDef.RootPageNo;
}

void TVDBBTreeRecordIndex::CreateIndex(int session, TVDBIndexDef& indexDef) {
    OpenIndex(indexDef);
    indexDef.RootPageNo = tree_.CreateRoot(session);
}

void TVDBBTreeRecordIndex::RequireRoot(int32_t code) const {
    if (tree_.RootPageNo == -1) throw EVDBException(code, "Invalid page number");
}

void TVDBBTreeRecordIndex::DropIndex(int session) {
    RequireRoot(20119);
    tree_.FreeAllPages(session, false);
    tree_.RootPageNo = indexDef_->RootPageNo = -1;
}

void TVDBBTreeRecordIndex::EmptyIndex(int session) {
    RequireRoot(20120);
    tree_.FreeAllPages(session, true);
    TVDBBTree::PagePtr root = tree_.GetIndexPage(session, tree_.RootPageNo);
    root->InitAsRoot();
    root->MarkDirty();
}

bool TVDBBTreeRecordIndex::ReadRecord(const uint8_t* recordId, uint8_t* memoryRecord, TVDBBaseSession*) {
    TVDBNavigationInfo info;
    info.RecordId = DecodeId(recordId);
    info.RecordBuffer = memoryRecord;
    info.GetRecordMode = grmCurrent;
    records_.GetRecordBuffer(session_, info);
    return info.GetRecordResult == grrOK;
}

std::vector<uint8_t> TVDBBTreeRecordIndex::ShortKey(const uint8_t* record) {
    std::vector<uint8_t> key(static_cast<size_t>(keyRef_.ShortKeySize));
    keyRef_.MakeShortKeyFromRecordBuffer(record, key.data());
    return key;
}

bool TVDBBTreeRecordIndex::GetFirstPosition(int session, TVDBKeyPath& path) {
    RequireRoot(20121);
    session_ = session;
    return tree_.GetFirstPosition(session, path);
}

bool TVDBBTreeRecordIndex::GetLastPosition(int session, TVDBKeyPath& path) {
    RequireRoot(20122);
    session_ = session;
    return tree_.GetLastPosition(session, path);
}

bool TVDBBTreeRecordIndex::GetNextPosition(int session, TVDBKeyPath& path) {
    return tree_.GetNextPosition(session, path, kRecordIndexSteps);
}

bool TVDBBTreeRecordIndex::GetPriorPosition(int session, TVDBKeyPath& path) {
    return tree_.GetPriorPosition(session, path, kRecordIndexSteps);
}

TVDBPageItemID TVDBBTreeRecordIndex::GetRecordID(int session, const TVDBKeyPath& path) {
    if (path.Count() == 0) throw EVDBException(20068, "Index error: invalid position");
    uint8_t id[6];
    tree_.ReadEntry(session, path, nullptr, id);
    return DecodeId(id);
}

bool TVDBBTreeRecordIndex::GetIndexPosition(int session, const TVDBPageItemID& id, const uint8_t* record,
                                            TVDBKeyPath& path) {
    RequireRoot(20124);
    session_ = session;
    const auto key = ShortKey(record);
    return tree_.FindEntry(session, key.data(), EncodeId(id).data(), path);
}

void TVDBBTreeRecordIndex::GetRecordBuffer(int session, TVDBNavigationInfo& info, TVDBIndexPositionCache* cache,
                                           int32_t changeCounter) {
    if (info.GetRecordMode == grmCurrent) throw EVDBException(20053, "Invalid get record mode for index: grmCurrent");
    RequireRoot(20123);
    TVDBKeyPath path;
    bool located, stepped = true;
    if (info.IsBOF) {
        located = GetFirstPosition(session, path);
    } else if (info.IsEOF) {
        located = GetLastPosition(session, path);
    } else {
        if (cache && cache->IndexId == indexDef_->ObjectId && cache->RecordId == info.RecordId &&
            cache->ChangeCounter == changeCounter) {
            path = cache->Path;
            located = true;
        } else {
            located = GetIndexPosition(session, info.RecordId, info.RecordBuffer, path);
        }
        if (located)
            stepped = info.GetRecordMode == grmNext ? GetNextPosition(session, path) : GetPriorPosition(session, path);
    }
    if (!located) {
        info.GetRecordResult = grrError;
        return;
    }
    if (!stepped) {
        const bool forward = info.GetRecordMode == grmNext;
        info.GetRecordResult = forward ? grrEOF : grrBOF;
        info.IsEOF = forward;
        info.IsBOF = !forward;
        return;
    }
    info.RecordId = GetRecordID(session, path);
    const TVDBGetRecordMode mode = info.GetRecordMode;
    info.GetRecordMode = grmCurrent;
    info.IsBOF = info.IsEOF = false;
    records_.GetRecordBuffer(session, info);
    info.GetRecordMode = mode;
    if (info.GetRecordResult == grrOK && cache) *cache = {indexDef_->ObjectId, info.RecordId, changeCounter, path};
}

int64_t TVDBBTreeRecordIndex::GetRecNoByRecordID(int session, const TVDBPageItemID& id, const uint8_t* record) {
    TVDBKeyPath path;
    if (!GetIndexPosition(session, id, record, path)) return -1;
    int64_t recNo = path.Last().EntryNo + 1;
    TVDBLeafWalkGuard guard(pages_);
    for (int32_t left = tree_.GetIndexPage(session, path.Last().PageNo)->LeftPageNo(); left != -1;) {
        TVDBBTree::PagePtr leaf = tree_.GetIndexPage(session, left);
        TVDBKeyPath step;
        step.AddItem(left, 0, leaf->EntryCount());
        guard.Step(step);
        recNo += leaf->EntryCount();
        left = leaf->LeftPageNo();
    }
    return recNo;
}

TVDBPageItemID TVDBBTreeRecordIndex::GetRecordIDByRecNo(int session, int64_t recNo) {
    TVDBKeyPath path;
    if (!GetFirstPosition(session, path)) throw EVDBException(20074, "Cannot retreive record from empty index");
    TVDBLeafWalkGuard guard(pages_);
    int64_t passed = 0;
    int32_t pageNo = path.Last().PageNo;
    while (pageNo != -1) {
        TVDBKeyPath step;
        step.AddItem(pageNo, 0, 0);
        guard.Step(step);
        TVDBBTree::PagePtr leaf = tree_.GetIndexPage(session, pageNo);
        if (passed + leaf->EntryCount() >= recNo && recNo > passed) {
            TVDBKeyPath at;
            at.AddItem(pageNo, static_cast<int32_t>(recNo - passed - 1), leaf->EntryCount());
            return GetRecordID(session, at);
        }
        passed += leaf->EntryCount();
        pageNo = leaf->RightPageNo();
    }
    throw EVDBException(20075, "Cannot set RecNo greater than RecordCount");
}

int TVDBBTreeRecordIndex::CompareRecordPositionsInIndex(const TVDBKeyPath* a, const TVDBKeyPath* b) const {
    if (!a) throw EVDBException(10384, "Nil pointer occured");
    if (!b) throw EVDBException(10385, "Nil pointer occured");
    return a->Compare(*b);
}

int32_t TVDBBTreeRecordIndex::GetMaxEntriesPerPage() const {
    return pages_.PageDataSize() / (keyRef_.ShortKeySize + 4);
}

bool TVDBBTreeRecordIndex::CanInsertRecord(int session, const uint8_t* record) {
    RequireRoot(20126);
    if (!indexDef_->Unique && !indexDef_->Primary) return true;
    session_ = session;
    const auto key = ShortKey(record);
    TVDBKeyPath path;
    return !tree_.FindByCondition(session, true, key.data(), scEqual, path);
}

void TVDBBTreeRecordIndex::InsertRecord(int session, const uint8_t* record, const TVDBPageItemID& id) {
    RequireRoot(20127);
    session_ = session;
    const auto key = ShortKey(record);
    tree_.InsertLeafEntry(session, key.data(), EncodeId(id).data());
}

void TVDBBTreeRecordIndex::DeleteRecord(int session, const uint8_t* record, const TVDBPageItemID& id) {
    session_ = session;
    const auto key = ShortKey(record);
    if (!tree_.DeleteLeafEntry(session, key.data(), EncodeId(id).data()))
        throw EVDBException(20027, "Index error: cannot delete entry. Entry not found");
}

void TVDBBTreeRecordIndex::UpdateRecord(int session, const uint8_t* oldRecord, const uint8_t* newRecord,
                                        const TVDBPageItemID& id) {
    std::vector<uint8_t> oldKey(static_cast<size_t>(keyRef_.FullKeySize)), newKey(oldKey.size());
    keyRef_.MakeFullKeyFromRecordBuffer(oldRecord, oldKey.data());
    keyRef_.MakeFullKeyFromRecordBuffer(newRecord, newKey.data());
    if (keyRef_.CompareFullKeys(oldKey.data(), newKey.data()) == 0) return;
    session_ = session;
    const auto shortOld = ShortKey(oldRecord);
    if (!tree_.DeleteLeafEntry(session, shortOld.data(), EncodeId(id).data()))
        throw EVDBException(20250, "Index error: cannot delete entry. Entry not found");
    InsertRecord(session, newRecord, id);
}

}  // namespace vyn
