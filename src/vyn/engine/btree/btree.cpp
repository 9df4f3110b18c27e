#include "vyn/engine/btree/btree.h"

#include <algorithm>
#include <cstring>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/keys/key_ref.h"
#include "vyn/engine/page_frame.h"

namespace vyn {
namespace {

// A legitimate operation fetches each page a bounded number of times (one descent per level and
// comparison); this many fetches per page of the file can only mean a cycle in a damaged tree.
constexpr int64_t kVisitsPerPage = 64;

[[noreturn]] void RaiseDamaged(int32_t pageNo, const char* what) {
    throw EVDBException(30501, "Index page %d is damaged: %s", {pageNo, what});
}

}  // namespace

TVDBLeafWalkGuard::TVDBLeafWalkGuard(TVDBPageManager& manager) : m_limit(manager.KnownPageCount()) {}

void TVDBLeafWalkGuard::Step(const TVDBKeyPath& path) {
    if (path.Count() == 0 || path.Last().PageNo == m_lastLeaf) return;
    m_lastLeaf = path.Last().PageNo;
    if (++m_leaves > m_limit)
        throw EVDBException(30503, "Index is damaged: its links form a cycle at page %d", {m_lastLeaf});
}

// Sets the page-visit budget at the outermost public operation.
class TVDBBTree::OperationScope {
public:
    OperationScope(TVDBBTree& tree, int session) : m_tree(tree) {
        if (m_tree.m_operationDepth++ == 0) {
            m_tree.m_session = session;
            m_tree.m_pageVisits = 0;
            m_tree.m_visitBudget = (static_cast<int64_t>(m_tree.m_manager.KnownPageCount()) + 32) * kVisitsPerPage;
        }
    }
    ~OperationScope() { --m_tree.m_operationDepth; }

private:
    TVDBBTree& m_tree;
};

// ---- pages ----

TVDBBTree::PagePtr TVDBBTree::AddIndexPage(int session) {
    TVDBPage* page = m_manager.AddPage(session, ptTableIndex);
    auto wrapper = std::make_unique<TVDBBTreePage>(page, m_keyRef);
    wrapper->Init();
    return wrapper;
}

TVDBBTree::PagePtr TVDBBTree::GetIndexPage(int session, int32_t pageNo) {
    if (pageNo < 0 || (pageNo >= m_manager.KnownPageCount() && pageNo >= m_manager.GetPageCount()))
        throw EVDBException(30501, "Index page %d is damaged: %s", {pageNo, "no such page"});
    if (m_operationDepth > 0 && ++m_pageVisits > m_visitBudget)
        throw EVDBException(30503, "Index is damaged: its links form a cycle at page %d", {pageNo});
    auto wrapper = std::make_unique<TVDBBTreePage>(m_manager.GetPage(session, pageNo, ptTableIndex, true), m_keyRef);
    wrapper->Validate(std::max(m_manager.KnownPageCount(), pageNo + 1));
    if (wrapper->IsRoot() != (pageNo == RootPageNo)) RaiseDamaged(pageNo, "root flag does not match the tree");
    if (!wrapper->IsRoot() && wrapper->EntryCount() == 0) RaiseDamaged(pageNo, "page without entries");
    return wrapper;
}

void TVDBBTree::RemoveIndexPage(int session, int32_t pageNo) { m_manager.RemovePage(session, pageNo); }

int32_t TVDBBTree::CreateRoot(int session) {
    PagePtr root = AddIndexPage(session);
    root->InitAsRoot();
    root->MarkDirty();
    RootPageNo = root->PageNo();
    return RootPageNo;
}

TVDBBTree::PagePtr TVDBBTree::GetChild(int session, TVDBBTreePage& node, int index) {
    const int32_t child = node.ChildPageNo(index);
    if (child == node.PageNo() || child == RootPageNo) RaiseDamaged(node.PageNo(), "child link loops back");
    return GetIndexPage(session, child);
}

// ---- comparisons ----

int TVDBBTree::CompareKeys(TVDBBTreePage& page, bool exact, const uint8_t* key, int index) {
    // A node's reference is a child page number, not a record: prefixes tied on a node are told
    // apart by the first entry of the child's subtree instead.
    const uint8_t* entryRef = page.IsLeaf() ? page.GetPReference(index) : nullptr;
    return m_keyRef.CompareShortKeys(key, page.GetPKey(index), exact, KeySession, nullptr, entryRef);
}

int TVDBBTree::CompareReferences(TVDBBTreePage& page, const uint8_t* ref, int index) const {
    return TVDBBTreeKeyRef::CompareReferences(ref, page.GetPReference(index), m_keyRef.ReferenceSize);
}

int TVDBBTree::CompareEntries(TVDBBTreePage& page, bool, const uint8_t* key, const uint8_t* ref, int index) {
    if (page.IsLeaf()) return CompareReferences(page, ref, index);
    std::vector<uint8_t> firstKey(static_cast<size_t>(m_keyRef.ShortKeySize));
    std::vector<uint8_t> firstRef(m_keyRef.ReferenceSize);
    PagePtr child = GetChild(m_session, page, index);
    GetEdgeEntry(m_session, *child, true, firstKey.data(), firstRef.data());
    const int result = m_keyRef.CompareShortKeys(key, firstKey.data(), true, KeySession, ref, firstRef.data());
    if (result != 0) return result;
    return TVDBBTreeKeyRef::CompareReferences(ref, firstRef.data(), m_keyRef.ReferenceSize);
}

int TVDBBTree::GetKeyPosition(TVDBBTreePage& page, bool exact, const uint8_t* key, const uint8_t* ref, int low,
                              TVDBKeyPathPosition* position, TVDBKeySearchType searchType) {
    const int count = page.EntryCount();
    if (count == 0) {
        if (position) *position = kppEOF;
        return 0;
    }
    const int lowest = low;
    int high = count - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        int cmp = CompareKeys(page, exact, key, middle);
        if (cmp == 0 && ref) cmp = CompareEntries(page, exact, key, ref, middle);
        if (cmp < 0) {
            high = middle - 1;
        } else if (cmp > 0) {
            low = middle + 1;
        } else {
            if (position) *position = kppOnKey;
            int result = middle;
            if (searchType == kstFirst)
                while (result > lowest && CompareKeys(page, exact, key, result - 1) == 0) --result;
            if (searchType == kstLast)
                while (result < count - 1 && CompareKeys(page, exact, key, result + 1) == 0) ++result;
            return result;
        }
    }
    if (position) *position = kppBeforeKey;
    return low;
}

