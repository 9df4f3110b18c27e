// Searching a table for records that pass a cursor's restrictions: the conditions are planned,
// then one of four scans runs (in the cursor's order; along the cursor's own index; along
// another index with the cursor in page order; along another index with the cursor in its own
// index order), or the cursor's complete bitmap answers.
#include <optional>
#include <utility>

#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/table_data.h"

namespace vyn {
namespace {

class TableScan {
public:
    TableScan(TVDBTableData& table, TVDBCursor& cursor, TVDBScanPlanner& planner, TVDBScanSearchConditionArray& list,
              const TVDBScanChoice& choice, TVDBRecordBitmap* bitmap, bool build, bool forward, bool fromEdge)
        : m_table(table),
          m_cursor(cursor),
          m_planner(planner),
          m_list(list),
          m_choice(choice),
          m_bitmap(bitmap),
          m_build(build),
          m_forward(forward),
          m_fromEdge(fromEdge),
          m_session(cursor.SessionId()),
          m_record(static_cast<size_t>(table.GetRecordBufferSize())) {}

    bool Run(TVDBPageItemID& found) {
        if (m_choice.Start == -1) return InCursorOrder(found);
        if (m_choice.Start >= m_list.Count())
            throw EVDBException(10382, "Invalid condition number = %d, count = %d", {m_choice.Start, m_list.Count()});
        const int32_t indexId = m_list[m_choice.Start].IndexID;
        if (indexId == m_cursor.IndexId) return AlongCursorIndex(found);
        return AlongOtherIndex(found, indexId);
    }

private:
    bool Matches(const TVDBPageItemID& id) {
        return m_planner.IsRecordMatchConditions(m_list, m_choice, m_record.data(), id);
    }
    bool Fetch(const TVDBPageItemID& id, uint8_t* record) {
        TVDBNavigationInfo info;
        info.RecordId = id;
        info.RecordBuffer = record;
        info.GetRecordMode = grmCurrent;
        ++m_table.ScanRecordReads;
        m_table.RecordManager()->GetRecordBuffer(m_session, info);
        return info.GetRecordResult == grrOK;
    }
    TVDBBTreeRecordIndex& Index(int32_t id) { return m_table.IndexManager()->OpenIndex(id); }
    // Marks a matching record; path is its place in the cursor's index when known.
    void Mark(const TVDBPageItemID& id, const TVDBKeyPath* path) {
        if (!m_bitmap) return;
        if (!m_bitmap->IndexOrdered) return m_bitmap->ShowRecord(id);
        TVDBBTreeRecordIndex& index = Index(m_cursor.IndexId);
        if (path) return m_bitmap->ShowRecord(index, *path);
        TVDBKeyPath found;
        if (!index.GetIndexPosition(m_session, id, m_record.data(), found))
            throw EVDBException(10432, "Cannot find record position in index %d, RecordID = %d %d",
                                {m_cursor.IndexId, id.PageNo, static_cast<int32_t>(id.ItemNo)});
        m_bitmap->ShowRecord(index, found);
    }

    bool InCursorOrder(TVDBPageItemID& found) {
        TVDBNavigationInfo info;
        info.GetRecordMode = m_forward ? grmNext : grmPrior;
        info.RecordId = m_cursor.RecordId;
        info.RecordBuffer = m_record.data();
        info.IsBOF = m_fromEdge ? m_forward : m_cursor.IsBOF;
        info.IsEOF = m_fromEdge ? !m_forward : m_cursor.IsEOF;
        TVDBIndexPositionCache cache;
        for (;;) {
            ++m_table.ScanRecordReads;
            m_table.InternalGetRecordBuffer(m_session, info, m_cursor.IndexId, m_table.ChangeCounter(), &cache);
            if (info.GetRecordResult != grrOK) return false;
            if (!Matches(info.RecordId)) continue;
            Mark(info.RecordId, m_cursor.IndexId != -1 ? &cache.Path : nullptr);
            if (!m_build) {
                found = info.RecordId;
                return true;
            }
        }
    }

