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
        : table_(table),
          cursor_(cursor),
          planner_(planner),
          list_(list),
          choice_(choice),
          bitmap_(bitmap),
          build_(build),
          forward_(forward),
          fromEdge_(fromEdge),
          session_(cursor.SessionId()),
          record_(static_cast<size_t>(table.GetRecordBufferSize())) {}

    bool Run(TVDBPageItemID& found) {
        if (choice_.Start == -1) return InCursorOrder(found);
        if (choice_.Start >= list_.Count())
            throw EVDBException(10382, "Invalid condition number = %d, count = %d", {choice_.Start, list_.Count()});
        const int32_t indexId = list_[choice_.Start].IndexID;
        if (indexId == cursor_.IndexId) return AlongCursorIndex(found);
        return AlongOtherIndex(found, indexId);
    }

private:
    bool Matches(const TVDBPageItemID& id) {
        return planner_.IsRecordMatchConditions(list_, choice_, record_.data(), id);
    }
    bool Fetch(const TVDBPageItemID& id, uint8_t* record) {
        TVDBNavigationInfo info;
        info.RecordId = id;
        info.RecordBuffer = record;
        info.GetRecordMode = grmCurrent;
        ++table_.ScanRecordReads;
        table_.RecordManager()->GetRecordBuffer(session_, info);
        return info.GetRecordResult == grrOK;
    }
    TVDBBTreeRecordIndex& Index(int32_t id) { return table_.IndexManager()->OpenIndex(id); }
    // Marks a matching record; path is its place in the cursor's index when known.
    void Mark(const TVDBPageItemID& id, const TVDBKeyPath* path) {
        if (!bitmap_) return;
        if (!bitmap_->IndexOrdered) return bitmap_->ShowRecord(id);
        TVDBBTreeRecordIndex& index = Index(cursor_.IndexId);
        if (path) return bitmap_->ShowRecord(index, *path);
        TVDBKeyPath found;
        if (!index.GetIndexPosition(session_, id, record_.data(), found))
            throw EVDBException(10432, "Cannot find record position in index %d, RecordID = %d %d",
                                {cursor_.IndexId, id.PageNo, static_cast<int32_t>(id.ItemNo)});
        bitmap_->ShowRecord(index, found);
    }

    bool InCursorOrder(TVDBPageItemID& found) {
        TVDBNavigationInfo info;
        info.GetRecordMode = forward_ ? grmNext : grmPrior;
        info.RecordId = cursor_.RecordId;
        info.RecordBuffer = record_.data();
        info.IsBOF = fromEdge_ ? forward_ : cursor_.IsBOF;
        info.IsEOF = fromEdge_ ? !forward_ : cursor_.IsEOF;
        TVDBIndexPositionCache cache;
        for (;;) {
            ++table_.ScanRecordReads;
            table_.InternalGetRecordBuffer(session_, info, cursor_.IndexId, table_.ChangeCounter(), &cache);
            if (info.GetRecordResult != grrOK) return false;
            if (!Matches(info.RecordId)) continue;
            Mark(info.RecordId, cursor_.IndexId != -1 ? &cache.Path : nullptr);
            if (!build_) {
                found = info.RecordId;
                return true;
            }
        }
    }

    bool AlongCursorIndex(TVDBPageItemID& found) {
        TVDBBTreeRecordIndex& index = Index(cursor_.IndexId);
        const TVDBScanSearchCondition* start = &list_[choice_.Start];
        const TVDBScanSearchCondition* end = choice_.End == -1 ? nullptr : &list_[choice_.End];
        std::vector<uint8_t> current(record_.size());
        if (!fromEdge_ && !Fetch(cursor_.RecordId, current.data())) return false;
        const bool check = planner_.NeedToCheckOtherConditions(list_, choice_);
        TVDBBTreeSearchInfo search;
        TVDBPageItemID id = cursor_.RecordId;
        for (bool restart = fromEdge_;; restart = false) {
            if (!index.FindRecord(session_, restart, forward_, start, end, current.data(), id, &search)) return false;
            if (check && (!Fetch(id, record_.data()) || !Matches(id))) continue;
            Mark(id, &search.CurrentPath);
            if (!build_) {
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
            if (forward_ ? fromCurrent <= 0 : fromCurrent >= 0) return false;
        }
        if (!best) return true;
        const int fromBest = order(candidate, *best);
        return forward_ ? fromBest < 0 : fromBest > 0;
    }

    bool AlongOtherIndex(TVDBPageItemID& found, int32_t indexId) {
        TVDBBTreeRecordIndex& index = Index(indexId);
        const TVDBScanSearchCondition* start = &list_[choice_.Start];
        const TVDBScanSearchCondition* end = choice_.End == -1 ? nullptr : &list_[choice_.End];
        // The other index is walked forwards whatever the search's direction: from its lower bound.
        if (!forward_ && end) std::swap(start, end);
        const bool inCursorIndex = cursor_.IndexId != -1;
        const auto* def =
            static_cast<const TVDBIndexDef*>(table_.IndexManager()->IndexDefs().GetDefByObjectId(indexId));
        const bool singleMatch =
            fromEdge_ && start->SearchCondition == scEqual && def && def->GetColumnCount() == 1 && !end;
        const bool check = planner_.NeedToCheckOtherConditions(list_, choice_);
        const auto byId = [](const TVDBPageItemID& a, const TVDBPageItemID& b) { return CompareRecordID(a, b); };
        std::optional<TVDBPageItemID> bestId;
        std::optional<TVDBKeyPath> bestPath;
        std::optional<TVDBKeyPath> currentPath;
        if (inCursorIndex && !fromEdge_) {
            std::vector<uint8_t> current(record_.size());
            currentPath.emplace();
            if (!Fetch(cursor_.RecordId, current.data()) ||
                !Index(cursor_.IndexId).GetIndexPosition(session_, cursor_.RecordId, current.data(), *currentPath))
                throw EVDBException(
                    forward_ ? 10387 : 10386, "Cannot find record position in index %d, RecordID = %d %d",
                    {cursor_.IndexId, cursor_.RecordId.PageNo, static_cast<int32_t>(cursor_.RecordId.ItemNo)});
        }
        const auto byPosition = [this](const TVDBKeyPath& a, const TVDBKeyPath& b) {
            return Index(cursor_.IndexId).CompareRecordPositionsInIndex(&a, &b);
        };
        TVDBBTreeSearchInfo search;
        TVDBPageItemID id;
        for (bool restart = true; index.FindRecord(session_, restart, true, start, end, record_.data(), id, &search);
             restart = false) {
            const bool fetched = (check || inCursorIndex) && Fetch(id, record_.data());
            if (check && (!fetched || !Matches(id))) continue;
            if (!inCursorIndex) {
                Mark(id, nullptr);
                if (singleMatch && !build_) {
                    found = id;
                    return true;
                }
                const TVDBPageItemID* current = fromEdge_ ? nullptr : &cursor_.RecordId;
                if (Better(byId, id, bestId, current)) {
                    bestId = id;
                }
                continue;
            }
            TVDBKeyPath path;
            if (!fetched || !Index(cursor_.IndexId).GetIndexPosition(session_, id, record_.data(), path))
                throw EVDBException(10432, "Cannot find record position in index %d, RecordID = %d %d",
                                    {cursor_.IndexId, id.PageNo, static_cast<int32_t>(id.ItemNo)});
            Mark(id, &path);
            if (Better(byPosition, path, bestPath, currentPath ? &*currentPath : nullptr)) {
                bestPath = path;
                bestId = id;
            }
        }
        if (bitmap_ && !build_ && fromEdge_) bitmap_->Complete = true;
        if (build_ || !bestId) return false;
        found = *bestId;
        return true;
    }

    TVDBTableData& table_;
    TVDBCursor& cursor_;
    TVDBScanPlanner& planner_;
    TVDBScanSearchConditionArray& list_;
    TVDBScanChoice choice_;
    TVDBRecordBitmap* bitmap_;
    bool build_, forward_, fromEdge_;
    int32_t session_;
    std::vector<uint8_t> record_;
};

}  // namespace

bool TVDBTableData::FindRecordByBitmapScan(TVDBCursor& cursor, TVDBRecordBitmap& bitmap, TVDBPageItemID& found,
                                           bool forward, bool fromEdge) {
    if (!bitmap.IndexOrdered) return bitmap.FindRecord(forward, fromEdge, found, cursor.RecordId);
    const int32_t session = cursor.SessionId();
    TVDBBTreeRecordIndex& index = indexManager_->OpenIndex(cursor.IndexId);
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
    if (!recordManager_ || recordManager_->RecordCount == 0) return false;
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
        indexManager_->OpenIndex(cursor.IndexId)
            .ApplyDistinctToRecordBitmap(cursor.SessionId(), bitmap, cursor.DistinctFieldCount);
    return result;
}

}  // namespace vyn
