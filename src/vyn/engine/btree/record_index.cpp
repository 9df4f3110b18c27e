#include "vyn/engine/btree/record_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_cache.h"
#include "vyn/engine/records/base_session.h"
#include "vyn/engine/records/field_manager.h"
#include "vyn/engine/tables/record_bitmap.h"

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

// Puts back the compare part count and the partial lengths that a search by condition changes,
// also when it raises.
class TVDBBTreeRecordIndex::CompareScope {
public:
    explicit CompareScope(TVDBRecordKeyRef& keyRef)
        : m_keyRef(keyRef), m_partCount(keyRef.ComparePartCount), m_partial(keyRef.PartialLengths) {}
    ~CompareScope() {
        m_keyRef.ComparePartCount = m_partCount;
        m_keyRef.PartialLengths = m_partial;
    }
    CompareScope(const CompareScope&) = delete;
    CompareScope& operator=(const CompareScope&) = delete;

private:
    TVDBRecordKeyRef& m_keyRef;
    int32_t m_partCount;
    std::vector<int32_t> m_partial;
};

TVDBBTreeRecordIndex::TVDBBTreeRecordIndex(TVDBPageManager& pages, TVDBDiskRecordManager& records,
                                           const TVDBBaseFieldManager& fields)
    : m_pages(pages), m_records(records), m_fields(fields), m_tree(pages, m_keyRef) {}

void TVDBBTreeRecordIndex::OpenIndex(TVDBIndexDef& indexDef) {
    m_indexDef = &indexDef;
    m_keyRef.Assign(indexDef, &m_fields, this);
    m_keyRef.ReferenceSize = 6;
    m_tree.RootPageNo = indexDef.RootPageNo;
}

void TVDBBTreeRecordIndex::CreateIndex(int session, TVDBIndexDef& indexDef, bool fill) {
    OpenIndex(indexDef);
    indexDef.RootPageNo = m_tree.CreateRoot(session);
    if (fill) Fill(session);
}

void TVDBBTreeRecordIndex::Fill(int session) {
    std::vector<uint8_t> row(static_cast<size_t>(m_fields.FieldDefs().GetMemoryRecordBufferSize()));
    TVDBNavigationInfo info;
    info.RecordBuffer = row.data();
    info.IsBOF = true;
    info.GetRecordMode = grmNext;
    for (m_records.GetRecordBuffer(session, info); info.GetRecordResult == grrOK;
         m_records.GetRecordBuffer(session, info))
        InsertRecord(session, row.data(), info.RecordId);
}

int32_t TVDBBTreeRecordIndex::ObjectId() const { return m_indexDef ? m_indexDef->ObjectId : -1; }

void TVDBBTreeRecordIndex::RequireRoot(int32_t code) const {
    if (m_tree.RootPageNo == -1) throw EVDBException(code, "Invalid page number");
}

void TVDBBTreeRecordIndex::DropIndex(int session) {
    RequireRoot(20119);
    m_tree.FreeAllPages(session, false);
    m_tree.RootPageNo = m_indexDef->RootPageNo = -1;
}

void TVDBBTreeRecordIndex::EmptyIndex(int session) {
    RequireRoot(20120);
    m_tree.FreeAllPages(session, true);
    TVDBBTree::PagePtr root = m_tree.GetIndexPage(session, m_tree.RootPageNo);
    root->InitAsRoot();
    root->MarkDirty();
}

void TVDBBTreeRecordIndex::RebuildTemporaryIndex(int session) {
    TVDBIndexDef& def = *m_indexDef;
    DropIndex(session);
    CreateIndex(session, def, true);
}

bool TVDBBTreeRecordIndex::ReadRecord(const uint8_t* recordId, uint8_t* memoryRecord, TVDBBaseSession*) {
    TVDBNavigationInfo info;
    info.RecordId = DecodeId(recordId);
    info.RecordBuffer = memoryRecord;
    info.GetRecordMode = grmCurrent;
    m_records.GetRecordBuffer(m_session, info);
    return info.GetRecordResult == grrOK;
}