    bool AlongCursorIndex(TVDBPageItemID& found) {
        TVDBBTreeRecordIndex& index = Index(m_cursor.IndexId);
        const TVDBScanSearchCondition* start = &m_list[m_choice.Start];
        const TVDBScanSearchCondition* end = m_choice.End == -1 ? nullptr : &m_list[m_choice.End];
        std::vector<uint8_t> current(m_record.size());
        if (!m_fromEdge && !Fetch(m_cursor.RecordId, current.data())) return false;
        const bool check = m_planner.NeedToCheckOtherConditions(m_list, m_choice);
        TVDBBTreeSearchInfo search;
        TVDBPageItemID id = m_cursor.RecordId;
        for (bool restart = m_fromEdge;; restart = false) {
            if (!index.FindRecord(m_session, restart, m_forward, start, end, current.data(), id, &search)) return false;
            if (check && (!Fetch(id, m_record.data()) || !Matches(id))) continue;
            Mark(id, &search.CurrentPath);
            if (!m_build) {
                found = id;
                return true;
            }
        }
    }

    // Whether candidate lies in the search direction from the current record and nearer than the
    // best so far.
    template <typename T, typename Order>
    bool Better(const Order& order, const T& candidate, const std::optional<T>& best, const T* current) {
        if (current) {
            const int fromCurrent = order(candidate, *current);
            if (m_forward ? fromCurrent <= 0 : fromCurrent >= 0) return false;
        }
        if (!best) return true;
        const int fromBest = order(candidate, *best);
        return m_forward ? fromBest < 0 : fromBest > 0;
    }

    bool AlongOtherIndex(TVDBPageItemID& found, int32_t indexId) {
        TVDBBTreeRecordIndex& index = Index(indexId);
        const TVDBScanSearchCondition* start = &m_list[m_choice.Start];
        const TVDBScanSearchCondition* end = m_choice.End == -1 ? nullptr : &m_list[m_choice.End];
        // The other index is walked forwards whatever the search's direction: from its lower bound.
        if (!m_forward && end) std::swap(start, end);
        const bool inCursorIndex = m_cursor.IndexId != -1;
        const auto* def =
            static_cast<const TVDBIndexDef*>(m_table.IndexManager()->IndexDefs().GetDefByObjectId(indexId));
        const bool singleMatch =
            m_fromEdge && start->SearchCondition == scEqual && def && def->GetColumnCount() == 1 && !end;
        const bool check = m_planner.NeedToCheckOtherConditions(m_list, m_choice);
        const auto byId = [](const TVDBPageItemID& a, const TVDBPageItemID& b) { return CompareRecordID(a, b); };
        std::optional<TVDBPageItemID> bestId;
        std::optional<TVDBKeyPath> bestPath;
        std::optional<TVDBKeyPath> currentPath;
        if (inCursorIndex && !m_fromEdge) {
            std::vector<uint8_t> current(m_record.size());
            currentPath.emplace();
            if (!Fetch(m_cursor.RecordId, current.data()) ||
                !Index(m_cursor.IndexId).GetIndexPosition(m_session, m_cursor.RecordId, current.data(), *currentPath))
                throw EVDBException(
                    m_forward ? 10387 : 10386, "Cannot find record position in index %d, RecordID = %d %d",
                    {m_cursor.IndexId, m_cursor.RecordId.PageNo, static_cast<int32_t>(m_cursor.RecordId.ItemNo)});
        }
        const auto byPosition = [this](const TVDBKeyPath& a, const TVDBKeyPath& b) {
            return Index(m_cursor.IndexId).CompareRecordPositionsInIndex(&a, &b);
        };
        TVDBBTreeSearchInfo search;
        TVDBPageItemID id;
        for (bool restart = true; index.FindRecord(m_session, restart, true, start, end, m_record.data(), id, &search);
             restart = false) {
            const bool fetched = (check || inCursorIndex) && Fetch(id, m_record.data());
            if (check && (!fetched || !Matches(id))) continue;
            if (!inCursorIndex) {
                Mark(id, nullptr);
                if (singleMatch && !m_build) {
                    found = id;
                    return true;
                }
                const TVDBPageItemID* current = m_fromEdge ? nullptr : &m_cursor.RecordId;
                if (Better(byId, id, bestId, current)) {
                    bestId = id;
                }
                continue;
            }
            TVDBKeyPath path;
            if (!fetched || !Index(m_cursor.IndexId).GetIndexPosition(m_session, id, m_record.data(), path))
                throw EVDBException(10432, "Cannot find record position in index %d, RecordID = %d %d",
                                    {m_cursor.IndexId, id.PageNo, static_cast<int32_t>(id.ItemNo)});
            Mark(id, &path);
            if (Better(byPosition, path, bestPath, currentPath ? &*currentPath : nullptr)) {
                bestPath = path;
                bestId = id;
            }
        }
        if (m_bitmap && !m_build && m_fromEdge) m_bitmap->Complete = true;
        if (m_build || !bestId) return false;
        found = *bestId;
        return true;
    }

