#include "vyn/engine/tables/cursor.h"

#include <gtest/gtest.h>

#include "engine_error_matchers.h"

namespace vyn {
namespace {

using testing::ExpectErrors;

class CursorTest : public ::testing::Test {
protected:
    CursorTest() {
        for (const char* name : {"pkey", "move", "score"}) {
            TVDBFieldDef& field = cursor_.TableFieldDefs.AddCreated();
            field.SetName(name);
            field.SetFieldDefDataType(aftInteger, 0);
        }
        TVDBIndexDef& index = cursor_.IndexDefs.AddCreated();
        index.SetName("idx_pkey");
        index.ObjectId = 17;
    }
    std::vector<std::string> CursorFieldNames() const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < cursor_.CursorFieldDefs.GetCount(); ++i)
            names.push_back(cursor_.CursorFieldDefs.GetDef(i).Name() + "@" +
                            std::to_string(cursor_.CursorFieldDefs.GetDef(i).TableFieldNo));
        return names;
    }
    TVDBCursor cursor_;
};

TEST_F(CursorTest, TheIndexIsChosenByNameWithoutRegardToCase) {
    cursor_.SetIndexName("IDX_PKEY");
    EXPECT_EQ(cursor_.IndexId, 17);
    EXPECT_TRUE(cursor_.IsIndexApplied());
    cursor_.SetIndexName("other");
    EXPECT_EQ(cursor_.IndexId, -1);
    EXPECT_FALSE(cursor_.IsIndexApplied());
}

TEST_F(CursorTest, ProjectionsTakeFieldsByNameAndFreeAliases) {
    cursor_.ApplyProjection({"score", "pkey", "move"}, {"x", "x", ""});
    EXPECT_EQ(CursorFieldNames(), (std::vector<std::string>{"x@2", "x_1@0", "move@1"}));
    cursor_.ApplyProjection({"pkey", "move"}, {"pkey", "pkey"});
    EXPECT_EQ(CursorFieldNames(), (std::vector<std::string>{"pkey@0", "pkey_1@1"}));
    ExpectErrors({{"lengths", [&] { cursor_.ApplyProjection({"pkey"}, {}); }, 10321,
                   "Error - different lists length. L1 = 1, L2 = 0 - Native error: 10321"},
                  {"no fields", [&] { cursor_.ApplyProjection({}, {}); }, 10322,
                   "No fields were specified while setting projection - Native error: 10322"},
                  {"unknown", [&] { cursor_.ApplyProjection({"nope"}, {""}); }, 10323,
                   "Cannot find field nope - Native error: 10323"}});
}

TEST_F(CursorTest, RenamingATableField) {
    cursor_.RenameField("MOVE", "step");
    EXPECT_NE(cursor_.TableFieldDefs.GetFieldDefByName("step"), nullptr);
    ExpectErrors(
        {{"missing", [&] { cursor_.RenameField("move", "x"); }, 30345, "Field 'move' not found - Native error: 30345"},
         {"taken", [&] { cursor_.RenameField("step", "score"); }, 30346,
          "Cannot rename field 'step'. Field 'score' already exists - Native error: 30346"}});
}

TEST_F(CursorTest, APositionIsSavedAndRestored) {
    cursor_.IsBOF = false;
    cursor_.RecordId = {7, 3};
    const TVDBCursorPosition saved = cursor_.SavePosition();
    cursor_.IsEOF = true;
    cursor_.RecordId = {9, 1};
    cursor_.RestorePosition(saved);
    EXPECT_FALSE(cursor_.IsBOF);
    EXPECT_FALSE(cursor_.IsEOF);
    EXPECT_EQ(cursor_.RecordId, (TVDBPageItemID{7, 3}));
}

}  // namespace
}  // namespace vyn