// ---- search ----

bool TVDBBTree::FindEntryOnPage(TVDBBTreePage& leaf, const uint8_t* key, const uint8_t* ref, int& index) {
    index = -1;
    const int count = leaf.EntryCount();
    if (!key) {
        for (int i = 0; i < count; ++i)
            if (CompareReferences(leaf, ref, i) == 0) return index = i, true;
        return false;
    }
    TVDBKeyPathPosition position;
    int i = GetKeyPosition(leaf, true, key, ref, 0, &position, kstFirst);
    if (position != kppOnKey) return false;
    while (CompareReferences(leaf, ref, i) != 0) {
        if (++i >= count || CompareKeys(leaf, false, key, i) != 0) return false;
    }
    index = i;
    return true;
}

void TVDBBTree::GetChildPagesToCheck(TVDBBTreePage& node, const uint8_t* key, TVDBSearchCondition condition, int& first,
                                     int& last) {
    const int count = node.EntryCount();
    first = 0;
    last = count - 1;
    if (!key) return;
    TVDBKeyPathPosition position;
    auto lastEqualOrBefore = [&] {
        const int p = GetKeyPosition(node, false, key, nullptr, 1, &position, kstLast);
        return position == kppOnKey ? p : p - 1;
    };
    switch (condition) {
        case scEqual:
            first = GetKeyPosition(node, false, key, nullptr, 1, &position, kstFirst) - 1;
            last = position == kppOnKey ? GetKeyPosition(node, false, key, nullptr, 1, nullptr, kstLast) : first;
            break;
        case scLower:
            last = GetKeyPosition(node, false, key, nullptr, 1, &position, kstFirst) - 1;
            break;
        case scGreater:
            first = lastEqualOrBefore();
            break;
        case scLowerEqual:
            last = lastEqualOrBefore();
            break;
        case scGreaterEqual:
            first = GetKeyPosition(node, false, key, nullptr, 1, &position, kstFirst) - 1;
            break;
        default:
            break;
    }
}

bool TVDBBTree::FindEntryIn(int session, TVDBBTreePage& page, const uint8_t* key, const uint8_t* ref,
                            TVDBKeyPath& path) {
    if (page.IsLeaf()) {
        int index;
        if (!FindEntryOnPage(page, key, ref, index)) return false;
        path.AddItem(page.PageNo(), index, page.EntryCount());
        return true;
    }
    int first, last;
    GetChildPagesToCheck(page, key, scEqual, first, last);
    const int step = last < first ? -1 : 1;
    for (int i = first;; i += step) {
        PagePtr child = GetChild(session, page, i);
        path.AddItem(page.PageNo(), i, page.EntryCount());
        if (FindEntryIn(session, *child, key, ref, path)) return true;
        path.DeleteLastItem();
        if (i == last) return false;
    }
}

