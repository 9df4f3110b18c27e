#include "vyn/engine/tables/scan_planner.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_cache.h"
#include "vyn/engine/records/field_manager.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/table_data.h"
#include "vyn/engine/values/field_types.h"

namespace vyn {
namespace {

using M = TVDBConditionMerge;

bool IsStrictInequality(TVDBSearchCondition c) { return c == scLower || c == scGreater; }

M Choose(bool incompatible, M otherwise) { return incompatible ? M::Incompatible : otherwise; }

M MergeEqual(TVDBSearchCondition b, bool aHasMore, int cmp) {
    switch (b) {
        case scEqual:
            return Choose(cmp != 0, M::TakeMore);
        case scLower:
            return Choose(cmp >= 0, M::TakeA);
        case scGreater:
            return Choose(cmp <= 0, M::TakeA);
        case scLowerEqual:
            if (cmp > 0) return M::Incompatible;
            return cmp < 0 || aHasMore ? M::TakeA : M::Keep;
        default:
            if (cmp < 0) return M::Incompatible;
            return cmp > 0 || aHasMore ? M::TakeA : M::Keep;
    }
}

M MergeLower(TVDBSearchCondition b, bool aHasFewer, int cmp) {
    switch (b) {
        case scEqual:
            return Choose(cmp <= 0, M::TakeB);
        case scLower:
            return cmp < 0 ? M::TakeA : cmp == 0 ? M::TakeFewer : M::TakeB;
        case scGreater:
            return Choose(cmp <= 0, M::Keep);
        case scLowerEqual:
            return cmp <= 0 ? M::TakeA : M::TakeB;
        default:
            return cmp > 0 || (cmp == 0 && !aHasFewer) ? M::Keep : M::Incompatible;
    }
}

M MergeGreater(TVDBSearchCondition b, bool aHasFewer, int cmp) {
    switch (b) {
        case scEqual:
            return Choose(cmp >= 0, M::TakeB);
        case scLower:
            return Choose(cmp >= 0, M::Keep);
        case scGreater:
            return cmp > 0 ? M::TakeA : cmp == 0 ? M::TakeFewer : M::TakeB;
        case scLowerEqual:
            return cmp > 0 || (cmp == 0 && aHasFewer) ? M::Incompatible : M::Keep;
        default:
            return cmp >= 0 ? M::TakeA : M::TakeB;
    }
}

M MergeLowerEqual(TVDBSearchCondition b, bool bHasMore, bool bHasFewer, bool sameCount, int cmp) {
    switch (b) {
        case scEqual:
            if (cmp < 0) return M::Incompatible;
            return cmp > 0 || bHasMore ? M::TakeB : M::Keep;
        case scLower:
            return cmp < 0 ? M::TakeA : cmp > 0 ? M::TakeB : M::Keep;
        case scGreater:
            return cmp < 0 || (cmp == 0 && bHasFewer) ? M::Incompatible : M::Keep;
        case scLowerEqual:
            return cmp < 0 ? M::TakeA : cmp == 0 ? M::TakeMore : M::TakeB;
        default:
            if (cmp < 0) return M::Incompatible;
            return cmp == 0 && sameCount ? M::TakeMoreAsEqual : M::Keep;
    }
}

M MergeGreaterEqual(TVDBSearchCondition b, bool bHasMore, bool bHasFewer, bool sameCount, int cmp) {
    switch (b) {
        case scEqual:
            if (cmp > 0) return M::Incompatible;
            return cmp < 0 || bHasMore ? M::TakeB : M::Keep;
        case scLower:
            return cmp > 0 || (cmp == 0 && bHasFewer) ? M::Incompatible : M::Keep;
        case scGreater:
            return cmp <= 0 ? M::TakeB : M::TakeA;
        case scLowerEqual:
            if (cmp > 0) return M::Incompatible;
            return cmp == 0 && sameCount ? M::TakeMoreAsEqual : M::Keep;
        default:
            return cmp > 0 ? M::TakeA : cmp == 0 ? M::TakeMore : M::TakeB;
    }
}

// A condition that names an index rather than standing for an expression.
bool IsIndexCondition(TVDBScanSearchCondition& c) { return !c.Expression; }

}  // namespace

bool MayMergeConditions(TVDBSearchCondition a, int32_t countA, TVDBSearchCondition b, int32_t countB) {
    if (a == scEqual && IsStrictInequality(b)) return countA >= countB;
    if (b == scEqual && IsStrictInequality(a)) return countB >= countA;
    return true;
}

TVDBConditionMerge MergeSearchConditions(TVDBSearchCondition a, int32_t countA, TVDBSearchCondition b, int32_t countB,
                                         int cmp) {
    cmp = cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
    switch (a) {
        case scEqual:
            return MergeEqual(b, countA > countB, cmp);
        case scLower:
            return MergeLower(b, countA < countB, cmp);
        case scGreater:
            return MergeGreater(b, countA < countB, cmp);
        case scLowerEqual:
            return MergeLowerEqual(b, countB > countA, countB < countA, countA == countB, cmp);
        case scGreaterEqual:
            return MergeGreaterEqual(b, countB > countA, countB < countA, countA == countB, cmp);
        default:
            return M::Keep;
    }
}

bool ComparisonFits(TVDBSearchCondition condition, int cmp) {
    switch (condition) {
        case scEqual:
            return cmp == 0;
        case scLower:
            return cmp < 0;
        case scGreater:
            return cmp > 0;
        case scLowerEqual:
            return cmp <= 0;
        case scGreaterEqual:
            return cmp >= 0;
        default:
            return false;
    }
}

void TVDBScanPlanner::PrepareConditions(TVDBScanSearchConditionArray& list, bool forward,
                                        const TVDBScanSearchCondition* keyCondition, TVDBScanExpression* expression) {
    if (keyCondition) {
        if (keyCondition->IndexID == -1)
            throw EVDBException(20258,
                                "No active index is set for Key search. Set Table.IndexName to the index on search "
                                "fields.");
        list.AddCondition(*keyCondition);
    }
    if (expression) list.AddExpression(expression);
    if (m_cursor.FilterExpression) list.AddExpression(m_cursor.FilterExpression.get());
    auto add = [&](std::vector<uint8_t>& key, TVDBSearchCondition type, int32_t fieldCount) {
        TVDBScanSearchCondition condition(true);
        condition.KeyRecordBuffer = key.data();
        condition.KeyRecordBufferSize = static_cast<int32_t>(key.size());
        condition.SearchCondition = type;
        condition.FieldCount = fieldCount;
        condition.IndexID = m_cursor.IndexId;
        list.AddCondition(condition);
    };
    if (m_cursor.IsRangeApplied() && m_cursor.IndexId != -1) {
        if (!m_cursor.RangeStartKey.empty())
            add(m_cursor.RangeStartKey, m_cursor.RangeStartExclusive ? scGreater : scGreaterEqual,
                m_cursor.RangeStartFieldCount);
        if (!m_cursor.RangeEndKey.empty())
            add(m_cursor.RangeEndKey, m_cursor.RangeEndExclusive ? scLower : scLowerEqual, m_cursor.RangeEndFieldCount);
    }
    if (m_cursor.IsDistinctApplied() && m_cursor.IndexId != -1 && !m_cursor.IsBOF && !m_cursor.IsEOF) {
        if (m_cursor.PreviousRecord.empty())
            m_cursor.PreviousRecord.assign(static_cast<size_t>(m_cursor.RecordDataSize), 0);
        add(m_cursor.PreviousRecord, forward ? scGreater : scLower, m_cursor.DistinctFieldCount);
    }
}

int TVDBScanPlanner::Compare(int32_t indexId, const TVDBScanSearchCondition& a, const TVDBScanSearchCondition& b,
                             int32_t count) {
    return m_table.IndexManager()->OpenIndex(indexId).CompareRecordBuffersByIndex(
        static_cast<const uint8_t*>(a.KeyRecordBuffer), static_cast<const uint8_t*>(b.KeyRecordBuffer), count);
}

bool TVDBScanPlanner::OptimizeSearchConditions(TVDBScanSearchConditionArray& list) {
    std::vector<int32_t> indexes;
    for (int32_t i = 0; i < list.Count(); ++i)
        if (IsIndexCondition(list[i]) && std::find(indexes.begin(), indexes.end(), list[i].IndexID) == indexes.end())
            indexes.push_back(list[i].IndexID);
    TVDBScanSearchConditionArray accepted;
    for (int32_t indexId : indexes) {
        const int32_t first = accepted.Count();
        for (int32_t i = 0; i < list.Count(); ++i) {
            TVDBScanSearchCondition& b = list[i];
            if (!IsIndexCondition(b) || b.IndexID != indexId) continue;
            bool merged = false;
            for (int32_t k = first; k < accepted.Count() && !merged; ++k) {
                TVDBScanSearchCondition& a = accepted[k];
                if (!MayMergeConditions(a.SearchCondition, a.FieldCount, b.SearchCondition, b.FieldCount)) continue;
                const int cmp = Compare(indexId, a, b, std::min(a.FieldCount, b.FieldCount));
                merged = true;
                switch (MergeSearchConditions(a.SearchCondition, a.FieldCount, b.SearchCondition, b.FieldCount, cmp)) {
                    case M::Incompatible:
                        return false;
                    case M::Keep:
                        merged = false;
                        break;
                    case M::TakeA:
                        break;
                    case M::TakeB:
                        a.Assign(b);
                        break;
                    case M::TakeFewer:
                        if (b.FieldCount < a.FieldCount) a.Assign(b);
                        break;
                    case M::TakeMore:
                        if (b.FieldCount > a.FieldCount) a.Assign(b);
                        break;
                    case M::TakeMoreAsEqual:
                        if (b.FieldCount > a.FieldCount) a.Assign(b);
                        a.SearchCondition = scEqual;
                        break;
                }
            }
            if (!merged) accepted.AddCondition(b);
        }
    }
    RemoveDuplicateConditions(accepted);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (!IsIndexCondition(list[i])) accepted.AddExpression(list[i].Expression);
    list = std::move(accepted);
    return true;
}

bool TVDBScanPlanner::IsEqualConditions(const TVDBScanSearchCondition& a, const TVDBScanSearchCondition& b) {
    return a.IndexID == b.IndexID && a.SearchCondition == b.SearchCondition && a.SearchCondition != scNone &&
           a.FieldCount == b.FieldCount && Compare(a.IndexID, a, b, a.FieldCount) == 0;
}

void TVDBScanPlanner::RemoveDuplicateConditions(TVDBScanSearchConditionArray& accepted) {
    for (bool removed = true; removed && accepted.Count() > 1;) {
        removed = false;
        for (int32_t i = 0; i < accepted.Count() && !removed; ++i)
            for (int32_t j = i + 1; j < accepted.Count() && !removed; ++j)
                if (IsEqualConditions(accepted[i], accepted[j])) {
                    accepted.Delete(j);
                    removed = true;
                }
    }
}

std::vector<int32_t> TVDBScanPlanner::IndexIDs() const {
    std::vector<int32_t> ids;
    const TVDBIndexDefs& defs = m_table.IndexManager()->IndexDefs();
    for (int32_t i = 0; i < defs.GetCount(); ++i) ids.push_back(defs.GetDef(i).ObjectId);
    return ids;
}

const TVDBIndexDef* TVDBScanPlanner::FindIndexDef(int32_t indexID) const {
    return static_cast<const TVDBIndexDef*>(m_table.IndexManager()->IndexDefs().GetDefByObjectId(indexID));
}

int32_t TVDBScanPlanner::ColumnCount(const TVDBIndexDef& index) const { return index.GetColumnCount(); }

bool TVDBScanPlanner::IsIndexUnique(int32_t indexId) const {
    const auto* def = static_cast<const TVDBIndexDef*>(m_table.IndexManager()->IndexDefs().GetDefByObjectId(indexId));
    if (!def) return false;
    if (def->Unique || def->Primary) return true;
    if (def->Columns.empty()) return false;
    const TVDBFieldDef* field = m_table.FieldManager()->FieldDefs().GetFieldDefByName(def->Columns[0].FieldName);
    return field && field->AdvancedFieldType >= aftAutoInc && field->AdvancedFieldType <= aftAutoIncCardinal;
}

bool TVDBScanPlanner::ChooseByHeuristics(TVDBScanSearchConditionArray& list, TVDBScanChoice& choice) {
    int32_t indexConditions = 0, only = -1;
    for (int32_t i = 0; i < list.Count(); ++i) {
        TVDBScanSearchCondition& c = list[i];
        if (!IsIndexCondition(c)) continue;
        ++indexConditions;
        only = i;
        if (c.SearchCondition != scEqual || !IsIndexUnique(c.IndexID)) continue;
        const auto* def =
            static_cast<const TVDBIndexDef*>(m_table.IndexManager()->IndexDefs().GetDefByObjectId(c.IndexID));
        if (def && def->GetColumnCount() == 1) {
            choice = {i, -1};
            return true;
        }
    }
    if (indexConditions == 1 && list[only].IndexID == m_cursor.IndexId) {
        choice = {only, -1};
        return true;
    }
    return false;
}

bool TVDBScanPlanner::NeedToCheckOtherConditions(TVDBScanSearchConditionArray& list,
                                                 const TVDBScanChoice& choice) const {
    if (m_cursor.FilterCallback || m_cursor.ViewCondition) return true;
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (i == choice.Start || i == choice.End) continue;
        if (IsIndexCondition(list[i]) || !list[i].Expression->IsEmpty()) return true;
    }
    return false;
}

