// Scan planning: the conditions that restrict a search (a key, a range, the record before a
// distinct step) are merged per index, checked for a contradiction, and at most two of them are
// chosen to drive an index scan, by rule or by the estimated pages read.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "vyn/engine/records/record_page.h"
#include "vyn/engine/search_conditions.h"

namespace vyn {

class TVDBCursor;
class TVDBTableData;

// What merging an accepted condition A with a new condition B of the same index leaves.
enum class TVDBConditionMerge {
    Incompatible,     // no record can satisfy both
    Keep,             // no merge: both stay
    TakeA,            // A alone says it all
    TakeB,            // B alone says it all and takes A's place
    TakeFewer,        // the one over fewer fields
    TakeMore,         // the one over more fields
    TakeMoreAsEqual,  // the one over more fields, as an equality
};

// Whether the two may merge at all: an equality merges with a strict inequality only when it
// compares at least as many fields.
bool MayMergeConditions(TVDBSearchCondition a, int32_t countA, TVDBSearchCondition b, int32_t countB);
// cmp is A's key against B's key over the smaller field count, in index order.
TVDBConditionMerge MergeSearchConditions(TVDBSearchCondition a, int32_t countA, TVDBSearchCondition b, int32_t countB,
                                         int cmp);
// Whether a comparison result of a record against a condition's key satisfies the condition.
bool ComparisonFits(TVDBSearchCondition condition, int cmp);

// The chosen conditions, as positions in the list (-1: none).
struct TVDBScanChoice {
    int32_t Start = -1;
    int32_t End = -1;
};

class TVDBScanPlanner : public TVDBScanIndexes {
public:
    TVDBScanPlanner(TVDBTableData& table, TVDBCursor& cursor) : m_table(table), m_cursor(cursor) {}

    // The cursor's key condition, the given expression and the cursor's filter expression, its
    // range and distinct step as conditions. Raises 20258 for a key condition without an index.
    void PrepareConditions(TVDBScanSearchConditionArray& list, bool forward,
                           const TVDBScanSearchCondition* keyCondition, TVDBScanExpression* expression = nullptr);
    // Merges the index conditions per index and drops duplicates; false when they contradict
    // each other (the list then stays as it was).
    bool OptimizeSearchConditions(TVDBScanSearchConditionArray& list);
    TVDBScanChoice ChooseScanConditions(TVDBScanSearchConditionArray& list, bool forward);
    bool NeedToCheckOtherConditions(TVDBScanSearchConditionArray& list, const TVDBScanChoice& choice) const;
    // Every condition but the chosen ones holds for the record, and the cursor's filter agrees.
    bool IsRecordMatchConditions(TVDBScanSearchConditionArray& list, const TVDBScanChoice& choice,
                                 const uint8_t* record, const TVDBPageItemID& id);
    bool IsIndexUnique(int32_t indexId) const;
    // The table's indexes, for the expressions' index conditions.
    std::vector<int32_t> IndexIDs() const override;
    const TVDBIndexDef* FindIndexDef(int32_t indexID) const override;
    int32_t ColumnCount(const TVDBIndexDef& index) const override;

    // How many conditions were costed by the last choice (the rule's choices cost nothing).
    int32_t CostedChoices = 0;

private:
    int Compare(int32_t indexId, const TVDBScanSearchCondition& a, const TVDBScanSearchCondition& b, int32_t count);
    bool IsEqualConditions(const TVDBScanSearchCondition& a, const TVDBScanSearchCondition& b);
    void RemoveDuplicateConditions(TVDBScanSearchConditionArray& accepted);
    bool ChooseByHeuristics(TVDBScanSearchConditionArray& list, TVDBScanChoice& choice);
    void ChooseWithMinScanCost(TVDBScanSearchConditionArray& list, TVDBScanChoice& choice);
    double ChoiceCost(TVDBScanSearchConditionArray& list, const TVDBScanChoice& choice);

    TVDBTableData& m_table;
    TVDBCursor& m_cursor;
};

}  // namespace vyn