bool TVDBBTree::FindEntry(int session, const uint8_t* key, const uint8_t* ref, TVDBKeyPath& path) {
    OperationScope scope(*this, session);
    path.Clear();
    PagePtr root = GetIndexPage(session, RootPageNo);
    return FindEntryIn(session, *root, key, ref, path);
}

int TVDBBTree::FindOnLeaf(TVDBBTreePage& leaf, bool first, const uint8_t* key, TVDBSearchCondition condition) {
    const int count = leaf.EntryCount();
    if (condition == scNone) return first ? 0 : count - 1;
    TVDBKeyPathPosition position;
    switch (condition) {
        case scEqual: {
            const int p = GetKeyPosition(leaf, true, key, nullptr, 0, &position, first ? kstFirst : kstLast);
            return position == kppOnKey ? p : -1;
        }
        case scLower: {
            const int p = GetKeyPosition(leaf, true, key, nullptr, 0, &position, kstFirst);
            if (p < 1) return -1;
            return first ? 0 : p - 1;
        }
        case scGreater: {
            int p = GetKeyPosition(leaf, true, key, nullptr, 0, &position, kstLast);
            if (position == kppOnKey) ++p;
            if (p >= count) return -1;
            return first ? p : count - 1;
        }
        case scLowerEqual: {
            if (first) {
                const int p = GetKeyPosition(leaf, true, key, nullptr, 0, &position, kstFirst);
                return position == kppOnKey || p >= 1 ? 0 : -1;
            }
            const int p = GetKeyPosition(leaf, true, key, nullptr, 0, &position, kstLast);
            if (position == kppOnKey) return p;
            return p >= 1 ? p - 1 : -1;
        }
        case scGreaterEqual: {
            const int p = GetKeyPosition(leaf, true, key, nullptr, 0, &position, first ? kstFirst : kstAny);
            if (p >= count) return -1;
            return first ? p : count - 1;
        }
        default:
            return -1;
    }
}

bool TVDBBTree::FindByConditionIn(int session, TVDBBTreePage& page, bool first, const uint8_t* key,
                                  TVDBSearchCondition condition, TVDBKeyPath& path) {
    if (page.EntryCount() == 0) return false;
    if (page.IsLeaf()) {
        const int index = FindOnLeaf(page, first, key, condition);
        if (index < 0) return false;
        path.AddItem(page.PageNo(), index, page.EntryCount());
        return true;
    }
    int low, high;
    GetChildPagesToCheck(page, key, condition, low, high);
    if (high < low) return false;
    const int step = first ? 1 : -1;
    const int start = first ? low : high, end = first ? high : low;
    for (int i = start;; i += step) {
        PagePtr child = GetChild(session, page, i);
        path.AddItem(page.PageNo(), i, page.EntryCount());
        if (FindByConditionIn(session, *child, first, key, condition, path)) return true;
        path.DeleteLastItem();
        if (i == end) return false;
    }
}

bool TVDBBTree::FindByCondition(int session, bool first, const uint8_t* key, TVDBSearchCondition condition,
                                TVDBKeyPath& path) {
    OperationScope scope(*this, session);
    path.Clear();
    PagePtr root = GetIndexPage(session, RootPageNo);
    return FindByConditionIn(session, *root, first, key, condition, path);
}

bool TVDBBTree::GetEdgePosition(int session, bool first, TVDBKeyPath& path) {
    OperationScope scope(*this, session);
    path.Clear();
    PagePtr page = GetIndexPage(session, RootPageNo);
    while (true) {
        const int count = page->EntryCount();
        if (count == 0) return false;
        const int index = first ? 0 : count - 1;
        path.AddItem(page->PageNo(), index, count);
        if (page->IsLeaf()) return true;
        page = GetChild(session, *page, index);
    }
}

bool TVDBBTree::GetFirstPosition(int session, TVDBKeyPath& path) { return GetEdgePosition(session, true, path); }
bool TVDBBTree::GetLastPosition(int session, TVDBKeyPath& path) { return GetEdgePosition(session, false, path); }

