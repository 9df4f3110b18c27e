// Scan search conditions: the unit of work of record searching. A condition either stands for
// a filter expression or compares leading columns of one index with a key record buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vyn {

enum TVDBSearchCondition : uint8_t {
    scNone = 0,
    scEqual = 1,
    scLower = 2,
    scGreater = 3,
    scLowerEqual = 4,
    scGreaterEqual = 5,
};

class TVDBIndexDef;
class TVDBExpressionNode;
class TVDBScanSearchCondition;
class TVDBScanSearchConditionArray;

// The index definitions a scan may use, looked up by index identifier.
class TVDBScanIndexes {
public:
    virtual ~TVDBScanIndexes() = default;
    virtual std::vector<int32_t> IndexIDs() const = 0;
    virtual const TVDBIndexDef* FindIndexDef(int32_t indexID) const = 0;
    virtual int32_t ColumnCount(const TVDBIndexDef& index) const = 0;
};

// What record searching needs of a filter expression; the expression engine implements it.
class TVDBScanExpression {
public:
    virtual ~TVDBScanExpression() = default;
    // Whether the memory record satisfies what is left of the expression.
    virtual bool Evaluate(const uint8_t* record) const = 0;
    // Nothing is left: every part was given up to chosen conditions.
    virtual bool IsEmpty() const = 0;
    // Adds to the list the index conditions that the expression implies for the given indexes.
    virtual void AddIndexConditions(TVDBScanSearchConditionArray& conditions, const TVDBScanIndexes& indexes,
                                    bool flag) = 0;
    // Tries to extend the condition over further columns of the index; answers whether it did.
    virtual bool ExtendIndexCondition(TVDBScanSearchCondition& condition, const TVDBIndexDef& index) = 0;
    // Gives up the nodes that the conditions at the two chosen positions now stand for.
    virtual void ExtractChosenConditions(TVDBScanSearchConditionArray& conditions, int32_t first, int32_t second) = 0;
    // Takes back a node given up earlier.
    virtual void ReturnNode(TVDBExpressionNode* node) = 0;
};

class TVDBScanSearchCondition {
public:
    explicit TVDBScanSearchCondition(bool borrowedKeyBuffer = false) : BorrowedKeyBuffer(borrowedKeyBuffer) {}
    ~TVDBScanSearchCondition() { ClearKeyRecordBuffer(); }
    TVDBScanSearchCondition(const TVDBScanSearchCondition&) = delete;
    TVDBScanSearchCondition& operator=(const TVDBScanSearchCondition&) = delete;

    void Assign(const TVDBScanSearchCondition& source);
    // Frees the key buffer unless it belongs to someone else.
    void ClearKeyRecordBuffer();

    TVDBScanExpression* Expression = nullptr;
    TVDBSearchCondition SearchCondition = scNone;
    void* KeyRecordBuffer = nullptr;  // a block of the engine's memory manager
    int32_t KeyRecordBufferSize = 0;
    int32_t FieldCount = 0;
    int32_t IndexID = -1;
    bool CreatedFromExpression = false;
    // Parallel lists: the expression each node was taken out of, and the node.
    std::vector<TVDBScanExpression*> SourceExpressions;
    std::vector<TVDBExpressionNode*> ExtractedNodes;
    bool BorrowedKeyBuffer;
    bool PartialKey = false;
};

class TVDBScanSearchConditionArray {
public:
    void AddExpression(TVDBScanExpression* expression);
    void AddCondition(const TVDBScanSearchCondition& condition);
    void Delete(int32_t index);
    void CreateIndexScanConditionsFromExpressions(const TVDBScanIndexes& indexes, bool flag);
    void TryToExtendMultiFieldIndexCondition(int32_t index, const TVDBIndexDef& indexDef,
                                             const TVDBScanIndexes& indexes,
                                             const std::vector<TVDBScanExpression*>& expressions);
    void RemoveUnusedConditionsCreatedFromExpressions(int32_t& first, int32_t& second);
    void ExtractChosenConditionsFromExpressions(int32_t first, int32_t second);
    void ReturnExtractedConditionsToExpressions(int32_t first, int32_t second);

    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    TVDBScanSearchCondition& operator[](int32_t i) { return *m_items[static_cast<size_t>(i)]; }

private:
    std::vector<std::unique_ptr<TVDBScanSearchCondition>> m_items;
};

}  // namespace vyn