std::vector<uint8_t> TVDBBTreeRecordIndex::ShortKey(const uint8_t* record) {
    std::vector<uint8_t> key(static_cast<size_t>(m_keyRef.ShortKeySize));
    m_keyRef.MakeShortKeyFromRecordBuffer(record, key.data());
    return key;
}

bool TVDBBTreeRecordIndex::GetFirstPosition(int session, TVDBKeyPath& path) {
    RequireRoot(20121);
    m_session = session;
    return m_tree.GetFirstPosition(session, path);
}

bool TVDBBTreeRecordIndex::GetLastPosition(int session, TVDBKeyPath& path) {
    RequireRoot(20122);
    m_session = session;
    return m_tree.GetLastPosition(session, path);
}

bool TVDBBTreeRecordIndex::GetNextPosition(int session, TVDBKeyPath& path) {
    return m_tree.GetNextPosition(session, path, kRecordIndexSteps);
}

bool TVDBBTreeRecordIndex::GetPriorPosition(int session, TVDBKeyPath& path) {
    return m_tree.GetPriorPosition(session, path, kRecordIndexSteps);
}

bool TVDBBTreeRecordIndex::GetPosition(int session, bool fromEnd, bool forward, TVDBKeyPath& path) {
    if (fromEnd) return forward ? GetFirstPosition(session, path) : GetLastPosition(session, path);
    return forward ? GetNextPosition(session, path) : GetPriorPosition(session, path);
}

void TVDBBTreeRecordIndex::GetRecordIDByIndexPosition(int session, const TVDBKeyPath& path, TVDBPageItemID& id) {
    uint8_t ref[6];
    m_tree.ReadReferenceByEntryNumbers(session, path, ref);
    id = DecodeId(ref);
}

TVDBPageItemID TVDBBTreeRecordIndex::GetRecordID(int session, const TVDBKeyPath& path) {
    if (path.Count() == 0) throw EVDBException(20068, "Index error: invalid position");
    uint8_t id[6];
    m_tree.ReadEntry(session, path, nullptr, id);
    return DecodeId(id);
}

int TVDBBTreeRecordIndex::GetLeafRecordIDs(int session, const TVDBKeyPath& path, int maxCount, TVDBPageItemID* ids) {
    if (path.Count() == 0) return 0;
    const int onLeaf = std::min(maxCount, path.Last().EntryCount - path.Last().EntryNo);
    if (onLeaf <= 0) return 0;
    std::vector<uint8_t> refs(static_cast<size_t>(onLeaf) * m_keyRef.ReferenceSize);
    const int count = m_tree.ReadLeafReferences(session, path, onLeaf, refs.data());
    for (int i = 0; i < count; ++i) ids[i] = DecodeId(refs.data() + static_cast<size_t>(i) * m_keyRef.ReferenceSize);
    return count;
}