void TVDBBTree::GetEdgeEntry(int session, TVDBBTreePage& start, bool first, uint8_t* key, uint8_t* ref) {
    OperationScope scope(*this, session);
    TVDBBTreePage* page = &start;
    PagePtr held;
    for (int level = 0; !page->IsLeaf(); ++level) {
        if (level >= TVDBKeyPath::kMaxLevels)
            throw EVDBException(30502, "Index is damaged: it is deeper than %d levels at page %d",
                                {TVDBKeyPath::kMaxLevels, page->PageNo()});
        held = GetChild(session, *page, first ? 0 : page->EntryCount() - 1);
        page = held.get();
    }
    if (page->EntryCount() == 0) RaiseDamaged(page->PageNo(), "page without entries");
    const int index = first ? 0 : page->EntryCount() - 1;
    if (key) std::memcpy(key, page->GetPKey(index), static_cast<size_t>(page->KeyPrefixSize()));
    if (ref) std::memcpy(ref, page->GetPReference(index), m_keyRef.ReferenceSize);
}

bool TVDBBTree::GetNextPosition(int session, TVDBKeyPath& path, const TVDBStepCodes& codes) {
    if (path.Count() == 0) throw EVDBException(codes.NextEmptyPath, "Index error: invalid position");
    OperationScope scope(*this, session);
    int level = path.Count() - 1;
    while (level >= 0 && path.Item(level).EntryNo >= path.Item(level).EntryCount - 1) --level;
    if (level < 0) return false;
    TVDBKeyPath stepped = path;
    ++stepped.Item(level).EntryNo;
    for (int deeper = level + 1; deeper < path.Count(); ++deeper) {
        PagePtr page = GetIndexPage(session, stepped.Item(deeper).PageNo);
        const int32_t right = page->RightPageNo();
        if (right == -1) throw EVDBException(codes.NextNoNeighbour, "Index error: invalid page number");
        page = GetIndexPage(session, right);
        stepped.Item(deeper) = {right, 0, page->EntryCount()};
    }
    path = stepped;
    return true;
}

bool TVDBBTree::GetPriorPosition(int session, TVDBKeyPath& path, const TVDBStepCodes& codes) {
    if (path.Count() == 0) throw EVDBException(codes.PriorEmptyPath, "Index error: invalid position");
    OperationScope scope(*this, session);
    int level = path.Count() - 1;
    while (level >= 0 && path.Item(level).EntryNo < 1) --level;
    if (level < 0) return false;
    TVDBKeyPath stepped = path;
    --stepped.Item(level).EntryNo;
    for (int deeper = level + 1; deeper < path.Count(); ++deeper) {
        PagePtr page = GetIndexPage(session, stepped.Item(deeper).PageNo);
        const int32_t left = page->LeftPageNo();
        if (left == -1) throw EVDBException(codes.PriorNoNeighbour, "Index error: invalid page number");
        page = GetIndexPage(session, left);
        stepped.Item(deeper) = {left, page->EntryCount() - 1, page->EntryCount()};
    }
    path = stepped;
    return true;
}

void TVDBBTree::ReadEntry(int session, const TVDBKeyPath& path, uint8_t* key, uint8_t* ref) {
    PagePtr leaf = GetIndexPage(session, path.Last().PageNo);
    const int index = path.Last().EntryNo;
    if (!leaf->IsLeaf() || index < 0 || index >= leaf->EntryCount())
        RaiseDamaged(leaf->PageNo(), "position names no leaf entry");
    if (key) std::memcpy(key, leaf->GetPKey(index), static_cast<size_t>(leaf->KeyPrefixSize()));
    if (ref) std::memcpy(ref, leaf->GetPReference(index), m_keyRef.ReferenceSize);
}

int TVDBBTree::ReadLeafReferences(int session, const TVDBKeyPath& path, int maxCount, uint8_t* refs) {
    PagePtr leaf = GetIndexPage(session, path.Last().PageNo);
    const int first = path.Last().EntryNo;
    if (!leaf->IsLeaf() || first < 0) return 0;
    const int end = std::min({path.Last().EntryCount, leaf->EntryCount(), first + maxCount});
    for (int index = first; index < end; ++index, refs += m_keyRef.ReferenceSize)
        std::memcpy(refs, leaf->GetPReference(index), m_keyRef.ReferenceSize);
    return std::max(end - first, 0);
}

void TVDBBTree::WriteReference(int session, const TVDBKeyPath& path, const uint8_t* ref) {
    PagePtr leaf = GetIndexPage(session, path.Last().PageNo);
    const int index = path.Last().EntryNo;
    if (!leaf->IsLeaf() || index < 0 || index >= leaf->EntryCount())
        RaiseDamaged(leaf->PageNo(), "position names no leaf entry");
    leaf->UpdateReference(index, ref);
    leaf->MarkDirty();
}

