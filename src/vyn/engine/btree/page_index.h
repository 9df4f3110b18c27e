// The small B-trees that list a table's pages with one 16-bit number per page: the record page
// index (records on each record page) and the BLOB page index (bytes used on each BLOB page).
#pragma once

#include <cstdint>

#include "vyn/engine/btree/btree.h"
#include "vyn/engine/keys/key_ref.h"

namespace vyn {

class TVDBBTreePageIndex {
public:
    explicit TVDBBTreePageIndex(TVDBPageManager& manager) : m_tree(manager, m_keyRef) {}
    virtual ~TVDBBTreePageIndex() = default;

    virtual bool CanAddNewItem(int value, int itemSize) const = 0;

    void CreateIndex(int session);
    void OpenIndex(int32_t rootPageNo) { m_tree.RootPageNo = rootPageNo; }
    void DropIndex(int session);
    void EmptyIndex(int session);
    int32_t RootPageNo() const { return m_tree.RootPageNo; }

    bool GetFirstPosition(int session, TVDBKeyPath& path);
    bool GetLastPosition(int session, TVDBKeyPath& path);
    bool GetNextPosition(int session, TVDBKeyPath& path);
    bool GetPriorPosition(int session, TVDBKeyPath& path);
    bool GetPosition(int session, int32_t pageNo, TVDBKeyPath& path);
    uint16_t GetPageValue(int session, const TVDBKeyPath& path);
    void SetPageValue(int session, const TVDBKeyPath& path, uint16_t value);
    int32_t GetPageNo(int session, const TVDBKeyPath& path);
    bool FindPageForNewItem(int session, int itemSize, int32_t& pageNo);
    void AddPageItem(int session, int itemSize, int32_t pageNo);
    void DeletePageItem(int session, int itemSize, int32_t pageNo, int newValue);
    int CheckIntegrity(int session) { return m_tree.CheckIntegrity(session); }

protected:
    TVDBBTree& Tree() { return m_tree; }
    // Answers false past the index's end, the path naming the entry found otherwise.
    bool FindOnEdgeLeaf(int session, bool last, int itemSize, int32_t& pageNo);

private:
    TVDBPageKeyRef m_keyRef;
    TVDBBTree m_tree;
};

class TVDBBTreeRecordPageIndex : public TVDBBTreePageIndex {
public:
    using TVDBBTreePageIndex::TVDBBTreePageIndex;

    bool CanAddNewItem(int value, int) const override { return value < RecordsPerPage; }

    int GetPageRecordCount(int session, const TVDBKeyPath& path) { return GetPageValue(session, path); }
    bool FindPageForNewRecord(int session, int32_t& pageNo) { return FindPageForNewItem(session, 1, pageNo); }
    void AddRecord(int session, int32_t pageNo, int count) { AddPageItem(session, count, pageNo); }
    void DeleteRecord(int session, int32_t pageNo, int remaining) { DeletePageItem(session, 1, pageNo, remaining); }
    bool GetFirstRecordPage(int session, int32_t& pageNo);
    bool GetLastRecordPage(int session, int32_t& pageNo);
    bool GetNextRecordPage(int session, int32_t pageNo, int32_t& otherPageNo);
    bool GetPriorRecordPage(int session, int32_t pageNo, int32_t& otherPageNo);
    // recNo counts from 0 over the pages in page-number order.
    void GetRecordByRecNo(int session, int64_t recNo, int32_t& pageNo, int& recordOnPage);
    void GetRecNoByRecord(int session, int32_t pageNo, int recordOnPage, int64_t& recNo);
    void Validate(int session, int64_t recordCount);

    int RecordsPerPage = 0;
};

class TVDBBTreeBlobPageIndex : public TVDBBTreePageIndex {
public:
    TVDBBTreeBlobPageIndex(TVDBPageManager& manager) : TVDBBTreePageIndex(manager), m_manager(manager) {}

    bool CanAddNewItem(int value, int itemSize) const override;
    bool FindPageForNewBlob(int session, int size, int32_t& pageNo) {
        return FindPageForNewItem(session, size, pageNo);
    }
    void AddBlob(int session, int size, int32_t pageNo) { AddPageItem(session, size, pageNo); }
    void DeleteBlob(int session, int size, int32_t pageNo) { DeletePageItem(session, size, pageNo, -1); }
    int GetBlobPageAllocatedSpace(int session, int32_t pageNo);

private:
    TVDBPageManager& m_manager;
};

}  // namespace vyn
