#include "vyn/engine/btree/page_index.h"

#include <cstring>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_cache.h"

namespace vyn {
namespace {

constexpr TVDBStepCodes kPageIndexSteps{20099, 20100, 20101, 20102};

void PutValue(uint8_t* bytes, uint16_t value) { std::memcpy(bytes, &value, 2); }

uint16_t ValueOf(const uint8_t* bytes) {
    uint16_t value;
    std::memcpy(&value, bytes, 2);
    return value;
}

}  // namespace

void TVDBBTreePageIndex::CreateIndex(int session) { m_tree.CreateRoot(session); }

void TVDBBTreePageIndex::DropIndex(int session) {
    m_tree.FreeAllPages(session, false);
    m_tree.RootPageNo = -1;
}

void TVDBBTreePageIndex::EmptyIndex(int session) {
    m_tree.FreeAllPages(session, true);
    TVDBBTree::PagePtr root = m_tree.GetIndexPage(session, m_tree.RootPageNo);
    root->InitAsRoot();
    root->MarkDirty();
}

bool TVDBBTreePageIndex::GetFirstPosition(int session, TVDBKeyPath& path) {
    if (m_tree.RootPageNo == -1) throw EVDBException(20115, "Index error: invalid page number");
    return m_tree.GetFirstPosition(session, path);
}

bool TVDBBTreePageIndex::GetLastPosition(int session, TVDBKeyPath& path) {
    if (m_tree.RootPageNo == -1) throw EVDBException(20116, "Index error: invalid page number");
    return m_tree.GetLastPosition(session, path);
}

bool TVDBBTreePageIndex::GetNextPosition(int session, TVDBKeyPath& path) {
    return m_tree.GetNextPosition(session, path, kPageIndexSteps);
}

bool TVDBBTreePageIndex::GetPriorPosition(int session, TVDBKeyPath& path) {
    return m_tree.GetPriorPosition(session, path, kPageIndexSteps);
}

bool TVDBBTreePageIndex::GetPosition(int session, int32_t pageNo, TVDBKeyPath& path) {
    if (m_tree.RootPageNo == -1) throw EVDBException(20117, "Index error: invalid page number");
    uint8_t key[4];
    std::memcpy(key, &pageNo, 4);
    return m_tree.FindByCondition(session, true, key, scEqual, path);
}

uint16_t TVDBBTreePageIndex::GetPageValue(int session, const TVDBKeyPath& path) {
    if (path.Count() == 0) throw EVDBException(20107, "Index error: invalid position");
    uint8_t value[2];
    m_tree.ReadEntry(session, path, nullptr, value);
    return ValueOf(value);
}

void TVDBBTreePageIndex::SetPageValue(int session, const TVDBKeyPath& path, uint16_t value) {
    if (path.Count() == 0) throw EVDBException(20108, "Index error: invalid position");
    uint8_t bytes[2];
    PutValue(bytes, value);
    m_tree.WriteReference(session, path, bytes);
}

int32_t TVDBBTreePageIndex::GetPageNo(int session, const TVDBKeyPath& path) {
    if (path.Count() == 0) throw EVDBException(20103, "Index error: invalid position");
    int32_t pageNo;
    m_tree.ReadEntry(session, path, reinterpret_cast<uint8_t*>(&pageNo), nullptr);
    return pageNo;
}

bool TVDBBTreePageIndex::FindOnEdgeLeaf(int session, bool last, int itemSize, int32_t& pageNo) {
    TVDBKeyPath path;
    if (!(last ? GetLastPosition(session, path) : GetFirstPosition(session, path))) return false;
    for (int looked = path.Last().EntryCount; looked > 0; --looked) {
        if (CanAddNewItem(GetPageValue(session, path), itemSize)) {
            pageNo = GetPageNo(session, path);
            return true;
        }
        TVDBKeyPathItem& leaf = path.Last();
        if (last ? leaf.EntryNo == 0 : leaf.EntryNo == leaf.EntryCount - 1) break;
        leaf.EntryNo += last ? -1 : 1;
    }
    return false;
}

bool TVDBBTreePageIndex::FindPageForNewItem(int session, int itemSize, int32_t& pageNo) {
    return FindOnEdgeLeaf(session, true, itemSize, pageNo) || FindOnEdgeLeaf(session, false, itemSize, pageNo);
}

void TVDBBTreePageIndex::AddPageItem(int session, int itemSize, int32_t pageNo) {
    if (m_tree.RootPageNo == -1) throw EVDBException(20118, "Index error: invalid page number");
    TVDBKeyPath path;
    if (!GetPosition(session, pageNo, path)) {
        uint8_t key[4], value[2];
        std::memcpy(key, &pageNo, 4);
        PutValue(value, static_cast<uint16_t>(itemSize));
        m_tree.InsertLeafEntry(session, key, value);
        return;
    }
    const int value = GetPageValue(session, path);
    if (!CanAddNewItem(value, itemSize)) throw EVDBException(20106, "Cannot add data item to page. Page is full");
    SetPageValue(session, path, static_cast<uint16_t>(value + itemSize));
}

void TVDBBTreePageIndex::DeletePageItem(int session, int itemSize, int32_t pageNo, int newValue) {
    if (m_tree.RootPageNo == -1) throw EVDBException(20110, "Invalid page number");
    TVDBKeyPath path;
    if (!GetPosition(session, pageNo, path)) throw EVDBException(20111, "Invalid page number");
    const uint16_t stored = GetPageValue(session, path);
    int value = newValue;
    if (newValue < 0) {
        if (stored == 0) throw EVDBException(20112, "Index error: page is empty");
        value = stored - itemSize;
    }
    if (value != 0) {
        SetPageValue(session, path, static_cast<uint16_t>(value));
        return;
    }
    uint8_t key[4], ref[2];
    std::memcpy(key, &pageNo, 4);
    PutValue(ref, stored);
    m_tree.DeleteLeafEntry(session, key, ref);
}

// ---- record page index ----

bool TVDBBTreeRecordPageIndex::GetFirstRecordPage(int session, int32_t& pageNo) {
    TVDBKeyPath path;
    if (!GetFirstPosition(session, path)) return false;
    pageNo = GetPageNo(session, path);
    return true;
}

bool TVDBBTreeRecordPageIndex::GetLastRecordPage(int session, int32_t& pageNo) {
    TVDBKeyPath path;
    if (!GetLastPosition(session, path)) return false;
    pageNo = GetPageNo(session, path);
    return true;
}

bool TVDBBTreeRecordPageIndex::GetNextRecordPage(int session, int32_t pageNo, int32_t& otherPageNo) {
    TVDBKeyPath path;
    if (!GetPosition(session, pageNo, path)) throw EVDBException(20104, "Invalid page number");
    if (!GetNextPosition(session, path)) return false;
    otherPageNo = GetPageNo(session, path);
    return true;
}

bool TVDBBTreeRecordPageIndex::GetPriorRecordPage(int session, int32_t pageNo, int32_t& otherPageNo) {
    TVDBKeyPath path;
    if (!GetPosition(session, pageNo, path)) throw EVDBException(20105, "Invalid page number");
    if (!GetPriorPosition(session, path)) return false;
    otherPageNo = GetPageNo(session, path);
    return true;
}

void TVDBBTreeRecordPageIndex::GetRecordByRecNo(int session, int64_t recNo, int32_t& pageNo, int& recordOnPage) {
    TVDBKeyPath path;
    int64_t sum = 0;
    TVDBLeafWalkGuard guard(Tree().Manager());
    bool more = GetFirstPosition(session, path);
    while (more) {
        guard.Step(path);
        const int count = GetPageValue(session, path);
        if (sum + count > recNo) {
            pageNo = GetPageNo(session, path);
            recordOnPage = static_cast<int>(recNo - sum);
            return;
        }
        sum += count;
        more = GetNextPosition(session, path);
    }
    throw EVDBException(20113, "Cannot set RecNo greater than RecordCount");
}

void TVDBBTreeRecordPageIndex::GetRecNoByRecord(int session, int32_t pageNo, int recordOnPage, int64_t& recNo) {
    TVDBKeyPath target;
    if (!GetPosition(session, pageNo, target)) throw EVDBException(20114, "Invalid page number");
    TVDBKeyPath path;
    int64_t sum = 0;
    TVDBLeafWalkGuard guard(Tree().Manager());
    GetFirstPosition(session, path);
    while (GetPageNo(session, path) != pageNo) {
        guard.Step(path);
        sum += GetPageValue(session, path);
        if (!GetNextPosition(session, path)) throw EVDBException(20114, "Invalid page number");
    }
    recNo = sum + recordOnPage;
}

void TVDBBTreeRecordPageIndex::Validate(int session, int64_t recordCount) {
    TVDBKeyPath path;
    int64_t sum = 0;
    TVDBLeafWalkGuard guard(Tree().Manager());
    for (bool more = GetFirstPosition(session, path); more; more = GetNextPosition(session, path)) {
        guard.Step(path);
        sum += GetPageValue(session, path);
    }
    if (sum != recordCount)
        throw EVDBException(20292,
                            "Invalid table RecordPageIndex or MostUpdated. RecordPageIndex.RecordCount=%d, "
                            "MostUpdated.RecordCount=%d",
                            {sum, recordCount});
}

// ---- BLOB page index ----

bool TVDBBTreeBlobPageIndex::CanAddNewItem(int value, int itemSize) const {
    return value + itemSize < m_manager.PageDataSize() - 2;
}

int TVDBBTreeBlobPageIndex::GetBlobPageAllocatedSpace(int session, int32_t pageNo) {
    TVDBKeyPath path;
    if (!GetPosition(session, pageNo, path)) return -1;
    return GetPageValue(session, path);
}

}  // namespace vyn