void TVDBBTree::ReadReferenceByEntryNumbers(int session, const TVDBKeyPath& path, uint8_t* ref) {
    OperationScope scope(*this, session);
    if (path.Count() == 0) throw EVDBException(20068, "Index error: invalid position");
    PagePtr page = GetIndexPage(session, RootPageNo);
    for (int level = 0;; ++level) {
        const int index = path.Item(level).EntryNo;
        if (index < 0 || index >= page->EntryCount()) RaiseDamaged(page->PageNo(), "position names no entry");
        if (level == path.Count() - 1) {
            if (!page->IsLeaf()) RaiseDamaged(page->PageNo(), "position ends above the leaves");
            std::memcpy(ref, page->GetPReference(index), m_keyRef.ReferenceSize);
            return;
        }
        if (page->IsLeaf()) RaiseDamaged(page->PageNo(), "position goes below the leaves");
        page = GetChild(session, *page, index);
    }
}

// ---- insertion ----

void TVDBBTree::InsertLeafEntry(int session, const uint8_t* key, const uint8_t* ref) {
    OperationScope scope(*this, session);
    TVDBKeyPath path;
    PagePtr root = GetIndexPage(session, RootPageNo);
    InsertInto(session, *root, key, ref, path);
}

void TVDBBTree::InsertInto(int session, TVDBBTreePage& page, const uint8_t* key, const uint8_t* ref,
                           TVDBKeyPath& path) {
    if (!page.IsLeaf()) {
        TVDBKeyPathPosition position;
        int index = GetKeyPosition(page, false, key, ref, 1, &position, kstAny);
        if (position == kppBeforeKey) --index;
        path.AddItem(page.PageNo(), index, page.EntryCount());
        PagePtr child = GetChild(session, page, index);
        InsertInto(session, *child, key, ref, path);
        return;
    }
    const int index = GetKeyPosition(page, true, key, ref, 0, nullptr, kstAny);
    page.InsertEntry(key, ref, index);
    if (page.IsOverflow()) {
        Split(session, page, path);
    } else {
        page.MarkDirty();
        path.AddItem(page.PageNo(), index, page.EntryCount());
    }
}

void TVDBBTree::InsertNodeEntry(int session, TVDBBTreePage& node, const uint8_t* key, int32_t child,
                                TVDBKeyPath& path) {
    if (node.IsLeaf()) throw EVDBException(20020, "Internal index error");
    const int index = node.EntryCount() > 1 ? path.Current().EntryNo + 1 : node.EntryCount();
    if (index < 0 || index > node.EntryCount()) RaiseDamaged(node.PageNo(), "position names no entry");
    uint8_t childBytes[4];
    std::memcpy(childBytes, &child, 4);
    node.InsertEntry(key, childBytes, index);
    if (node.IsOverflow())
        Split(session, node, path);
    else
        node.MarkDirty();
}

void TVDBBTree::Split(int session, TVDBBTreePage& page, TVDBKeyPath& path) {
    if (page.IsRoot())
        RootSplit(session, page);
    else
        NonRootSplit(session, page, path);
}

void TVDBBTree::RootSplit(int session, TVDBBTreePage& root) {
    PagePtr left = AddIndexPage(session);
    PagePtr right = AddIndexPage(session);
    const int count = root.EntryCount();
    const int half = count / 2;
    left->CopyFrom(root, 0, half);
    right->CopyFrom(root, half, count - half);
    left->SetIsRoot(false);
    right->SetIsRoot(false);
    left->SetRightPageNo(right->PageNo());
    right->SetLeftPageNo(left->PageNo());
    left->MarkDirty();
    right->MarkDirty();
    root.SetIsLeaf(false);
    root.SetEntryCount(0);
    int32_t child = left->PageNo();
    root.InsertEntry(nullptr, reinterpret_cast<const uint8_t*>(&child), 0);
    child = right->PageNo();
    root.InsertEntry(right->GetPKey(0), reinterpret_cast<const uint8_t*>(&child), 1);
    root.MarkDirty();
}

void TVDBBTree::NonRootSplit(int session, TVDBBTreePage& page, TVDBKeyPath& path) {
    PagePtr added = AddIndexPage(session);
    const int count = page.EntryCount();
    const int half = count / 2;
    added->CopyFrom(page, half, count - half);
    added->SetIsRoot(false);
    added->SetRightPageNo(page.RightPageNo());
    added->SetLeftPageNo(page.PageNo());
    added->MarkDirty();
    if (added->RightPageNo() != -1) {
        PagePtr neighbour = GetIndexPage(session, added->RightPageNo());
        neighbour->SetLeftPageNo(added->PageNo());
        neighbour->MarkDirty();
    }
    page.SetRightPageNo(added->PageNo());
    page.SetEntryCount(half);
    page.MarkDirty();
    if (path.CurrentLevel() == 0) RaiseDamaged(page.PageNo(), "page outside the tree");
    path.DecLevel();
    PagePtr parent = GetIndexPage(session, path.GetCurrentPageNo());
    InsertNodeEntry(session, *parent, added->GetPKey(0), added->PageNo(), path);
    parent->MarkDirty();
    path.IncLevel();
}

