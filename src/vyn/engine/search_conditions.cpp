#include "vyn/engine/search_conditions.h"

#include <cstring>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"

namespace vyn {

void TVDBScanSearchCondition::ClearKeyRecordBuffer() {
    if (KeyRecordBuffer && !BorrowedKeyBuffer) MemoryManager.FreeAndNillMem(KeyRecordBuffer);
    KeyRecordBuffer = nullptr;
}

void TVDBScanSearchCondition::Assign(const TVDBScanSearchCondition& source) {
    if (&source == this) return;
    SearchCondition = source.SearchCondition;
    ClearKeyRecordBuffer();
    BorrowedKeyBuffer = false;
    if (source.KeyRecordBuffer && source.KeyRecordBufferSize > 0) {
        KeyRecordBuffer = MemoryManager.GetMem(static_cast<uint64_t>(source.KeyRecordBufferSize));
        std::memcpy(KeyRecordBuffer, source.KeyRecordBuffer, static_cast<size_t>(source.KeyRecordBufferSize));
    }
    KeyRecordBufferSize = source.KeyRecordBufferSize;
    FieldCount = source.FieldCount;
    IndexID = source.IndexID;
    Expression = source.Expression;
    CreatedFromExpression = source.CreatedFromExpression;
    PartialKey = source.PartialKey;
    SourceExpressions = source.SourceExpressions;
    ExtractedNodes = source.ExtractedNodes;
}

void TVDBScanSearchConditionArray::AddExpression(TVDBScanExpression* expression) {
    auto condition = std::make_unique<TVDBScanSearchCondition>();
    condition->Expression = expression;
    m_items.push_back(std::move(condition));
}

void TVDBScanSearchConditionArray::AddCondition(const TVDBScanSearchCondition& condition) {
    if (!condition.Expression && condition.IndexID == -1)
        throw EVDBException(10388, "Invalid scan condition - indexID = %d, count = %d", {condition.IndexID, Count()});
    auto copy = std::make_unique<TVDBScanSearchCondition>();
    copy->Assign(condition);
    m_items.push_back(std::move(copy));
}

void TVDBScanSearchConditionArray::Delete(int32_t index) {
    if (index < 0 || index >= Count())
        throw EVDBException(10413, "Invalid item number - ItemNo = %d, ItemCount = %d", {index, Count()});
    m_items.erase(m_items.begin() + index);
}

void TVDBScanSearchConditionArray::CreateIndexScanConditionsFromExpressions(const TVDBScanIndexes& indexes, bool flag) {
    // Expressions add their index conditions to this list while it is walked; only the
    // conditions present at the start are asked.
    std::vector<TVDBScanExpression*> expressions;
    for (const auto& c : m_items)
        if (c->Expression) expressions.push_back(c->Expression);
    for (auto* expression : expressions) expression->AddIndexConditions(*this, indexes, flag);
    if (expressions.empty()) return;
    for (int32_t i = 0; i < Count(); ++i) {
        auto& condition = *m_items[static_cast<size_t>(i)];
        if (condition.Expression || condition.IndexID == -1) continue;
        if (const TVDBIndexDef* index = indexes.FindIndexDef(condition.IndexID))
            TryToExtendMultiFieldIndexCondition(i, *index, indexes, expressions);
    }
}

void TVDBScanSearchConditionArray::TryToExtendMultiFieldIndexCondition(
    int32_t index, const TVDBIndexDef& indexDef, const TVDBScanIndexes& indexes,
    const std::vector<TVDBScanExpression*>& expressions) {
    if (indexes.ColumnCount(indexDef) < 2) return;
    auto& condition = *m_items[static_cast<size_t>(index)];
    // After each extension the round starts again; it ends when a whole round extends nothing.
    for (bool extended = true; extended;) {
        extended = false;
        for (auto* expression : expressions) {
            if (expression->ExtendIndexCondition(condition, indexDef)) {
                extended = true;
                break;
            }
        }
    }
}

void TVDBScanSearchConditionArray::RemoveUnusedConditionsCreatedFromExpressions(int32_t& first, int32_t& second) {
    for (bool deleted = true; deleted;) {
        deleted = false;
        // The last position is not examined.
        for (int32_t i = 0; i + 1 < Count(); ++i) {
            if (!m_items[static_cast<size_t>(i)]->CreatedFromExpression || i == first || i == second) continue;
            Delete(i);
            if (first > i) --first;
            if (second > i) --second;
            deleted = true;
            break;
        }
    }
}

void TVDBScanSearchConditionArray::ExtractChosenConditionsFromExpressions(int32_t first, int32_t second) {
    for (const auto& c : m_items)
        if (c->Expression) c->Expression->ExtractChosenConditions(*this, first, second);
}

void TVDBScanSearchConditionArray::ReturnExtractedConditionsToExpressions(int32_t first, int32_t second) {
    for (int32_t chosen : {first, second}) {
        if (chosen < 0 || chosen >= Count()) continue;
        auto& condition = *m_items[static_cast<size_t>(chosen)];
        for (size_t i = 0; i < condition.ExtractedNodes.size() && i < condition.SourceExpressions.size(); ++i)
            condition.SourceExpressions[i]->ReturnNode(condition.ExtractedNodes[i]);
        condition.SourceExpressions.clear();
        condition.ExtractedNodes.clear();
        if (first == second) break;
    }
}

}  // namespace vyn
