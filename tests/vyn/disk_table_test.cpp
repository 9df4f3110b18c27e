#include "vyn/engine/tables/disk_table_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "book_database_fixture.h"
#include "database_fixture.h"
#include "engine_error_matchers.h"
#include "platform/random_source.h"
#include "storage_test_support.h"
#include "vyn/engine/containers.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/internal_file.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/record_bitmap.h"

namespace vyn {
namespace {

using testing::BookDatabase;
using testing::BookRow;
using testing::ExpectErrors;
using testing::ReadWholeFile;
using testing::ScratchFolder;

class DiskTableTest : public ::testing::Test {
protected:
    ScratchFolder m_folder;
    std::string m_path = m_folder.File("book.vdb");
};

// 2,000 seeded rows and the edge rows, written, closed and read back in key order by a read-only
// session that leaves the file as it was.
TEST_F(DiskTableTest, BookRowsWrittenAndReadBackInKeyOrder) {
    BookDatabase db(m_path, 4096);
    db.Connect();
    db.CreateBook();
    db.Open();
    platform::RandomSource random(2026);
    for (int i = 0; i < 2000; ++i)
        db.Insert({"p" + std::to_string(random.between(0, 1499)), static_cast<int32_t>(random.between(-9999, 9999))});
    for (const BookRow& edge : std::vector<BookRow>{{"", 0},
                                                    {"", 1},
                                                    {"same", std::numeric_limits<int32_t>::max()},
                                                    {"same", std::numeric_limits<int32_t>::min()},
                                                    {"zzzzzzzzzzzzzzzz", -1}})
        db.Insert(edge);
    EXPECT_EQ(db.Table().InternalGetRecordCount(db.Cursor()), 2005);
    ASSERT_EQ(db.Walk(), db.Expected());
    EXPECT_GE(db.CheckTrees(), 2);
    const auto model = db.m_model;
    db.Close();

    const auto bytes = ReadWholeFile(m_path);
    const auto written = std::filesystem::last_write_time(m_path);
    db.Connect(true);
    db.Open();
    EXPECT_TRUE(db.Database().ReadOnly);
    EXPECT_EQ(db.Table().InternalGetRecordCount(db.Cursor()), 2005);
    db.m_model = model;
    EXPECT_EQ(db.Walk(true), db.Expected());
    EXPECT_EQ(db.Walk(false), db.Expected());
    db.Close();
    EXPECT_EQ(ReadWholeFile(m_path), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(m_path), written);
}

// Random inserts, key changes and deletes through the table: order, count, record numbers both
// ways and every tree agree with the model, with splits and merges below the root.
TEST_F(DiskTableTest, BookTableAgreesWithTheModelThroughInsertsUpdatesAndDeletes) {
    BookDatabase db(m_path, 512);
    db.Connect();
    db.CreateBook();
    db.Open();
    platform::RandomSource random(77);
    std::vector<TVDBPageItemID> present;
    int deepest = 0;
    auto key = [&] { return "k" + std::to_string(random.between(0, 300)); };
    auto check = [&] {
        deepest = std::max(deepest, db.CheckTrees());
        ASSERT_EQ(db.Table().InternalGetRecordCount(db.Cursor()), static_cast<int64_t>(db.m_model.size()));
        const auto expected = db.Expected();
        ASSERT_EQ(db.Walk(true), expected);
        ASSERT_EQ(db.Walk(false), expected);
        for (int i = 0; i < 5 && !expected.empty(); ++i) {
            const int64_t at = random.between(0, static_cast<int64_t>(expected.size()) - 1);
            db.Table().SetRecNo(db.Cursor(), at + 1);
            ASSERT_EQ(db.Cursor().RecordId, expected[static_cast<size_t>(at)]);
            ASSERT_EQ(db.Table().GetRecNo(db.Cursor()), at + 1);
        }
    };
    for (int op = 1; op <= 3000; ++op) {
        const int64_t kind = random.between(0, 9);
        if (kind < 6 || present.empty()) {
            present.push_back(db.Insert({key(), op}));
        } else {
            const size_t at = static_cast<size_t>(random.between(0, static_cast<int64_t>(present.size()) - 1));
            if (kind < 8) {
                ASSERT_NO_FATAL_FAILURE(db.Update(present[at], {key(), -op}));
            } else {
                ASSERT_NO_FATAL_FAILURE(db.Delete(present[at]));
                present[at] = present.back();
                present.pop_back();
            }
        }
        if (op % 500 == 0) {
            ASSERT_NO_FATAL_FAILURE(check());
        }
    }
    EXPECT_GE(deepest, 3);
    while (present.size() > 2) {
        ASSERT_NO_FATAL_FAILURE(db.Delete(present.back()));
        present.pop_back();
    }
    ASSERT_NO_FATAL_FAILURE(check());
    EXPECT_EQ(db.CheckTrees(), 1);
}

TEST_F(DiskTableTest, DeletingMovesTheCursorToItsNeighbour) {
    BookDatabase db(m_path, 4096);
    db.Connect();
    db.CreateBook();
    db.Open();
    const auto a = db.Insert({"a", 1}), b = db.Insert({"b", 2}), c = db.Insert({"c", 3});
    db.Delete(b);
    EXPECT_EQ(db.Cursor().RecordId, c);
    db.Delete(c);
    EXPECT_EQ(db.Cursor().RecordId, a);
    db.Delete(a);
    EXPECT_TRUE(db.Cursor().IsBOF);
    EXPECT_TRUE(db.Walk().empty());
    EXPECT_EQ(db.Table().GetBitmapRecordCount(0), 1);
}

TEST_F(DiskTableTest, RecordNumbersAndTheEmptyTable) {
    BookDatabase db(m_path, 4096);
    db.Connect();
    db.CreateBook();
    db.Open();
    TVDBCursor& cursor = db.Cursor();
    for (TVDBGetRecordMode mode : {grmNext, grmPrior, grmCurrent})
        EXPECT_EQ(db.Table().GetRecordBuffer(cursor, mode), grrEOF) << int(mode);
    EXPECT_EQ(db.Table().GetRecordCount(cursor), 0);
    db.Table().SetRecNo(cursor, 1);
    EXPECT_TRUE(cursor.IsBOF);
    const auto c = db.Insert({"c", 3}), a = db.Insert({"a", 1}), b = db.Insert({"b", 2});
    cursor.IsBOF = true;
    EXPECT_EQ(db.Table().GetRecNo(cursor), -1);
    for (const auto& [index, order] :
         std::vector<std::pair<std::string, std::vector<TVDBPageItemID>>>{{"idx_pkey", {a, b, c}}, {"", {c, a, b}}}) {
        cursor.SetIndexName(index);
        for (const auto& [asked, at] :
             std::vector<std::pair<int64_t, size_t>>{{1, 0}, {2, 1}, {3, 2}, {9, 2}, {0, 0}}) {
            db.Table().SetRecNo(cursor, asked);
            EXPECT_EQ(cursor.RecordId, order[at]) << index << " " << asked;
            EXPECT_EQ(db.Table().GetRecNo(cursor), static_cast<int64_t>(at) + 1) << index << " " << asked;
        }
    }
    // The current record reloaded by id.
    cursor.SetIndexName("idx_pkey");
    db.Table().SetRecNo(cursor, 2);
    EXPECT_EQ(db.Table().GetRecordBuffer(cursor, grmCurrent), grrOK);
    EXPECT_EQ(db.GetRow(cursor.CurrentRecord).key, "b");
}

TEST_F(DiskTableTest, RecordBitmapsNumberTheVisibleRecords) {
    BookDatabase db(m_path, 4096);
    db.Connect();
    db.CreateBook();
    db.Open();
    TVDBDiskTableData& table = db.Table();
    EXPECT_EQ(table.GetBitmapRecordCount(0), 1);
    TVDBRecordBitmap bitmap(table);
    table.InitRecordBitmap(bitmap, -1);
    bitmap.SetSize(10);
    const auto id = [&](int64_t bit) { return table.GetRecordIDByBitmapRecNo(bit); };
    bitmap.ShowRecord(id(2));
    bitmap.ShowRecord(id(5));
    EXPECT_EQ(bitmap.GetRecordCount(), 2);
    EXPECT_EQ(bitmap.GetRecNoByRecordID(id(5)), 2);
    EXPECT_EQ(bitmap.GetRecNoByRecordID(id(12)), -1);
    EXPECT_EQ(bitmap.GetRecordIDByRecNo(2), id(5));
    EXPECT_TRUE(bitmap.IsRecordVisible(id(2)));
    EXPECT_FALSE(bitmap.IsRecordVisible(id(3)));
    EXPECT_FALSE(bitmap.IsRecordVisible(id(40)));
    TVDBPageItemID found;
    ASSERT_TRUE(bitmap.FindRecord(true, true, found, {}));
    EXPECT_EQ(found, id(2));
    ASSERT_TRUE(bitmap.FindRecord(true, false, found, id(2)));
    EXPECT_EQ(found, id(5));
    EXPECT_FALSE(bitmap.FindRecord(true, false, found, id(5)));
    ASSERT_TRUE(bitmap.FindRecord(false, true, found, {}));
    EXPECT_EQ(found, id(5));
    ASSERT_TRUE(bitmap.FindRecord(false, false, found, id(40)));
    EXPECT_EQ(found, id(5));
    bitmap.HideRecord(id(2));
    EXPECT_EQ(bitmap.GetRecordCount(), 1);
    EXPECT_FALSE(bitmap.GetOutdated());
    db.Insert({"a", 1});
    EXPECT_TRUE(bitmap.GetOutdated());

    // In index order: DISTINCT over "pkey" keeps the first of the equal keys.
    const auto a2 = db.Insert({"a", 2}), b = db.Insert({"b", 3});
    TVDBBTreeRecordIndex& index = table.IndexManager()->OpenIndex(db.Cursor().IndexId);
    TVDBRecordBitmap ordered(table);
    table.InitRecordBitmap(ordered, db.Cursor().IndexId);
    TVDBKeyPath path;
    for (bool more = index.GetFirstPosition(0, path); more; more = index.GetNextPosition(0, path))
        ordered.ShowRecord(index, path);
    EXPECT_EQ(ordered.GetRecordCount(), 3);
    index.ApplyDistinctToRecordBitmap(0, &ordered, 1);
    EXPECT_EQ(ordered.GetRecordCount(), 2);
    std::vector<TVDBPageItemID> visible;
    for (bool more = index.GetFirstPosition(0, path); more; more = index.GetNextPosition(0, path))
        if (ordered.IsRecordVisible(index, path)) visible.push_back(index.GetRecordID(0, path));
    EXPECT_EQ(visible, (std::vector<TVDBPageItemID>{db.Expected()[0], b}));
    EXPECT_NE(visible[0], a2);
    TVDBKeyPath second;
    ordered.GetIndexPosByRecNo(index, second, 2);
    TVDBPageItemID named;
    index.GetRecordIDByIndexPosition(0, second, named);
    EXPECT_EQ(named, b);
    ordered.ShowRecord(a2);  // by id on a bitmap in index order: it empties
    EXPECT_EQ(ordered.GetSize(), 0);
    ExpectErrors({{"no bitmap", [&] { index.ApplyDistinctToRecordBitmap(0, nullptr, 1); }, 20076,
                   "Pointer is nil - Native error: 20076"}});
}

TEST_F(DiskTableTest, ConstraintsAreNamedLinkedAndChecked) {
    BookDatabase db(m_path, 4096);
    db.Connect();
    TVDBIndexDefs indexes;
    TVDBIndexDef& primary = indexes.AddCreated();
    primary.SetName("idx_pkey");
    primary.Primary = kTrueByte;
    primary.Columns = {TVDBIndexColumn{"pkey"}};
    TVDBConstraintDefs constraints;
    TVDBConstraintDefPrimary& pk = constraints.AddPK();
    pk.SetName("PK_book");
    pk.Target.Name = "idx_pkey";
    pk.KeyColumns = {{"pkey", -1}};
    constraints.AddNotNull().SetNames("move", "", "");
    constraints.AddNotNull().SetNames("move", "", "");
    TVDBConstraintDefCheck& check = constraints.AddCheck();
    check.SetName("score_at_most_100");
    check.SetNames("score", "", "");
    const int32_t hundred = 100;
    check.CheckMaxValue.SetData(&hundred, 4, bftSignedInt32, true);
    db.CreateBookWith(indexes, constraints);
    db.Open();

    TVDBBaseConstraintManager& manager = *db.Table().ConstraintManager();
    const TVDBConstraintDefs& stored = manager.ConstraintDefs();
    ASSERT_EQ(stored.GetCount(), 4);
    EXPECT_EQ(stored.GetDef(1).Name(), "$C_NotNull$book$move");
    EXPECT_EQ(stored.GetDef(2).Name().rfind("$C_NotNull$book$move", 0), 0u);
    EXPECT_NE(stored.GetDef(2).Name(), stored.GetDef(1).Name());
    const TVDBFieldDefs& fields = db.Table().FieldManager()->FieldDefs();
    EXPECT_EQ(stored.GetDef(1).Target.Id, fields.GetFieldDefByName("move")->ObjectId);
    EXPECT_EQ(static_cast<const TVDBConstraintDefUnique&>(stored.GetDef(0)).KeyColumns[0].FieldId,
              fields.GetFieldDefByName("pkey")->ObjectId);

    db.Insert({"a", 1});
    std::vector<uint8_t> record(static_cast<size_t>(db.Table().GetRecordBufferSize()));
    struct Case {
        const char* name;
        BookRow row;
        int nullField;  // -1: none
        bool inserting;
        int32_t code;  // 0: accepted
        const char* message;
    };
    const std::vector<Case> cases = {
        {"new key", {"b", 5}, -1, true, 0, ""},
        {"null key",
         {"", 5},
         0,
         true,
         30330,
         "Constraint 'PK_book' violated. Value in field 'pkey' cannot be null - Native error: 30330"},
        {"duplicate key",
         {"a", 5},
         -1,
         true,
         30319,
         "Primary Key constraint 'PK_book' violated. Duplicate found. - Native error: 30319"},
        {"an update keeping its key", {"a", 7}, -1, false, 0, ""},
        {"null move",
         {"c", 5},
         1,
         true,
         30026,
         "Constraint '$C_NotNull$book$move' violated. Value in field 'move' cannot be null - Native error: 30026"},
        {"score at the maximum", {"c", 100}, -1, true, 0, ""},
        {"null score", {"c", 0}, 2, true, 0, ""},
        {"score above the maximum",
         {"c", 101},
         -1,
         true,
         30030,
         "Constraint 'score_at_most_100' violated. Value in field 'score' cannot be greater than '100' - Native "
         "error: 30030"},
    };
    std::vector<uint8_t> old(record.size());
    db.SetRow(old, {"a", 1});
    for (const Case& c : cases) {
        db.SetRow(record, c.row);
        if (c.nullField >= 0) Vdbtypes::SetNullFlag(true, c.nullField, record.data());
        if (c.code == 0) {
            EXPECT_TRUE(manager.CheckConstraints(0, record.data(), old.data(), c.inserting, {}, true)) << c.name;
            continue;
        }
        EXPECT_FALSE(manager.CheckConstraints(0, record.data(), old.data(), c.inserting, {}, false)) << c.name;
        ExpectErrors({{c.name, [&] { manager.CheckConstraints(0, record.data(), old.data(), c.inserting, {}, true); },
                       c.code, c.message}});
    }
    db.Close();
    db.Connect(true);
    db.Open();
    EXPECT_EQ(db.Table().ConstraintManager()->ConstraintDefs().GetCount(), 4);
}

TEST_F(DiskTableTest, IndexesAddedToAndDeletedFromAFilledTable) {
    BookDatabase db(m_path, 512);
    db.Connect();
    db.CreateBook();
    db.Open();
    platform::RandomSource random(3);
    for (int i = 0; i < 300; ++i) db.Insert({"r" + std::to_string(i), static_cast<int32_t>(random.between(-50, 50))});
    TVDBIndexDef byScore;
    byScore.SetName("idx_score");
    byScore.Unique = kTrueByte;
    byScore.Columns = {TVDBIndexColumn{"score"}};
    const int32_t id = db.Table().AddIndex(byScore, db.Cursor());
    auto scoreOrder = [&] {
        std::vector<TVDBPageItemID> ids;
        for (const auto& entry : db.m_model) ids.push_back(entry.first);
        std::stable_sort(ids.begin(), ids.end(),
                         [&](const auto& a, const auto& b) { return db.m_model.at(a).score < db.m_model.at(b).score; });
        return ids;
    };
    auto walkByScore = [&] {
        db.Cursor().SetIndexName("idx_score");
        EXPECT_EQ(db.Cursor().IndexId, id);
        auto walked = db.Walk();
        db.Cursor().SetIndexName("idx_pkey");
        return walked;
    };
    EXPECT_EQ(walkByScore(), scoreOrder());
    ASSERT_EQ(db.Table().ConstraintManager()->ConstraintDefs().GetCount(), 1);
    EXPECT_EQ(db.Table().ConstraintManager()->ConstraintDefs().GetDef(0).Name(), "idx_score");
    EXPECT_EQ(db.Walk(), db.Expected());

    TVDBIndexDef broken;
    broken.SetName("idx_broken");
    broken.Columns = {TVDBIndexColumn{"no_such_field"}};
    EXPECT_THROW(db.Table().AddIndex(broken, db.Cursor()), EVDBException);
    EXPECT_EQ(db.Table().IndexManager()->IndexDefs().GetCount(), 2);

    const auto model = db.m_model;
    db.Close();
    db.Connect();
    db.Open();
    db.m_model = model;
    EXPECT_EQ(walkByScore(), scoreOrder());
    EXPECT_GE(db.Table().IndexManager()->OpenIndex(id).CheckIntegrity(0), 2);
    db.Table().DeleteIndex(id, &db.Cursor());
    EXPECT_EQ(db.Table().ConstraintManager()->ConstraintDefs().GetCount(), 0);
    db.Close();
    db.Connect(true);
    db.Open();
    db.m_model = model;
    db.Cursor().SetIndexName("idx_score");
    EXPECT_EQ(db.Cursor().IndexId, -1);
    EXPECT_EQ(db.Table().IndexManager()->IndexDefs().GetCount(), 1);
    db.Cursor().SetIndexName("idx_pkey");
    EXPECT_EQ(db.Walk(), db.Expected());
}

TEST_F(DiskTableTest, TemporaryIndexesLiveInMemoryAndFollowTheTable) {
    BookDatabase db(m_path, 512);
    db.Connect();
    db.CreateBook();
    db.Open();
    platform::RandomSource random(5);
    for (int i = 0; i < 200; ++i) db.Insert({"t" + std::to_string(i), static_cast<int32_t>(random.between(0, 999))});
    auto scoreOrder = [&] {
        std::vector<TVDBPageItemID> ids;
        for (const auto& entry : db.m_model) ids.push_back(entry.first);
        std::stable_sort(ids.begin(), ids.end(),
                         [&](const auto& a, const auto& b) { return db.m_model.at(a).score < db.m_model.at(b).score; });
        return ids;
    };
    const auto fileBefore = ReadWholeFile(m_path);
    bool created = false;
    const std::string name = db.Table().FindOrCreateIndex(db.Cursor(), {"score"}, created, {""}, {""});
    EXPECT_TRUE(created);
    EXPECT_EQ(name.rfind("TEMPORARY_INDEX_", 0), 0u);
    EXPECT_TRUE(db.Table().IndexExists(db.Cursor(), {"score"}, {""}, {""}));
    // Its pages stay in memory: of the file only the last object number moved.
    auto fileAfter = ReadWholeFile(m_path);
    ASSERT_EQ(fileAfter.size(), fileBefore.size());
    std::copy(fileBefore.begin() + 376, fileBefore.begin() + 380, fileAfter.begin() + 376);
    EXPECT_EQ(fileAfter, fileBefore);
    EXPECT_EQ(db.Table().FindOrCreateIndex(db.Cursor(), {"score"}, created, {""}, {""}), name);
    EXPECT_FALSE(created);

    db.Cursor().SetIndexName(name);
    ASSERT_NE(db.Cursor().IndexId, -1);
    EXPECT_EQ(db.Walk(), scoreOrder());
    db.Insert({"later", 500});
    EXPECT_EQ(db.Walk(), scoreOrder());

    // Rows rolled back leave the temporary index as well.
    const auto model = db.m_model;
    db.Session().InTransaction = true;
    db.Insert({"rolled", 1});
    db.Insert({"back", 2});
    db.Database().Rollback(db.Session().SessionId);
    db.Session().InTransaction = false;
    db.m_model = model;
    EXPECT_EQ(db.Table().InternalGetRecordCount(db.Cursor()), static_cast<int64_t>(model.size()));
    EXPECT_EQ(db.Walk(), scoreOrder());

    db.Close();
    db.Connect();
    db.Open();
    EXPECT_FALSE(db.Table().IndexExists(db.Cursor(), {"score"}, {""}, {""}));
    EXPECT_EQ(db.Table().IndexManager()->IndexDefs().GetCount(), 1);
}

TEST_F(DiskTableTest, EmptyingRenamingAndDeletingTheTable) {
    BookDatabase db(m_path, 4096);
    db.Connect();
    db.CreateBook();
    db.Open();
    for (int i = 0; i < 50; ++i) db.Insert({"e" + std::to_string(i), i});
    db.Table().CloseTable(db.Cursor());
    db.Table().EmptyTable(&db.Cursor());
    db.m_model.clear();
    db.Open();
    EXPECT_EQ(db.Table().InternalGetRecordCount(db.Cursor()), 0);
    EXPECT_TRUE(db.Walk().empty());
    db.Insert({"again", 1});
    EXPECT_EQ(db.Walk().size(), 1u);
    ExpectErrors({{"rename while open", [&] { db.Table().RenameTable("other", db.Cursor()); }, 10150,
                   "Cannot rename table 'book'. Table is open by another dataset - Native error: 10150"},
                  {"delete while open", [&] { db.Table().DeleteTable(db.Cursor(), false); }, 20017,
                   "Cannot delete table 'book'. Table is open by another dataset - Native error: 20017"}});
    db.Table().CloseTable(db.Cursor());
    db.Table().RenameTable("openings", db.Cursor());
    std::vector<std::string> names;
    db.Database().GetTablesList(names);
    EXPECT_EQ(names, std::vector<std::string>{"openings"});
    db.Cursor().TableName = "openings";
    db.Table().DeleteTable(db.Cursor(), false);
    names.clear();
    db.Database().GetTablesList(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(DiskTableTest, OpeningFailuresLeaveNothingOpen) {
    BookDatabase db(m_path, 4096);
    TVDBDiskTableData& table = db.Connect();
    db.Cursor().TableName = "missing";
    TVDBDiskTableData& missing = static_cast<TVDBDiskTableData&>(db.Database().FindOrCreateTableData(db.Cursor()));
    EXPECT_THROW(missing.OpenTable(db.Cursor()), EVDBException);
    EXPECT_EQ(missing.FieldManager(), nullptr);
    EXPECT_FALSE(missing.HasCursors());
    db.Database().FreeIfNoCursorsConnected(missing);
    db.Cursor().TableName = "book";
    ExpectErrors(
        {{"no fields", [&] { table.CreateTable(db.Cursor(), TVDBFieldDefs{}, TVDBIndexDefs{}, TVDBConstraintDefs{}); },
          20128, "Error creating table - no fields were specified - Native error: 20128"}});
    std::vector<std::string> names;
    db.Database().GetTablesList(names);
    EXPECT_TRUE(names.empty());
}

// An add whose index entry cannot be written leaves neither the row nor a changed count behind.
TEST_F(DiskTableTest, AFailedAddIsUndoneWhole) {
    BookDatabase db(m_path, 4096);
    db.Connect();
    db.CreateBook();
    db.Open();
    db.Insert({"kept", 1});
    TVDBDiskRecordManager& records = *db.Table().RecordManager();
    const int32_t state = records.StateCounter;
    TVDBIndexDef& def = *db.Table().IndexManager()->IndexDefs().GetIndexDefByName("idx_pkey");
    const int32_t root = def.RootPageNo;
    db.Table().IndexManager()->CloseIndex(def.ObjectId);
    def.RootPageNo = 1 << 20;  // a page the file does not have
    SetRowForTest(db, {"lost", 2});
    EXPECT_THROW(db.Table().InsertRecord(db.Cursor()), EVDBException);
    EXPECT_EQ(db.Table().InternalGetRecordCount(db.Cursor()), 1);
    EXPECT_EQ(records.StateCounter, state);
    db.Table().IndexManager()->CloseIndex(def.ObjectId);
    def.RootPageNo = root;
    db.Cursor().IndexId = -1;
    EXPECT_EQ(db.Walk(), db.Expected());  // the page order holds only the kept row
    db.Cursor().SetIndexName("idx_pkey");
    EXPECT_EQ(db.Walk(), db.Expected());
    db.Close();
    db.Connect(true);
    db.Open();
    EXPECT_EQ(db.Table().InternalGetRecordCount(db.Cursor()), 1);
    EXPECT_EQ(db.Walk(), db.Expected());
}

// A deletion that fails on a damaged index keeps the table listed and its pages as they were.
TEST_F(DiskTableTest, AFailedDeletionKeepsTheTable) {
    BookDatabase db(m_path, 4096);
    db.Connect();
    db.CreateBook();
    db.Open();
    for (int i = 0; i < 20; ++i) db.Insert({"d" + std::to_string(i), i});
    const int32_t root = db.Table().IndexManager()->IndexDefs().GetIndexDefByName("idx_pkey")->RootPageNo;
    const int64_t offset = db.Database().DiskPageManager()->GetPageOffset(root);
    db.Close();
    auto bytes = ReadWholeFile(m_path);
    std::fill(bytes.begin() + offset + kPageHeaderSize, bytes.begin() + offset + 4096, 0xEE);
    testing::WriteWholeFile(m_path, bytes);

    db.Connect();
    EXPECT_THROW(db.Table().DeleteTable(db.Cursor(), false), EVDBException);
    EXPECT_FALSE(db.Table().HasCursors());
    std::vector<std::string> names;
    db.Database().GetTablesList(names);
    EXPECT_EQ(names, std::vector<std::string>{"book"});
    db.Close();
    EXPECT_EQ(ReadWholeFile(m_path), bytes);
}

const std::vector<fixture::BookFileRow> kFixtureRows = {{"h2e2", 7}, {"b0c2", -3}, {"c3c4", 2147483647}};

// A file written from the format's tables alone: the engine finds the table and reads its rows.
TEST_F(DiskTableTest, TheEngineReadsAFileBuiltFromTheFormat) {
    testing::WriteWholeFile(m_path, fixture::MinimalBookDatabase(kFixtureRows));
    BookDatabase db(m_path, 0, false);
    db.Connect(true);
    db.Open();
    EXPECT_EQ(db.Table().TableId, fixture::MinimalBookLayout::kTableId);
    EXPECT_EQ(db.Table().InternalGetRecordCount(db.Cursor()), 3);
    for (size_t slot = 0; slot < kFixtureRows.size(); ++slot)
        db.m_model[TVDBPageItemID{fixture::MinimalBookLayout::kRecords, static_cast<uint16_t>(slot)}] = {
            kFixtureRows[slot].key, kFixtureRows[slot].score};
    const auto walked = db.Walk();
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_EQ(walked, db.Expected());
    EXPECT_EQ(db.m_model.at(walked.front()).key, "b0c2");
    EXPECT_EQ(db.Walk(false), db.Expected());
    EXPECT_EQ(db.CheckTrees(), 1);
}

// Our writer, making the same database, table and rows, writes what the format fixes as the
// fixture has it: header fields, page frames, the system files, the most-updated record, the
// maps, the record page and both index pages. Page state counters, the page count and how the
// metadata is compressed are the writer's own; the metadata is compared after reading.
TEST_F(DiskTableTest, OurWriterWritesTheFormatsBytes) {
    using L = fixture::MinimalBookLayout;
    const auto expected = fixture::MinimalBookDatabase(kFixtureRows);
    {
        BookDatabase db(m_path, L::kPageSize, true, L::kMaxConnections);
        db.Connect();
        db.CreateBook();
        db.Open();
        for (const auto& row : kFixtureRows) db.Insert({row.key, row.score});
    }
    const auto written = ReadWholeFile(m_path);
    ASSERT_GE(written.size(), expected.size());
    auto same = [&](size_t from, size_t to, const std::string& what) {
        EXPECT_TRUE(std::equal(expected.begin() + static_cast<std::ptrdiff_t>(from),
                               expected.begin() + static_cast<std::ptrdiff_t>(to),
                               written.begin() + static_cast<std::ptrdiff_t>(from)))
            << what;
    };
    same(0, 30, "header up to the page count");
    same(42, 380, "header state, crypto header, lock bytes, last object number");
    for (int32_t page = 0; page < L::kPageCount; ++page) {
        const size_t at = L::PageStart(page);
        const std::string name = "page " + std::to_string(page);
        same(at, at + 4, name + " mark");
        same(at + 8, at + 40, name + " frame");
        if (page != L::kMetadata) same(at + 40, at + L::kPageSize, name + " data");
    }
    testing::CountingClock clock;
    platform::RandomSource random(1);
    auto metadata = [&](const std::string& file) {
        TVDBDiskPageManager pages(clock, random, 16ull << 20);
        bool readOnly = true, repair = false, multiUser = false;
        pages.OpenDatabase(file, {}, readOnly, repair, false, multiUser);
        TVDBInternalDBTransactedAccessFile content(pages, ptTableMetaData);
        content.OpenFile(L::kMetadata);
        return content.ReadWhole(kSystemSession);
    };
    const std::string fixturePath = m_folder.File("fixture.vdb");
    testing::WriteWholeFile(fixturePath, expected);
    EXPECT_EQ(metadata(fixturePath), fixture::MinimalBookMetadata());
    // Fields defined in memory keep untyped NULL defaults; the rest is the fixture's.
    EXPECT_EQ(metadata(m_path), fixture::MinimalBookMetadata(0));
}

// A second holder of the same file in single-user mode only reads it.
TEST_F(DiskTableTest, ASecondSingleUserHolderGoesOnReadOnly) {
    BookDatabase first(m_path, 4096);
    first.Connect();
    first.CreateBook();
    first.Open();
    first.Insert({"x", 1});
    EXPECT_FALSE(first.Database().ReadOnly);
    BookDatabase second(m_path, 4096, false);
    second.Connect();
    EXPECT_TRUE(second.Database().ReadOnly);
    second.Open();
    second.m_model = first.m_model;
    EXPECT_EQ(second.Walk(), second.Expected());
    const auto before = ReadWholeFile(m_path);
    ExpectErrors(
        {{"insert",
          [&] {
              second.Insert({"y", 2});
          },
          30509, "Cannot change table 'book': database '" + m_path + "' is open read-only - Native error: 30509"}});
    EXPECT_EQ(ReadWholeFile(m_path), before);
    second.Close();
    first.Close();
    BookDatabase third(m_path, 4096, false);
    third.Connect();
    EXPECT_FALSE(third.Database().ReadOnly);
}

}  // namespace
}  // namespace vyn