// ---- deletion ----

bool TVDBBTree::DeleteLeafEntry(int session, const uint8_t* key, const uint8_t* ref) {
    OperationScope scope(*this, session);
    TVDBKeyPath path;
    PagePtr root = GetIndexPage(session, RootPageNo);
    return DeleteFrom(session, *root, key, ref, path);
}

bool TVDBBTree::DeleteFrom(int session, TVDBBTreePage& page, const uint8_t* key, const uint8_t* ref,
                           TVDBKeyPath& path) {
    if (!page.IsLeaf()) {
        TVDBKeyPathPosition position;
        int index = GetKeyPosition(page, false, key, ref, 1, &position, kstAny);
        if (position == kppBeforeKey) --index;
        path.AddItem(page.PageNo(), index, page.EntryCount());
        PagePtr child = GetChild(session, page, index);
        return DeleteFrom(session, *child, key, ref, path);
    }
    int index;
    if (!FindEntryOnPage(page, key, ref, index)) return false;
    page.DeleteEntry(index);
    page.MarkDirty();
    if (page.CanUnderflow()) TryMerge(session, page, path);
    return true;
}

bool TVDBBTree::TryMerge(int session, TVDBBTreePage& page, TVDBKeyPath& path) {
    if (page.IsRoot()) return false;
    bool merged = false;
    if (page.LeftPageNo() != -1) merged = TryMergeWithPage(session, page, page.LeftPageNo(), path);
    if (!merged && page.RightPageNo() != -1) merged = TryMergeWithPage(session, page, page.RightPageNo(), path);
    return merged;
}

bool TVDBBTree::TryMergeWithPage(int session, TVDBBTreePage& page, int32_t neighbourNo, TVDBKeyPath& path) {
    PagePtr neighbour = GetIndexPage(session, neighbourNo);
    if (neighbour->IsLeaf() != page.IsLeaf()) RaiseDamaged(neighbourNo, "neighbour on another level");
    // An emptied page always goes, even beside a neighbour filled to the last byte: it has
    // nothing to move, and an empty node would leave its parent's separators without a key.
    if (page.EntryCount() > 0 && !page.CanMergeWithPage(*neighbour)) return false;
    if (neighbourNo == page.LeftPageNo())
        MergeWithLeftPage(session, page, *neighbour, path);
    else
        MergeWithRightPage(session, page, *neighbour, path);
    RemoveIndexPage(session, page.PageNo());
    return true;
}

void TVDBBTree::MergeWithLeftPage(int session, TVDBBTreePage& page, TVDBBTreePage& left, TVDBKeyPath& path) {
    if (page.RightPageNo() != -1) {
        PagePtr right = GetIndexPage(session, page.RightPageNo());
        right->SetLeftPageNo(page.LeftPageNo());
        right->MarkDirty();
    }
    if (path.CurrentLevel() == 0) RaiseDamaged(page.PageNo(), "page outside the tree");
    path.DecLevel();
    PagePtr parent = GetIndexPage(session, path.GetCurrentPageNo());
    if (!page.IsLeaf() && page.EntryCount() > 0) GetEdgeEntry(session, page, true, page.GetPKey(0), nullptr);
    left.AppendFrom(page, 0, page.EntryCount());
    left.SetRightPageNo(page.RightPageNo());
    left.MarkDirty();
    DeleteNodeEntry(session, *parent, path, true);
}

void TVDBBTree::MergeWithRightPage(int session, TVDBBTreePage& page, TVDBBTreePage& right, TVDBKeyPath& path) {
    if (page.LeftPageNo() != -1) {
        PagePtr left = GetIndexPage(session, page.LeftPageNo());
        left->SetRightPageNo(page.RightPageNo());
        left->MarkDirty();
    }
    if (path.CurrentLevel() == 0) RaiseDamaged(page.PageNo(), "page outside the tree");
    path.DecLevel();
    PagePtr parent = GetIndexPage(session, path.GetCurrentPageNo());
    if (!right.IsLeaf()) GetEdgeEntry(session, right, true, right.GetPKey(0), nullptr);
    right.InsertFrom(page, 0, page.EntryCount());
    right.SetLeftPageNo(page.LeftPageNo());
    right.MarkDirty();
    DeleteNodeEntry(session, *parent, path, false);
}

