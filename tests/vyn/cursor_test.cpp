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
            TVDBFieldDef& field = m_cursor.TableFieldDefs.AddCreated();
            field.SetName(name);
            field.SetFieldDefDataType(aftInteger, 0);
        }
        TVDBIndexDef& index = m_cursor.IndexDefs.AddCreated();
        index.SetName("idx_pkey");
        index.ObjectId = 17;
    }
    std::vector<std::string> CursorFieldNames() const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < m_cursor.CursorFieldDefs.GetCount(); ++i)
            names.push_back(m_cursor.CursorFieldDefs.GetDef(i).Name() + "@" +
                            std::to_string(m_cursor.CursorFieldDefs.GetDef(i).TableFieldNo));
        return names;
    }
    TVDBCursor m_cursor;
};

TEST_F(CursorTest, TheIndexIsChosenByNameWithoutRegardToCase) {
    m_cursor.SetIndexName("IDX_PKEY");
    EXPECT_EQ(m_cursor.IndexId, 17);
    EXPECT_TRUE(m_cursor.IsIndexApplied());
    m_cursor.SetIndexName("other");
    EXPECT_EQ(m_cursor.IndexId, -1);
    EXPECT_FALSE(m_cursor.IsIndexApplied());
}

TEST_F(CursorTest, ProjectionsTakeFieldsByNameAndFreeAliases) {
    m_cursor.ApplyProjection({"score", "pkey", "move"}, {"x", "x", ""});
    EXPECT_EQ(CursorFieldNames(), (std::vector<std::string>{"x@2", "x_1@0", "move@1"}));
    m_cursor.ApplyProjection({"pkey", "move"}, {"pkey", "pkey"});
    EXPECT_EQ(CursorFieldNames(), (std::vector<std::string>{"pkey@0", "pkey_1@1"}));
    ExpectErrors({{"lengths", [&] { m_cursor.ApplyProjection({"pkey"}, {}); }, 10321,
                   "Error - different lists length. L1 = 1, L2 = 0 - Native error: 10321"},
                  {"no fields", [&] { m_cursor.ApplyProjection({}, {}); }, 10322,
                   "No fields were specified while setting projection - Native error: 10322"},
                  {"unknown", [&] { m_cursor.ApplyProjection({"nope"}, {""}); }, 10323,
                   "Cannot find field nope - Native error: 10323"}});
}

TEST_F(CursorTest, RenamingATableField) {
    m_cursor.RenameField("MOVE", "step");
    EXPECT_NE(m_cursor.TableFieldDefs.GetFieldDefByName("step"), nullptr);
    ExpectErrors(
        {{"missing", [&] { m_cursor.RenameField("move", "x"); }, 30345, "Field 'move' not found - Native error: 30345"},
         {"taken", [&] { m_cursor.RenameField("step", "score"); }, 30346,
          "Cannot rename field 'step'. Field 'score' already exists - Native error: 30346"}});
}

TEST_F(CursorTest, APositionIsSavedAndRestored) {
    m_cursor.IsBOF = false;
    m_cursor.RecordId = {7, 3};
    const TVDBCursorPosition saved = m_cursor.SavePosition();
    m_cursor.IsEOF = true;
    m_cursor.RecordId = {9, 1};
    m_cursor.RestorePosition(saved);
    EXPECT_FALSE(m_cursor.IsBOF);
    EXPECT_FALSE(m_cursor.IsEOF);
    EXPECT_EQ(m_cursor.RecordId, (TVDBPageItemID{7, 3}));
}

}  // namespace
}  // namespace vyn