bool TVDBBTreeRecordIndex::GetIndexPosition(int session, const TVDBPageItemID& id, const uint8_t* record,
                                            TVDBKeyPath& path) {
    RequireRoot(20124);
    m_session = session;
    const auto key = ShortKey(record);
    return m_tree.FindEntry(session, key.data(), EncodeId(id).data(), path);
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
        if (cache && cache->IndexId == m_indexDef->ObjectId && cache->RecordId == info.RecordId &&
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
    if (!stepped) return NoFurtherEntry(info);
    Deliver(session, path, info, cache, changeCounter);
}

void TVDBBTreeRecordIndex::NoFurtherEntry(TVDBNavigationInfo& info) {
    const bool forward = info.GetRecordMode == grmNext;
    info.GetRecordResult = forward ? grrEOF : grrBOF;
    info.IsEOF = forward;
    info.IsBOF = !forward;
}

void TVDBBTreeRecordIndex::Deliver(int session, const TVDBKeyPath& path, TVDBNavigationInfo& info,
                                   TVDBIndexPositionCache* cache, int32_t changeCounter) {
    info.RecordId = GetRecordID(session, path);
    const TVDBGetRecordMode mode = info.GetRecordMode;
    info.GetRecordMode = grmCurrent;
    info.IsBOF = info.IsEOF = false;
    m_records.GetRecordBuffer(session, info);
    info.GetRecordMode = mode;
    if (info.GetRecordResult == grrOK && cache) *cache = {m_indexDef->ObjectId, info.RecordId, changeCounter, path};
}

void TVDBBTreeRecordIndex::GetClosestRecordBuffer(int session, TVDBNavigationInfo& info, TVDBIndexPositionCache* cache,
                                                  int32_t changeCounter) {
    RequireRoot(20293);
    m_session = session;
    const bool forward = info.GetRecordMode == grmNext;
    const auto key = ShortKey(info.RecordBuffer);
    TVDBKeyPath path;
    if (m_tree.FindByCondition(session, forward, key.data(), forward ? scGreater : scLower, path))
        Deliver(session, path, info, cache, changeCounter);
    else
        NoFurtherEntry(info);
}

int64_t TVDBBTreeRecordIndex::GetRecNoByRecordID(int session, const TVDBPageItemID& id, const uint8_t* record) {
    TVDBKeyPath path;
    if (!GetIndexPosition(session, id, record, path)) return -1;
    int64_t recNo = path.Last().EntryNo + 1;
    TVDBLeafWalkGuard guard(m_pages);
    for (int32_t left = m_tree.GetIndexPage(session, path.Last().PageNo)->LeftPageNo(); left != -1;) {
        TVDBBTree::PagePtr leaf = m_tree.GetIndexPage(session, left);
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
    TVDBLeafWalkGuard guard(m_pages);
    int64_t passed = 0;
    int32_t pageNo = path.Last().PageNo;
    while (pageNo != -1) {
        TVDBKeyPath step;
        step.AddItem(pageNo, 0, 0);
        guard.Step(step);
        TVDBBTree::PagePtr leaf = m_tree.GetIndexPage(session, pageNo);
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
    return m_pages.PageDataSize() / (m_keyRef.ShortKeySize + 4);
}

bool TVDBBTreeRecordIndex::FindByConditionOf(int session, const TVDBScanSearchCondition& condition, int32_t fieldCount,
                                             bool partial, bool first, TVDBKeyPath& path) {
    const auto* record = static_cast<const uint8_t*>(condition.KeyRecordBuffer);
    if (!record) throw EVDBException(20077, "Pointer is nil");
    CompareScope scope(m_keyRef);
    m_keyRef.ComparePartCount = std::min(fieldCount, m_keyRef.GetPartCount());
    const auto key = ShortKey(record);
    m_keyRef.SetPartialCompare(record, partial);
    return m_tree.FindByCondition(session, first, key.data(), condition.SearchCondition, path);
}

bool TVDBBTreeRecordIndex::GetCurrentPosition(int session, bool restart, bool forward,
                                              const TVDBScanSearchCondition* startCondition, const uint8_t* record,
                                              const TVDBPageItemID& id, TVDBBTreeSearchInfo& info) {
    TVDBKeyPath& current = info.CurrentPath;
    current.Clear();
    if (!startCondition) {
        if (restart) return GetPosition(session, true, forward, current);
        return GetIndexPosition(session, id, record, current);
    }
    if (!FindByConditionOf(session, *startCondition, startCondition->FieldCount, startCondition->PartialKey, forward,
                           current))
        return false;
    if (restart) return true;
    TVDBKeyPath at;
    if (!GetIndexPosition(session, id, record, at)) return false;
    const int order = at.Compare(current);
    if (forward ? order >= 0 : order <= 0) {
        current = at;
    } else {
        // The record lies before the range: the scan's next step lands on the range's start itself.
        info.StayOnNextStep = true;
    }
    return true;
}

bool TVDBBTreeRecordIndex::GetEndPosition(int session, bool forward, const TVDBScanSearchCondition* startCondition,
                                          const TVDBScanSearchCondition* endCondition, TVDBBTreeSearchInfo& info) {
    if (!startCondition) return true;
    const TVDBScanSearchCondition& end = endCondition ? *endCondition : *startCondition;
    info.EndPath.Clear();
    info.HasEndPath = true;
    return FindByConditionOf(session, end, end.FieldCount, startCondition->PartialKey, !forward, info.EndPath);
}

bool TVDBBTreeRecordIndex::FindRecord(int session, bool restart, bool forward,
                                      const TVDBScanSearchCondition* startCondition,
                                      const TVDBScanSearchCondition* endCondition, const uint8_t* record,
                                      TVDBPageItemID& id, TVDBBTreeSearchInfo* searchInfo) {
    if (!searchInfo) throw EVDBException(20077, "Pointer is nil");
    TVDBBTreeSearchInfo& info = *searchInfo;
    if (restart && info.Started) throw EVDBException(20078, "Index error: invalid params");
    RequireRoot(20121);
    m_session = session;
    if (restart || !info.Started) {
        if (!GetCurrentPosition(session, restart, forward, startCondition, record, id, info)) return false;
    }
    if (!info.Started && !GetEndPosition(session, forward, startCondition, endCondition, info)) return false;
    if (!restart) {
        if (info.StayOnNextStep)
            info.StayOnNextStep = false;
        else if (!GetPosition(session, false, forward, info.CurrentPath))
            return false;
    }
    if (info.HasEndPath) {
        const int order = info.CurrentPath.Compare(info.EndPath);
        if (forward ? order > 0 : order < 0) return false;
    }
    id = GetRecordID(session, info.CurrentPath);
    if (!info.Started) {
        info.Forward = forward;
        info.Started = true;
    }
    return true;
}

int TVDBBTreeRecordIndex::CompareRecordBuffersByIndex(const uint8_t* a, const uint8_t* b, int32_t fieldCount) {
    CompareScope scope(m_keyRef);
    m_keyRef.ComparePartCount = std::min(fieldCount, m_keyRef.GetPartCount());
    std::vector<uint8_t> keyA(static_cast<size_t>(m_keyRef.FullKeySize)), keyB(keyA.size());
    m_keyRef.MakeFullKeyFromRecordBuffer(a, keyA.data());
    m_keyRef.MakeFullKeyFromRecordBuffer(b, keyB.data());
    return m_keyRef.CompareFullKeys(keyA.data(), keyB.data());
}

void TVDBBTreeRecordIndex::ApplyDistinctToRecordBitmap(int session, TVDBRecordBitmap* bitmap, int32_t fieldCount) {
    if (!bitmap) throw EVDBException(20076, "Pointer is nil");
    CompareScope scope(m_keyRef);
    m_keyRef.ComparePartCount = std::min(fieldCount, m_keyRef.GetPartCount());
    std::vector<uint8_t> key(static_cast<size_t>(m_keyRef.ShortKeySize)), kept(key.size());
    uint8_t ref[6], keptRef[6];
    bool haveKept = false;
    TVDBKeyPath path;
    TVDBLeafWalkGuard guard(m_pages);
    for (bool more = GetFirstPosition(session, path); more; more = GetNextPosition(session, path)) {
        guard.Step(path);
        if (!bitmap->IsRecordVisible(*this, path)) continue;
        m_tree.ReadEntry(session, path, key.data(), ref);
        if (haveKept && m_keyRef.CompareShortKeys(key.data(), kept.data(), true, nullptr, ref, keptRef) == 0) {
            bitmap->HideRecord(*this, path);
            continue;
        }
        kept = key;
        std::memcpy(keptRef, ref, 6);
        haveKept = true;
    }
}

int TVDBBTreeRecordIndex::CompareConditions(const TVDBScanSearchCondition& a, const TVDBScanSearchCondition&) {
    switch (a.SearchCondition) {
        case scGreater:
        case scGreaterEqual:
            return -1;
        case scLower:
        case scLowerEqual:
            return 1;
        default:
            return 0;
    }
}

int64_t TVDBBTreeRecordIndex::GetApproxRangeRecordCount(int session, int64_t recordCount,
                                                        const TVDBScanSearchCondition& a,
                                                        const TVDBScanSearchCondition& b) {
    RequireRoot(20125);
    m_session = session;
    const bool aIsLower = CompareConditions(a, b) < 0;
    const TVDBScanSearchCondition& lower = aIsLower ? a : b;
    const TVDBScanSearchCondition& upper = aIsLower ? b : a;
    // Both bounds are searched over the lower bound's columns.
    TVDBKeyPath path;
    if (!FindByConditionOf(session, lower, lower.FieldCount, false, true, path)) return 0;
    const double from = path.GetApproxRecNoInPercents();
    path.Clear();
    if (!FindByConditionOf(session, upper, lower.FieldCount, false, false, path)) return 0;
    const double to = path.GetApproxRecNoInPercents();
    const int64_t count = std::llround((to - from) * static_cast<double>(recordCount));
    return std::clamp<int64_t>(count, 0, recordCount);
}

bool TVDBBTreeRecordIndex::CanUpdateRecord(int session, const uint8_t* oldRecord, const uint8_t* newRecord) {
    if (CompareRecordBuffersByIndex(oldRecord, newRecord, m_keyRef.GetPartCount()) != 0)
        return CanInsertRecord(session, newRecord);
    return true;
}

bool TVDBBTreeRecordIndex::CanInsertRecord(int session, const uint8_t* record) {
    RequireRoot(20126);
    if (!m_indexDef->Unique && !m_indexDef->Primary) return true;
    m_session = session;
    const auto key = ShortKey(record);
    TVDBKeyPath path;
    return !m_tree.FindByCondition(session, true, key.data(), scEqual, path);
}

void TVDBBTreeRecordIndex::InsertRecord(int session, const uint8_t* record, const TVDBPageItemID& id) {
    RequireRoot(20127);
    m_session = session;
    const auto key = ShortKey(record);
    m_tree.InsertLeafEntry(session, key.data(), EncodeId(id).data());
}

void TVDBBTreeRecordIndex::DeleteRecord(int session, const uint8_t* record, const TVDBPageItemID& id) {
    m_session = session;
    const auto key = ShortKey(record);
    if (!m_tree.DeleteLeafEntry(session, key.data(), EncodeId(id).data()))
        throw EVDBException(20027, "Index error: cannot delete entry. Entry not found");
}

void TVDBBTreeRecordIndex::UpdateRecord(int session, const uint8_t* oldRecord, const uint8_t* newRecord,
                                        const TVDBPageItemID& id) {
    std::vector<uint8_t> oldKey(static_cast<size_t>(m_keyRef.FullKeySize)), newKey(oldKey.size());
    m_keyRef.MakeFullKeyFromRecordBuffer(oldRecord, oldKey.data());
    m_keyRef.MakeFullKeyFromRecordBuffer(newRecord, newKey.data());
    if (m_keyRef.CompareFullKeys(oldKey.data(), newKey.data()) == 0) return;
    m_session = session;
    const auto shortOld = ShortKey(oldRecord);
    if (!m_tree.DeleteLeafEntry(session, shortOld.data(), EncodeId(id).data()))
        throw EVDBException(20250, "Index error: cannot delete entry. Entry not found");
    InsertRecord(session, newRecord, id);
}

}  // namespace vyn