void TVDBBTree::DeleteNodeEntry(int session, TVDBBTreePage& node, TVDBKeyPath& path, bool mergedWithLeft) {
    if (node.IsLeaf()) throw EVDBException(20024, "Internal index error");
    const int level = path.CurrentLevel();
    const int entry = path.Current().EntryNo;
    if (entry < 0 || entry >= node.EntryCount()) RaiseDamaged(node.PageNo(), "position names no entry");
    if (mergedWithLeft) {
        // The node's first child went left: the separator above now starts at the next child.
        if (entry == 0 && node.EntryCount() > 1) {
            for (int up = level - 1; up >= 0; --up) {
                if (path.Item(up).EntryNo < 1) continue;
                PagePtr above = GetIndexPage(session, path.Item(up).PageNo);
                if (path.Item(up).EntryNo >= above->EntryCount()) RaiseDamaged(above->PageNo(), "stale position");
                above->UpdateKey(path.Item(up).EntryNo, node.GetPKey(1));
                above->MarkDirty();
                break;
            }
        }
    } else {
        // The merged child's entries went right: the right page's separator moves down to theirs.
        for (int up = level; up >= 0; --up) {
            PagePtr held;
            TVDBBTreePage* at = &node;
            if (up != level) {
                held = GetIndexPage(session, path.Item(up).PageNo);
                at = held.get();
            }
            const int itemEntry = path.Item(up).EntryNo;
            if (itemEntry >= at->EntryCount() - 1) continue;
            at->UpdateKey(itemEntry + 1, node.GetPKey(entry));
            at->MarkDirty();
            break;
        }
    }
    node.DeleteEntry(entry);
    node.MarkDirty();
    if (node.CanUnderflow()) {
        const bool merged = TryMerge(session, node, path);
        if (!merged && node.IsRoot() && node.EntryCount() == 1) DecreaseTreeDepth(session, node);
    }
}

void TVDBBTree::DecreaseTreeDepth(int session, TVDBBTreePage& root) {
    PagePtr child = GetChild(session, root, 0);
    root.CopyFrom(*child, 0, child->EntryCount());
    root.SetIsRoot(true);
    root.MarkDirty();
    RemoveIndexPage(session, child->PageNo());
}

// ---- freeing and checking ----

void TVDBBTree::FreeAllPages(int session, bool keepRoot) {
    OperationScope scope(*this, session);
    PagePtr root = GetIndexPage(session, RootPageNo);
    FreePages(session, *root, keepRoot, 0);
}

void TVDBBTree::FreePages(int session, TVDBBTreePage& page, bool keepRoot, int depth) {
    if (depth >= TVDBKeyPath::kMaxLevels)
        throw EVDBException(30502, "Index is damaged: it is deeper than %d levels at page %d",
                            {TVDBKeyPath::kMaxLevels, page.PageNo()});
    if (!page.IsLeaf()) {
        for (int i = 0; i < page.EntryCount(); ++i) {
            PagePtr child = GetChild(session, page, i);
            FreePages(session, *child, false, depth + 1);
        }
    }
    if (!(page.IsRoot() && keepRoot)) RemoveIndexPage(session, page.PageNo());
}

int TVDBBTree::CheckIntegrity(int session) {
    OperationScope scope(*this, session);
    TVDBKeyPath path;
    std::vector<std::vector<LevelPage>> levels;
    PagePtr root = GetIndexPage(session, RootPageNo);
    const int depth = CheckPage(session, *root, path, levels);
    CheckLevelLinks(levels);
    return depth;
}

