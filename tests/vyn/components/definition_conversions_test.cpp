// Definitions moved between the dataset's lists, the advanced definitions and the engine's, and
// the errors made from the cursor's result codes.
#include "vyn/components/definition_conversions.h"

#include <gtest/gtest.h>

#include "vyn/components/component.h"
#include "vyn/components/engine_errors.h"
#include "vyn/engine/exceptions.h"

namespace vyn {
namespace {

using namespace Vdbmain;

TFieldDefs ThreeFields() {
    TFieldDefs defs;
    defs.Add("a", ftInteger);
    defs.Add("b", ftString, 10);
    defs.Add("c", ftDate);
    return defs;
}

TEST(GetNamesList, SplitsOnCommasAndSemicolonsAndTrims) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{"pkey, move", {"pkey", "move"}}, Case{"pkey;move", {"pkey", "move"}},
                          Case{"a;;b", {"a", "", "b"}}, Case{"a;", {"a"}}, Case{"", {}}, Case{"  x  ", {"x"}}}) {
        std::vector<std::string> names{"left over"};
        GetNamesList(names, c.text);
        EXPECT_EQ(names, c.names) << c.text;
    }
}

TEST(FillVDBIndexDef, TakesColumnsOrderCaseAndSizesFromTheLists) {
    const TFieldDefs fields = ThreeFields();
    TVDBIndexDef def;
    FillVDBIndexDef(def, "ix", "a;b", ixDescending, false, "", "", "", fields);
    ASSERT_EQ(def.GetColumnCount(), 2);
    EXPECT_TRUE(def.Columns[0].Descending && def.Columns[1].Descending);

    FillVDBIndexDef(def, "ix", "a;B", ixDescending | ixUnique, true, "b", "A", "10;;30", fields);
    EXPECT_FALSE(def.Columns[0].Descending);
    EXPECT_TRUE(def.Columns[1].Descending);
    EXPECT_TRUE(def.Columns[0].CaseInsensitive);
    EXPECT_FALSE(def.Columns[1].CaseInsensitive);
    EXPECT_TRUE(def.Unique);
    EXPECT_FALSE(def.Primary);
    EXPECT_TRUE(def.Temporary);

    FillVDBIndexDef(def, "ix", "a;b;c", 0, false, "", "", "10;;30", fields);
    EXPECT_EQ(def.Columns[0].MaxIndexedSize, 10);
    EXPECT_EQ(def.Columns[1].MaxIndexedSize, 20);
    EXPECT_EQ(def.Columns[2].MaxIndexedSize, 30);

    EXPECT_THROW(FillVDBIndexDef(def, "ix", "a", 0, false, "", "", "ten", fields), EDatabaseError);
    struct Failure {
        const char* name;
        const char* fields;
        int32_t code;
        const char* text;
    };
    for (const Failure& f :
         {Failure{"", "a", 20048, "Invalid index name ''"}, Failure{"ix", "", 20049, "Cannot find index field ''"},
          Failure{"ix", "a;zz", 20050, "Cannot find index field 'zz'"}}) {
        try {
            FillVDBIndexDef(def, f.name, f.fields, 0, false, "", "", "", fields);
            ADD_FAILURE() << f.code;
        } catch (const EVDBException& error) {
            EXPECT_EQ(error.ErrorCode(), f.code);
            EXPECT_NE(std::string(error.what()).find(f.text), std::string::npos) << error.what();
        }
    }
}

TEST(AddConstraintForIndex, KeyIndexesImplyNamedConstraints) {
    TVDBConstraintDefs constraints;
    TVDBIndexDef primary;
    primary.SetName("pk");
    primary.ObjectId = 9;
    primary.Primary = kTrueByte;
    primary.Columns = {TVDBIndexColumn{"a"}, TVDBIndexColumn{"b"}};
    TVDBConstraintDef* made = AddConstraintForIndex(primary, constraints);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ConstraintType, ctPK);
    EXPECT_EQ(made->Name(), "C_PK$a$b");
    EXPECT_EQ(made->Target.Name, "pk");
    EXPECT_EQ(made->Target.Id, 9);

    TVDBIndexDef unique;
    unique.SetName("idx_open");
    unique.Unique = kTrueByte;
    unique.Columns = {TVDBIndexColumn{"pkey"}};
    made = AddConstraintForIndex(unique, constraints);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "C_Unique$pkey");
    ASSERT_EQ(static_cast<TVDBConstraintDefUnique*>(made)->KeyColumns.size(), 1u);

    TVDBIndexDef plain;
    plain.SetName("idx");
    EXPECT_EQ(AddConstraintForIndex(plain, constraints), nullptr);
    EXPECT_EQ(constraints.GetCount(), 2);
}

