#include "vyn/engine/definitions/adv_defs.h"

#include <gtest/gtest.h>

#include "engine_error_matchers.h"

namespace vyn {
namespace {

TEST(AdvancedFieldDefinitions, ConstructionFindCopyAndDelete) {
    TVDBAdvFieldDefs defs;
    TVDBAdvFieldDef& fresh = defs.AddFieldDef();
    EXPECT_EQ(fresh.ObjectId, -1);
    EXPECT_EQ(fresh.AutoincMaxValue, INT64_MAX);
    EXPECT_EQ(fresh.BLOBBlockSize, 102400);
    EXPECT_TRUE(fresh.DefaultValue.GetIsNull());
    fresh.Name = "pkey";
    fresh.DefaultValue.SetDataAsString("x");
    defs.Add("memo", aftMemo, 0, false, acaBZIP, 9);
    EXPECT_EQ(defs.Find("PKEY"), &defs.GetDef(0));
    EXPECT_EQ(defs.Find("Memo")->BLOBCompressionAlgorithm, acaBZIP);

    TVDBAdvFieldDefs copy;
    copy.Assign(defs);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetDef(0).DefaultValue.GetDataAsString(), "x");
    EXPECT_NE(copy.GetDef(0).DefaultValue.Data(), defs.GetDef(0).DefaultValue.Data());  // copied by value

    copy.SetDef(1, std::make_unique<TVDBAdvFieldDef>());
    EXPECT_EQ(copy.GetDef(1).Name, "");
    copy.DeleteFieldDef("PKEY");
    EXPECT_EQ(copy.GetCount(), 1);
    auto raised = testing::RaisedBy([&] { copy.DeleteFieldDef("nothing"); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Field 'nothing' not found - Native error: 30349");
}

TEST(AdvancedIndexDefinitions, AssignSkipsTemporaryIndexesAndUpdateAsksTheDataset) {
    struct Dataset : TVDBIndexDefsOwner {
        void UpdateIndexDefs() override { ++updates; }
        int updates = 0;
    } dataset;
    TVDBAdvIndexDefs defs(&dataset);
    defs.Add("idx_open", "pkey", 0);
    defs.Add("marked", "a;b", ixUnique, true, "b");
    defs.Add("my_temporary_idx", "c", 0);
    EXPECT_EQ(defs.Find("IDX_OPEN")->Fields, "pkey");

    TVDBAdvIndexDefs kept;
    kept.Assign(defs, true);
    ASSERT_EQ(kept.GetCount(), 1);
    EXPECT_EQ(kept.GetDef(0).Name, "idx_open");
    kept.Assign(defs, false);
    EXPECT_EQ(kept.GetCount(), 3);
    EXPECT_EQ(kept.GetDef(1).DescFields, "b");

    defs.Update();
    EXPECT_EQ(dataset.updates, 1);
    TVDBAdvIndexDefs orphan;
    orphan.Update();
    auto raised = testing::RaisedBy([&] { orphan.DeleteIndexDef("x"); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Index 'x' not found - Native error: 20190");
}

}  // namespace
}  // namespace vyn