int TVDBBTree::CheckPage(int session, TVDBBTreePage& page, TVDBKeyPath& path,
                         std::vector<std::vector<LevelPage>>& levels) {
    const size_t level = static_cast<size_t>(path.Count());
    if (levels.size() <= level) levels.resize(level + 1);
    levels[level].push_back({page.PageNo(), page.LeftPageNo(), page.RightPageNo()});
    if (page.IsLeaf()) {
        CheckLeaf(page);
        return 1;
    }
    int depth = -1;
    for (int i = 0; i < page.EntryCount(); ++i) {
        if (path.PageExists(page.PageNo()))
            throw EVDBException(20032, "Index integrity violated. Circular links. PageNo=%d EntryNo=%d",
                                {page.PageNo(), i});
        path.AddItem(page.PageNo(), i, page.EntryCount());
        PagePtr child = GetChild(session, page, i);
        if (i > 0 && child->LeftPageNo() != page.ChildPageNo(i - 1))
            throw EVDBException(20033, "Index integrity violated. Invlaid leaf link. PageNo=%d EntryNo=%d",
                                {page.PageNo(), i});
        if (i < page.EntryCount() - 1 && child->RightPageNo() != page.ChildPageNo(i + 1))
            throw EVDBException(20034, "Index integrity violated. Invlaid leaf link. PageNo=%d EntryNo=%d",
                                {page.PageNo(), i});
        const int childDepth = CheckPage(session, *child, path, levels);
        if (depth != -1 && childDepth != depth)
            throw EVDBException(30504, "Index integrity violated. Leaves at different depths. PageNo=%d EntryNo=%d",
                                {page.PageNo(), i});
        depth = childDepth;
        path.DeleteLastItem();
    }
    CheckSeparators(session, page);
    return depth + 1;
}

void TVDBBTree::CheckLeaf(TVDBBTreePage& leaf) {
    const bool nothingCut = m_keyRef.ShortKeySize == m_keyRef.FullKeySize;
    for (int i = 0; i + 1 < leaf.EntryCount(); ++i) {
        const int cmp =
            m_keyRef.CompareShortKeys(leaf.GetPKey(i), leaf.GetPKey(i + 1), false, KeySession, nullptr, nullptr);
        const bool wrong =
            cmp > 0 || (nothingCut && cmp == 0 &&
                        TVDBBTreeKeyRef::CompareReferences(leaf.GetPReference(i), leaf.GetPReference(i + 1),
                                                           m_keyRef.ReferenceSize) >= 0);
        if (wrong) throw EVDBException(20028, "Index integrity violated. PageNo=%d EntryNo=%d", {leaf.PageNo(), i});
    }
}

// Every separator lies between the last entry of the child before it and the first of its own
// child, over the whole node (not only its inner entries).
void TVDBBTree::CheckSeparators(int session, TVDBBTreePage& node) {
    const bool nothingCut = m_keyRef.ShortKeySize == m_keyRef.FullKeySize;
    std::vector<uint8_t> lastKey(static_cast<size_t>(m_keyRef.ShortKeySize)), firstKey(lastKey.size());
    std::vector<uint8_t> lastRef(m_keyRef.ReferenceSize), firstRef(lastRef.size());
    auto raise = [&](int32_t code, int i) {
        throw EVDBException(code, "Index integrity violated. PageNo=%d EntryNo=%d", {node.PageNo(), i});
    };
    for (int i = 1; i < node.EntryCount(); ++i) {
        if (i + 1 < node.EntryCount() &&
            m_keyRef.CompareShortKeys(node.GetPKey(i), node.GetPKey(i + 1), false, KeySession, nullptr, nullptr) > 0)
            raise(20029, i);
        PagePtr before = GetChild(session, node, i - 1);
        GetEdgeEntry(session, *before, false, lastKey.data(), lastRef.data());
        before.reset();
        PagePtr own = GetChild(session, node, i);
        GetEdgeEntry(session, *own, true, firstKey.data(), firstRef.data());
        own.reset();
        if (m_keyRef.CompareShortKeys(lastKey.data(), node.GetPKey(i), false, KeySession, nullptr, nullptr) > 0)
            raise(20030, i);
        if (m_keyRef.CompareShortKeys(firstKey.data(), node.GetPKey(i), false, KeySession, nullptr, nullptr) < 0)
            raise(20031, i);
        if (nothingCut &&
            m_keyRef.CompareShortKeys(lastKey.data(), firstKey.data(), false, KeySession, nullptr, nullptr) == 0 &&
            TVDBBTreeKeyRef::CompareReferences(lastRef.data(), firstRef.data(), m_keyRef.ReferenceSize) >= 0)
            raise(20194, i);
    }
}

// Each level, left to right, is one doubly linked list with open ends.
void TVDBBTree::CheckLevelLinks(const std::vector<std::vector<LevelPage>>& levels) {
    for (const auto& level : levels) {
        for (size_t i = 0; i < level.size(); ++i) {
            const int32_t left = i == 0 ? -1 : level[i - 1].pageNo;
            const int32_t right = i + 1 == level.size() ? -1 : level[i + 1].pageNo;
            if (level[i].left != left || level[i].right != right)
                throw EVDBException(20033, "Index integrity violated. Invlaid leaf link. PageNo=%d EntryNo=%d",
                                    {level[i].pageNo, static_cast<int>(i)});
        }
    }
}

}  // namespace vyn