TEST(FieldDefinitions, GoDownWithConstraintsAndComeBackFoldedIn) {
    TVDBAdvFieldDefs advanced;
    advanced.Add("id", aftAutoInc, 0, true);
    advanced.Add("name", aftString, 12, true);
    TVDBAdvFieldDef& score = advanced.Add("score", aftInteger, 0, false);
    const int32_t low = -5, high = 500;
    score.MinValue.SetData(&low, 4, bftSignedInt32, true);
    score.MaxValue.SetData(&high, 4, bftSignedInt32, true);
    score.BLOBBlockSize = 0;
    TVDBIndexDefs indexes;
    TVDBIndexDef& primary = indexes.AddCreated();
    primary.SetName("pk");
    primary.Primary = kTrueByte;
    primary.Columns = {TVDBIndexColumn{"id"}};

    TVDBFieldDefs engine;
    TVDBConstraintDefs constraints;
    ConvertAdvFieldDefsToVDBFieldDefs(advanced, engine, indexes, false, constraints);
    ASSERT_EQ(engine.GetCount(), 3);
    EXPECT_EQ(engine.GetDef(1).Size, 12u);
    EXPECT_EQ(engine.GetDef(2).BLOBBlockSize, DefaultBLOBBlockSize);
    // not null id, not null name, check score, the primary key
    ASSERT_EQ(constraints.GetCount(), 4);
    EXPECT_EQ(constraints.GetDef(0).ConstraintType, ctNotNull);
    EXPECT_EQ(constraints.GetDef(0).Target.Name, "id");
    EXPECT_EQ(constraints.GetDef(2).ConstraintType, ctCheck);
    EXPECT_EQ(constraints.GetDef(3).Name(), "C_PK$id");

    TVDBConstraintDefs none;
    ConvertAdvFieldDefsToVDBFieldDefs(advanced, engine, indexes, true, none);
    EXPECT_EQ(none.GetCount(), 1);  // only the primary key

    // Back up: the table's fields carry object ids, the constraints point at them.
    for (int32_t i = 0; i < engine.GetCount(); ++i) {
        engine.GetDef(i).ObjectId = 100 + i;
        engine.GetDef(i).TableFieldNo = i;
    }
    for (int32_t i = 0; i < 3; ++i) constraints.GetDef(i).Target.Id = 100 + (i == 2 ? 2 : i);
    TFieldDefs dataset;
    ConvertVDBFieldDefsToFieldDefs(engine, constraints, dataset);
    ASSERT_EQ(dataset.Count(), 3);
    EXPECT_EQ(dataset[0].DataType, ftAutoInc);
    EXPECT_FALSE(dataset[0].Required);  // an autoincrement is never asked of the user
    EXPECT_TRUE(dataset[1].Required);
    EXPECT_EQ(dataset[1].Size, 12);
    EXPECT_FALSE(dataset[2].Required);

    TVDBAdvFieldDefs back;
    ConvertVDBFieldDefsToAdvFieldDefs(engine, engine, constraints, back);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_TRUE(back.GetDef(0).Required);
    EXPECT_EQ(back.GetDef(0).ObjectId, 100);
    EXPECT_FALSE(back.GetDef(2).MinValue.GetIsNull());
    EXPECT_FALSE(back.GetDef(2).MaxValue.GetIsNull());

    constraints.GetDef(0).Target.Id = 999;
    try {
        ConvertVDBFieldDefsToAdvFieldDefs(engine, engine, constraints, back);
        ADD_FAILURE();
    } catch (const EVDBException& error) {
        EXPECT_EQ(error.ErrorCode(), 30032);
        EXPECT_NE(std::string(error.what()).find("Field #999 not found"), std::string::npos);
    }
}

