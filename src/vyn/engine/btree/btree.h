// One B+-tree in the pages of the database file: search, navigation, insertion with splits,
// deletion with merges, freeing and the integrity check. The tree takes no lock of its own. Every
// fetched page is handed back when an operation ends, also when it raises; every walk is bounded
// (32 levels, page visits by the file's page count), so a damaged tree raises an engine error.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vyn/engine/btree/btree_page.h"
#include "vyn/engine/btree/key_path.h"
#include "vyn/engine/search_conditions.h"

namespace vyn {

class TVDBBaseSession;
class TVDBBTreeKeyRef;
class TVDBPageManager;

// The codes an owner raises for a step on an empty path and for a missing neighbour link.
struct TVDBStepCodes {
    int32_t NextEmptyPath;
    int32_t NextNoNeighbour;
    int32_t PriorEmptyPath;
    int32_t PriorNoNeighbour;
};

// Counts the leaves a walk along the leaf level enters: more leaves than the file has pages can
// only be a cycle in the neighbour links of a damaged tree (raises 30503).
class TVDBLeafWalkGuard {
public:
    explicit TVDBLeafWalkGuard(TVDBPageManager& manager);
    void Step(const TVDBKeyPath& path);

private:
    int64_t m_limit;
    int64_t m_leaves = 0;
    int32_t m_lastLeaf = -1;
};

class TVDBBTree {
public:
    using PagePtr = std::unique_ptr<TVDBBTreePage>;

    TVDBBTree(TVDBPageManager& manager, TVDBBTreeKeyRef& keyRef) : m_manager(manager), m_keyRef(keyRef) {}

    // A new empty leaf root; answers its page number.
    int32_t CreateRoot(int session);
    PagePtr AddIndexPage(int session);
    PagePtr GetIndexPage(int session, int32_t pageNo);
    void RemoveIndexPage(int session, int32_t pageNo);

    // No check for an equal entry: unique indexes check before inserting.
    void InsertLeafEntry(int session, const uint8_t* key, const uint8_t* ref);
    // False when no entry has this key and reference.
    bool DeleteLeafEntry(int session, const uint8_t* key, const uint8_t* ref);
    // key may be none: then the leaves are searched for the reference alone.
    bool FindEntry(int session, const uint8_t* key, const uint8_t* ref, TVDBKeyPath& path);
    bool FindByCondition(int session, bool first, const uint8_t* key, TVDBSearchCondition condition, TVDBKeyPath& path);
    bool GetFirstPosition(int session, TVDBKeyPath& path);
    bool GetLastPosition(int session, TVDBKeyPath& path);
    bool GetNextPosition(int session, TVDBKeyPath& path, const TVDBStepCodes& codes);
    bool GetPriorPosition(int session, TVDBKeyPath& path, const TVDBStepCodes& codes);
    // The key and reference of the leaf entry the path's last item names (either may be none).
    void ReadEntry(int session, const TVDBKeyPath& path, uint8_t* key, uint8_t* ref);
    // The references of the leaf entries from the one the path's last item names to the last
    // one that item counts, at most maxCount, into consecutive places of refs: what ReadEntry
    // gives for each, with the leaf fetched once. Answers how many; an entry ReadEntry would
    // refuse ends the run before it.
    int ReadLeafReferences(int session, const TVDBKeyPath& path, int maxCount, uint8_t* refs);
    void WriteReference(int session, const TVDBKeyPath& path, const uint8_t* ref);
    // The reference of the leaf entry reached from the root by the path's entry numbers alone
    // (a path rebuilt from a number carries no page numbers).
    void ReadReferenceByEntryNumbers(int session, const TVDBKeyPath& path, uint8_t* ref);
    void FreeAllPages(int session, bool keepRoot);
    // Order, separators, neighbour links and equal depth; answers the number of levels.
    int CheckIntegrity(int session);

    TVDBPageManager& Manager() const { return m_manager; }

    int32_t RootPageNo = -1;
    TVDBBaseSession* KeySession = nullptr;

private:
    class OperationScope;
    struct LevelPage {
        int32_t pageNo, left, right;
    };

    int GetKeyPosition(TVDBBTreePage& page, bool exact, const uint8_t* key, const uint8_t* ref, int low,
                       TVDBKeyPathPosition* position, TVDBKeySearchType searchType);
    int CompareKeys(TVDBBTreePage& page, bool exact, const uint8_t* key, int index);
    int CompareEntries(TVDBBTreePage& page, bool exact, const uint8_t* key, const uint8_t* ref, int index);
    int CompareReferences(TVDBBTreePage& page, const uint8_t* ref, int index) const;
    PagePtr GetChild(int session, TVDBBTreePage& node, int index);

    bool FindEntryIn(int session, TVDBBTreePage& page, const uint8_t* key, const uint8_t* ref, TVDBKeyPath& path);
    bool FindEntryOnPage(TVDBBTreePage& leaf, const uint8_t* key, const uint8_t* ref, int& index);
    void GetChildPagesToCheck(TVDBBTreePage& node, const uint8_t* key, TVDBSearchCondition condition, int& first,
                              int& last);
    bool FindByConditionIn(int session, TVDBBTreePage& page, bool first, const uint8_t* key,
                           TVDBSearchCondition condition, TVDBKeyPath& path);
    int FindOnLeaf(TVDBBTreePage& leaf, bool first, const uint8_t* key, TVDBSearchCondition condition);
    bool GetEdgePosition(int session, bool first, TVDBKeyPath& path);
    void GetEdgeEntry(int session, TVDBBTreePage& page, bool first, uint8_t* key, uint8_t* ref);

    void InsertInto(int session, TVDBBTreePage& page, const uint8_t* key, const uint8_t* ref, TVDBKeyPath& path);
    void InsertNodeEntry(int session, TVDBBTreePage& node, const uint8_t* key, int32_t child, TVDBKeyPath& path);
    void Split(int session, TVDBBTreePage& page, TVDBKeyPath& path);
    void RootSplit(int session, TVDBBTreePage& root);
    void NonRootSplit(int session, TVDBBTreePage& page, TVDBKeyPath& path);

    bool DeleteFrom(int session, TVDBBTreePage& page, const uint8_t* key, const uint8_t* ref, TVDBKeyPath& path);
    bool TryMerge(int session, TVDBBTreePage& page, TVDBKeyPath& path);
    bool TryMergeWithPage(int session, TVDBBTreePage& page, int32_t neighbourNo, TVDBKeyPath& path);
    void MergeWithLeftPage(int session, TVDBBTreePage& page, TVDBBTreePage& left, TVDBKeyPath& path);
    void MergeWithRightPage(int session, TVDBBTreePage& page, TVDBBTreePage& right, TVDBKeyPath& path);
    void DeleteNodeEntry(int session, TVDBBTreePage& node, TVDBKeyPath& path, bool mergedWithLeft);
    void DecreaseTreeDepth(int session, TVDBBTreePage& root);

    void FreePages(int session, TVDBBTreePage& page, bool keepRoot, int depth);
    int CheckPage(int session, TVDBBTreePage& page, TVDBKeyPath& path, std::vector<std::vector<LevelPage>>& levels);
    void CheckLeaf(TVDBBTreePage& leaf);
    void CheckSeparators(int session, TVDBBTreePage& node);
    void CheckLevelLinks(const std::vector<std::vector<LevelPage>>& levels);

    TVDBPageManager& m_manager;
    TVDBBTreeKeyRef& m_keyRef;
    int m_operationDepth = 0;
    int m_session = 0;
    int64_t m_pageVisits = 0;
    int64_t m_visitBudget = 0;
};

}  // namespace vyn
