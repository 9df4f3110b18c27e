#include "vyn/engine/search_conditions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine_error_matchers.h"
#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/memory_manager.h"

namespace vyn {

namespace {

using testing::ExpectErrors;

class Indexes : public TVDBScanIndexes {
public:
    std::map<int32_t, TVDBIndexDef> defs;
    // Only an index's column count matters to the search conditions.
    void Add(int32_t id, int32_t columns) { defs[id].SetColumnCount(columns); }
    std::vector<int32_t> IndexIDs() const override {
        std::vector<int32_t> ids;
        for (const auto& entry : defs) ids.push_back(entry.first);
        return ids;
    }
    const TVDBIndexDef* FindIndexDef(int32_t id) const override {
        auto it = defs.find(id);
        return it == defs.end() ? nullptr : &it->second;
    }
    int32_t ColumnCount(const TVDBIndexDef& index) const override { return index.GetColumnCount(); }
};

// Stands in for the expression engine: adds one index condition on index 1 and extends a
// condition by one column per call as long as it has columns left to offer.
class Expression : public TVDBScanExpression {
public:
    int extensionsLeft = 0;
    int extendCalls = 0;
    std::vector<TVDBExpressionNode*> returned;

    bool Evaluate(const uint8_t*) const override { return true; }
    bool IsEmpty() const override { return false; }

    void AddIndexConditions(TVDBScanSearchConditionArray& conditions, const TVDBScanIndexes&, bool) override {
        TVDBScanSearchCondition c;
        c.IndexID = 1;
        c.FieldCount = 1;
        c.SearchCondition = scEqual;
        c.CreatedFromExpression = true;
        conditions.AddCondition(c);
    }
    bool ExtendIndexCondition(TVDBScanSearchCondition& condition, const TVDBIndexDef&) override {
        ++extendCalls;
        if (extensionsLeft == 0) return false;
        --extensionsLeft;
        ++condition.FieldCount;
        return true;
    }
    void ExtractChosenConditions(TVDBScanSearchConditionArray&, int32_t, int32_t) override {}
    void ReturnNode(TVDBExpressionNode* node) override { returned.push_back(node); }
};

TVDBScanSearchCondition& IndexCondition(TVDBScanSearchCondition& c, int32_t id, bool fromExpression = false) {
    c.IndexID = id;
    c.CreatedFromExpression = fromExpression;
    return c;
}

TEST(ScanSearchConditions, AssignCopiesAnOwnedKeyBuffer) {
    uint64_t before = MemoryManager.AllocatedSize();
    {
        char key[6] = "abcde";
        TVDBScanSearchCondition borrowed(true);
        borrowed.KeyRecordBuffer = key;
        borrowed.KeyRecordBufferSize = 5;
        borrowed.IndexID = 3;
        borrowed.FieldCount = 2;
        borrowed.PartialKey = true;
        borrowed.SearchCondition = scGreaterEqual;
        TVDBScanSearchCondition copy;
        copy.Assign(borrowed);
        EXPECT_NE(copy.KeyRecordBuffer, static_cast<void*>(key));
        EXPECT_FALSE(copy.BorrowedKeyBuffer);
        EXPECT_EQ(std::memcmp(copy.KeyRecordBuffer, "abcde", 5), 0);
        EXPECT_EQ(copy.IndexID, 3);
        EXPECT_EQ(copy.FieldCount, 2);
        EXPECT_TRUE(copy.PartialKey);
        EXPECT_EQ(copy.SearchCondition, scGreaterEqual);
        EXPECT_EQ(MemoryManager.AllocatedSize(), before + 5);
    }
    EXPECT_EQ(MemoryManager.AllocatedSize(), before) << "the copy frees its own buffer, never the borrowed one";
}

TEST(ScanSearchConditions, ErrorsOfTheConditionList) {
    ExpectErrors({
        {"condition without expression or index",
         [] {
             TVDBScanSearchConditionArray a;
             a.AddCondition(TVDBScanSearchCondition());
         },
         10388, "Invalid scan condition - indexID = -1, count = 0 - Native error: 10388"},
        {"delete past the end",
         [] {
             TVDBScanSearchConditionArray a;
             for (int i = 0; i < 3; ++i) a.AddExpression(nullptr);
             a.Delete(3);
         },
         10413, "Invalid item number - ItemNo = 3, ItemCount = 3 - Native error: 10413"},
    });
}

TEST(ScanSearchConditions, ExpressionsAddAndExtendIndexConditions) {
    Indexes indexes;
    indexes.Add(1, 3);
    Expression expression;
    expression.extensionsLeft = 2;
    TVDBScanSearchConditionArray a;
    a.AddExpression(&expression);
    a.CreateIndexScanConditionsFromExpressions(indexes, false);
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a[1].IndexID, 1);
    EXPECT_EQ(a[1].FieldCount, 3) << "extended until a whole round extends nothing";
    EXPECT_EQ(expression.extendCalls, 3);

    // An index of one column is never offered for extension.
    Indexes single;
    single.Add(1, 1);
    Expression other;
    other.extensionsLeft = 5;
    TVDBScanSearchConditionArray b;
    b.AddExpression(&other);
    b.CreateIndexScanConditionsFromExpressions(single, false);
    EXPECT_EQ(other.extendCalls, 0);
}

TEST(ScanSearchConditions, UnusedConditionsFromExpressionsAreRemovedKeepingTheChosenOnes) {
    TVDBScanSearchConditionArray a;
    TVDBScanSearchCondition c;
    for (int32_t id : {10, 11, 12, 13, 14}) a.AddCondition(IndexCondition(c, id, id != 12));
    int32_t first = 3, second = 2;
    a.RemoveUnusedConditionsCreatedFromExpressions(first, second);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < a.Count(); ++i) ids.push_back(a[i].IndexID);
    EXPECT_EQ(ids, std::vector<int32_t>({12, 13, 14})) << "the last position is never examined";
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(ScanSearchConditions, ExtractedNodesGoBackToTheirExpressions) {
    Expression expression;
    TVDBScanSearchConditionArray a;
    TVDBScanSearchCondition c;
    IndexCondition(c, 1);
    auto* node = reinterpret_cast<TVDBExpressionNode*>(0x1000);
    c.SourceExpressions.push_back(&expression);
    c.ExtractedNodes.push_back(node);
    a.AddCondition(c);
    a.ReturnExtractedConditionsToExpressions(0, 0);
    EXPECT_EQ(expression.returned, std::vector<TVDBExpressionNode*>({node}));
    EXPECT_TRUE(a[0].ExtractedNodes.empty());
}

}  // namespace
}  // namespace vyn