TEST(IndexDefinitions, RoundTripThroughAllThreeForms) {
    TIndexDefs platformDefs;
    platformDefs.Add(TIndexDef{"idx_open", "pkey", "", "", 0});
    platformDefs.Add(TIndexDef{"idx_two", "a;b", "b", "a", ixUnique});
    TVDBAdvIndexDefs advanced;
    ConvertIndexDefsToAdvIndexDefs(platformDefs, advanced);
    TFieldDefs fields = ThreeFields();
    fields.Add("pkey", ftString, 16);
    TVDBIndexDefs engine;
    ConvertAdvIndexDefsToVDBIndexDefs(advanced, engine, fields);
    ASSERT_EQ(engine.GetCount(), 2);
    EXPECT_TRUE(engine.GetIndexDef(1).Unique);
    TVDBAdvIndexDefs again;
    ConvertVDBIndexDefsToAdvIndexDefs(engine, again);
    EXPECT_EQ(again.GetDef(1).Fields, "a;b");
    EXPECT_EQ(again.GetDef(1).DescFields, "b");
    EXPECT_EQ(again.GetDef(1).CaseInsFields, "a");
    EXPECT_EQ(again.GetDef(1).MaxIndexedSizes, "20;20");
    EXPECT_EQ(again.GetDef(1).Options, ixUnique);
    TIndexDefs back;
    ConvertAdvIndexDefsToIndexDefs(again, back);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[0].Name, "idx_open");
    EXPECT_EQ(back[0].Fields, "pkey");
}

TEST(TIndexDefs, FindsTheIndexServingAFieldList) {
    TIndexDefs defs;
    defs.Add(TIndexDef{"by_pkey_move", "pkey;move", "", "", 0});
    defs.Add(TIndexDef{"down", "PKEY", "", "", ixDescending});
    defs.Add(TIndexDef{"pkeys", "pkeyx", "", "", 0});
    ASSERT_NE(defs.FindIndexForFields("pkey"), nullptr);
    EXPECT_EQ(defs.FindIndexForFields("pkey")->Name, "by_pkey_move");  // a prefix followed by ";"
    defs.Add(TIndexDef{"idx_open", "Pkey", "", "", 0});
    EXPECT_EQ(defs.FindIndexForFields("pkey")->Name, "idx_open");  // the exact list first
    EXPECT_EQ(defs.FindIndexForFields("move"), nullptr);
}

TEST(CompressionAlgorithms, CorrespondValueForValue) {
    for (int value = 0; value < 6; ++value) {
        const auto engine =
            ConvertCompressionAlgorithmToVDBCompressionAlgorithm(static_cast<TCompressionAlgorithm>(value));
        const auto component =
            ConvertVDBCompressionAlgorithmToCompressionAlgorithm(static_cast<TVDBCompressionAlgorithm>(value));
        EXPECT_EQ(static_cast<int>(engine), value <= 3 ? value : 0);
        EXPECT_EQ(static_cast<int>(component), value <= 3 ? value : 0);
    }
}

TEST(EVDBEngineError, CarriesTheCodeAndItsText) {
    struct Case {
        int32_t code;
        const char* message;
    };
    for (const Case& c :
         {Case{-12, "Derededi Vevude Error # -12 Record is locked"},
          Case{-4,
               "Derededi Vevude Error # -4 Error updating record - record was modified by other "
               "process"},
          Case{-8, "Derededi Vevude Error # -8 Field 'x' must have a value"},
          Case{-13, "Derededi Vevude Error # -13 Table is locked"}, Case{7, "Derededi Vevude Error # 7 "}}) {
        try {
            Check(c.code, "Field 'x' must have a value");
            ADD_FAILURE() << c.code;
        } catch (const EVDBEngineError& error) {
            EXPECT_EQ(error.ResultCode(), c.code);
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_NO_THROW(Check(0, "ignored"));
}

}  // namespace
}  // namespace vyn