double TVDBScanPlanner::ChoiceCost(TVDBScanSearchConditionArray& list, const TVDBScanChoice& choice) {
    TVDBScanSearchCondition& start = list[choice.Start];
    TVDBScanSearchCondition& end = choice.End == -1 ? start : list[choice.End];
    TVDBBTreeRecordIndex& index = m_table.IndexManager()->OpenIndex(start.IndexID);
    const int64_t records = m_table.RecordManager()->RecordCount;
    const double n = static_cast<double>(index.GetApproxRangeRecordCount(m_cursor.SessionId(), records, start, end));
    const double entry = index.EntrySize();
    const double page = m_table.Pages().PageSize();
    const double diskRecord = m_table.FieldManager()->FieldDefs().GetDiskRecordBufferSize();
    const bool otherIndex = m_cursor.IndexId != -1 && m_cursor.IndexId != start.IndexID;
    double cost = n * entry / page;
    if (NeedToCheckOtherConditions(list, choice) || otherIndex) cost += n * (diskRecord / page);
    if (otherIndex) cost += n * entry / page;
    ++CostedChoices;
    return cost;
}

void TVDBScanPlanner::ChooseWithMinScanCost(TVDBScanSearchConditionArray& list, TVDBScanChoice& choice) {
    const TVDBDiskRecordManager& records = *m_table.RecordManager();
    double best = static_cast<double>(records.RecordCount);
    bool chosen = false;
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (!IsIndexCondition(list[i])) continue;
        TVDBScanChoice candidate{i, -1};
        if (i + 1 < list.Count() && IsIndexCondition(list[i + 1]) && list[i + 1].IndexID == list[i].IndexID)
            candidate.End = ++i;
        const double cost = ChoiceCost(list, candidate);
        if (cost < best) {
            best = cost;
            choice = candidate;
            chosen = true;
        }
    }
    const double page = m_table.Pages().PageSize();
    if (!chosen || page == 0) return;
    double plain = static_cast<double>(records.RecordCount - records.GetApproximateRecNo());
    if (m_cursor.IndexId == -1) plain *= m_table.FieldManager()->FieldDefs().GetDiskRecordBufferSize() / page;
    if (plain < best) choice = {};
}