    TVDBTableData& m_table;
    TVDBCursor& m_cursor;
    TVDBScanPlanner& m_planner;
    TVDBScanSearchConditionArray& m_list;
    TVDBScanChoice m_choice;
    TVDBRecordBitmap* m_bitmap;
    bool m_build, m_forward, m_fromEdge;
    int32_t m_session;
    std::vector<uint8_t> m_record;
};

}  // namespace

bool TVDBTableData::FindRecordByBitmapScan(TVDBCursor& cursor, TVDBRecordBitmap& bitmap, TVDBPageItemID& found,
                                           bool forward, bool fromEdge) {
    if (!bitmap.IndexOrdered) return bitmap.FindRecord(forward, fromEdge, found, cursor.RecordId);
    const int32_t session = cursor.SessionId();
    TVDBBTreeRecordIndex& index = m_indexManager->OpenIndex(cursor.IndexId);
    TVDBKeyPath start, at;
    if (!fromEdge) {
        std::vector<uint8_t> current(static_cast<size_t>(GetRecordBufferSize()));
        if (!FetchRecord(session, cursor.RecordId, current.data()) ||
            !index.GetIndexPosition(session, cursor.RecordId, current.data(), start))
            return false;
    }
    if (!bitmap.FindRecord(index, forward, fromEdge, at, start)) return false;
    index.GetRecordIDByIndexPosition(session, at, found);
    return true;
}

bool TVDBTableData::FindRecord(TVDBCursor& cursor, bool buildBitmap, TVDBRecordBitmap* bitmap, TVDBPageItemID& found,
                               bool forward, bool fromEdge, const TVDBScanSearchCondition* keyCondition,
                               TVDBScanExpression* expression) {
    Guard guard(Lock());
    if (!m_recordManager || m_recordManager->RecordCount == 0) return false;
    if (bitmap) {
        if (buildBitmap || bitmap->GetOutdated()) {
            InitRecordBitmap(*bitmap, cursor.IndexId);
            bitmap->SetSize(GetBitmapRecordCount(cursor.SessionId()));
        }
        if (bitmap->Complete) return FindRecordByBitmapScan(cursor, *bitmap, found, forward, fromEdge);
    }
    TVDBScanPlanner planner(*this, cursor);
    TVDBScanSearchConditionArray list;
    planner.PrepareConditions(list, forward, keyCondition, expression);
    list.CreateIndexScanConditionsFromExpressions(planner, false);
    if (!planner.OptimizeSearchConditions(list)) return false;
    TVDBScanChoice choice = planner.ChooseScanConditions(list, forward);
    list.RemoveUnusedConditionsCreatedFromExpressions(choice.Start, choice.End);
    LastScanCostedChoices = planner.CostedChoices;
    LastScanChoice = choice.Start == -1 ? -1 : list[choice.Start].IndexID;
    // What the chosen conditions stand for leaves the expressions for the scan and goes back
    // whatever way the scan ends.
    list.ExtractChosenConditionsFromExpressions(choice.Start, choice.End);
    struct GiveBack {
        TVDBScanSearchConditionArray& list;
        const TVDBScanChoice& choice;
        ~GiveBack() { list.ReturnExtractedConditionsToExpressions(choice.Start, choice.End); }
    } giveBack{list, choice};
    const bool result =
        TableScan(*this, cursor, planner, list, choice, bitmap, buildBitmap, forward, fromEdge).Run(found);
    if (buildBitmap && bitmap) bitmap->Complete = true;
    if (fromEdge && bitmap && bitmap->Complete && cursor.IsDistinctApplied() && cursor.IndexId != -1)
        m_indexManager->OpenIndex(cursor.IndexId)
            .ApplyDistinctToRecordBitmap(cursor.SessionId(), bitmap, cursor.DistinctFieldCount);
    return result;
}

}  // namespace vyn