TVDBScanChoice TVDBScanPlanner::ChooseScanConditions(TVDBScanSearchConditionArray& list, bool forward) {
    TVDBScanChoice choice;
    CostedChoices = 0;
    if (!ChooseByHeuristics(list, choice)) ChooseWithMinScanCost(list, choice);
    if (choice.Start != -1 && choice.End != -1) {
        const int order = TVDBBTreeRecordIndex::CompareConditions(list[choice.Start], list[choice.End]);
        const bool startIsLower = order <= 0;
        if (startIsLower != forward) std::swap(choice.Start, choice.End);
    }
    return choice;
}

bool TVDBScanPlanner::IsRecordMatchConditions(TVDBScanSearchConditionArray& list, const TVDBScanChoice& choice,
                                              const uint8_t* record, const TVDBPageItemID& id) {
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (i == choice.Start || i == choice.End) continue;
        TVDBScanSearchCondition& c = list[i];
        if (!IsIndexCondition(c)) {
            if (!c.Expression->Evaluate(record)) return false;
            continue;
        }
        const int cmp = m_table.IndexManager()->OpenIndex(c.IndexID).CompareRecordBuffersByIndex(
            record, static_cast<const uint8_t*>(c.KeyRecordBuffer), c.FieldCount);
        if (!ComparisonFits(c.SearchCondition, cmp)) return false;
    }
    if (!m_cursor.FilterCallback && !m_cursor.ViewCondition) return true;
    std::vector<uint8_t> copy(static_cast<size_t>(m_cursor.RecordDataSize) + 6);
    std::memcpy(copy.data(), record, static_cast<size_t>(m_cursor.RecordDataSize));
    std::memcpy(copy.data() + m_cursor.RecordDataSize, &id.PageNo, 4);
    std::memcpy(copy.data() + m_cursor.RecordDataSize + 4, &id.ItemNo, 2);
    if (m_cursor.ViewCondition && !m_cursor.ViewCondition(copy.data())) return false;
    return !m_cursor.FilterCallback || m_cursor.FilterCallback(copy.data());
}

}  // namespace vyn
