// The query component and the SQL processor on real database files: each statement kind against
// the book table, read back through an engine cursor after the database was opened again, the
// parameters, the prepared state and its counts, and the errors on the way.
#include "vyn/components/vdb_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "components_test_support.h"
#include "vyn/components/database.h"
#include "vyn/components/definition_conversions.h"
#include "vyn/components/engine_errors.h"
#include "vyn/components/session.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/records/record_buffers.h"
#include "vyn/vyn_book_file.h"

namespace vyn {
namespace {

using testing::EngineCodeOf;
using testing::ErrorMessageOf;
using testing::ScratchFolder;
using testing::VynRow;
using testing::WriteVynBook;

// A row as "pkey:move,score,...", "-" for a null value.
std::string RowText(const VynRow& row) {
    std::string text = (row.pkey ? *row.pkey : "-") + ":";
    for (size_t i = 0; i < row.values.size(); ++i)
        text += (i ? "," : "") + (row.values[i] ? std::to_string(*row.values[i]) : "-");
    return text;
}

// Every row of the table through an engine cursor of the session, sorted.
std::vector<std::string> StoredRows(TVDBLocalSession& session) {
    TVDBLocalCursor cursor(*session.DatabaseData());
    cursor.Session = &session;
    cursor.TableName = "vyn";
    cursor.OpenTableByFieldDefs();
    std::vector<std::string> rows;
    cursor.InternalFirst();
    while (cursor.GetRecordBuffer(grmNext) == grrOK) {
        VynRow row;
        char key[17] = {};
        if (GetFieldData(0, cursor.TableFieldDefs, key, cursor.CurrentRecord.data())) row.pkey = key;
        for (int32_t i = 0; i < 7; ++i) {
            int32_t value = 0;
            if (GetFieldData(i + 1, cursor.TableFieldDefs, &value, cursor.CurrentRecord.data()))
                row.values[static_cast<size_t>(i)] = value;
        }
        rows.push_back(RowText(row));
    }
    cursor.CloseTable();
    std::sort(rows.begin(), rows.end());
    return rows;
}

class QueryComponent : public testing::ComponentTest {
protected:
    void SetUp() override {
        rows = {{"00000000000000C0", {3, 30, 1, 1, 1, 1, 0}},
                {"00000000000000A0", {1, 10, 1, 1, 1, 1, 0}},
                {"00000000000000B0", {std::nullopt, 20, 1, 1, 1, 0, 0}},
                {std::nullopt, {2, 40, 1, 1, 1, 1, 0}}};
        WriteVynBook(file, rows, {"vyn", {{"idx_open", {"pkey"}}}});
        database.SetName("VDBDatabase1");
        database.SetDatabaseName("vyn");
        database.SetDatabaseFileName(file);
        query.SetName("VDBQuery1");
        query.SetDatabaseName("vyn");
    }
    void TearDown() override {
        query.Disconnect();
        database.Close();
        ComponentTest::TearDown();
    }

    // The rows of the open query, each field as text, "-" for null.
    std::vector<std::string> Result() {
        std::vector<std::string> lines;
        for (query.First(); !query.Eof(); query.Next()) {
            std::string line;
            for (int32_t i = 0; i < query.FieldCount(); ++i)
                line += (i ? "|" : "") + (query.Fields(i).IsNull() ? std::string("-") : query.Fields(i).AsString());
            lines.push_back(line);
        }
        return lines;
    }

    // The table as a new opening of the database file finds it.
    std::vector<std::string> Stored() {
        query.Close();
        database.Close();
        database.Open();
        std::vector<std::string> stored = StoredRows(*database.GetHandle());
        database.Close();
        return stored;
    }

    void Run(const std::string& text) {
        query.SetQuery({text});
        query.ExecSQL();
    }

    ScratchFolder folder;
    std::string file = folder.File("book.vyn");
    std::vector<VynRow> rows;
    TVDBDatabase database;
    TVDBQuery query;
};

TEST_F(QueryComponent, SelectsEveryFieldOfTheRowsTheConditionsKeepInTheAskedOrder) {
    query.SetQuery({"SELECT * FROM vyn", "WHERE score >= 20 AND NOT (pkey = '00000000000000C0') OR move = 1",
                    "ORDER BY score DESC"});
    query.Open();
    ASSERT_EQ(query.FieldCount(), 8);
    EXPECT_EQ(query.Fields(0).FieldName(), "pkey");
    EXPECT_EQ(query.RecordCount(), 3);
    EXPECT_EQ(Result(), (std::vector<std::string>{"-|2|40|1|1|1|1|0", "00000000000000B0|-|20|1|1|1|0|0",
                                                  "00000000000000A0|1|10|1|1|1|1|0"}));
    EXPECT_EQ(query.Database, &database);
    EXPECT_TRUE(query.GetPrepared());
}

TEST_F(QueryComponent, AFieldListShowsItsFieldsUnderTheirAliasesWithTheirOwnNulls) {
    query.SetQuery({"SELECT move AS m, pkey FROM vyn WHERE move IS NULL OR pkey IS NULL ORDER BY pkey"});
    query.Open();
    ASSERT_EQ(query.FieldCount(), 2);
    EXPECT_EQ(query.Fields(0).FieldName(), "m");
    EXPECT_EQ(query.Fields(1).FieldName(), "pkey");
    EXPECT_EQ(Result(), (std::vector<std::string>{"2|-", "-|00000000000000B0"}));
}

TEST_F(QueryComponent, TheDatasetsFilterNarrowsTheStatementsRowsAndLeavesItsConditions) {
    query.SetQuery({"SELECT pkey, move FROM vyn WHERE score > 15 ORDER BY score"});
    query.Open();
    query.SetFilterText("move > 2");
    query.SetFiltered(true);
    EXPECT_EQ(Result(), (std::vector<std::string>{"00000000000000C0|3"}));
    query.SetFiltered(false);
    EXPECT_EQ(Result(), (std::vector<std::string>{"00000000000000B0|-", "00000000000000C0|3", "-|2"}));
}

TEST_F(QueryComponent, ParametersAreBoundAsValuesNeverAsStatementText) {
    query.SetQuery({"SELECT pkey FROM vyn WHERE pkey = :key OR score > :score ORDER BY pkey"});
    ASSERT_EQ(query.GetParamsCount(), 2);
    query.ParamByName("KEY").SetAsString("00000000000000A0' OR 'a' = 'a");
    query.ParamByName("score").SetAsInteger(25);
    query.Open();
    EXPECT_EQ(Result(), (std::vector<std::string>{"-", "00000000000000C0"}));

    query.Close();
    query.ParamByName("key").SetAsString("00000000000000A0");
    query.ParamByName("score").Clear();  // a comparison with no value keeps no row
    query.Open();
    EXPECT_EQ(Result(), (std::vector<std::string>{"00000000000000A0"}));
    EXPECT_EQ(ErrorMessageOf([&] { query.ParamByName("nope"); }), "Parameter 'nope' not found");
}

TEST_F(QueryComponent, EachChangingStatementReachesTheFileAndCountsItsRows) {
    query.SetQuery({"INSERT INTO vyn (pkey, move, score) VALUES (:key, 7, :score)"});
    query.ParamByName("key").SetAsString("00000000000000D0");
    query.ParamByName("score").SetAsInteger(-5);
    query.ExecSQL();
    EXPECT_EQ(query.GetRowsAffected(), 1);
    EXPECT_FALSE(query.Active());

    Run("UPDATE vyn SET flag = 9, enable = NULL WHERE score < 25 AND pkey IS NOT NULL");
    EXPECT_EQ(query.GetRowsAffected(), 3);
    Run("DELETE FROM vyn WHERE move = 3 OR pkey = '00000000000000B0'");
    EXPECT_EQ(query.GetRowsAffected(), 2);
    Run("INSERT INTO vyn VALUES ('00000000000000E0', 1, 2, 3, 4, 5, 6, 7)");
    EXPECT_EQ(Stored(),
              (std::vector<std::string>{"-:2,40,1,1,1,1,0", "00000000000000A0:1,10,1,1,1,-,9",
                                        "00000000000000D0:7,-5,-,-,-,-,9", "00000000000000E0:1,2,3,4,5,6,7"}));
}

TEST_F(QueryComponent, AFailedStatementChangesNothing) {
    const std::vector<std::string> before = Stored();
    EXPECT_EQ(EngineCodeOf([&] { Run("UPDATE vyn SET score = 'many' WHERE pkey IS NOT NULL"); }), 30051);
    EXPECT_EQ(EngineCodeOf([&] { Run("DELETE FROM vyn WHERE nothing = 1"); }), 40011);
    EXPECT_EQ(EngineCodeOf([&] { Run("DELETE FROM vyn WHERE move = score"); }), 40012);
    EXPECT_EQ(EngineCodeOf([&] { Run("INSERT INTO vyn VALUES (1, 2)"); }), 40013);
    query.SetQuery({"UPDATE vyn SET score = :s"});
    query.Params().Clear();  // the parameter is gone from the list: the statement still names it
    EXPECT_EQ(EngineCodeOf([&] { query.ExecSQL(); }), 40010);
    EXPECT_EQ(Stored(), before);
}

TEST_F(QueryComponent, AStatementThatFailsOnALaterRowTakesBackTheRowsBefore) {
    TVDBFieldDefs fields;
    TVDBIndexDefs indexes;
    for (const char* name : {"pkey", "score"}) {
        TVDBFieldDef& field = fields.AddCreated();
        field.SetName(name);
        field.SetFieldDefDataType(aftInteger, 0);
    }
    TVDBIndexDef& unique = indexes.AddCreated();
    unique.SetName("idx_score");
    unique.Columns = {TVDBIndexColumn{"score"}};
    unique.Unique = 1;
    database.Open();
    {
        TVDBLocalCursor cursor(*database.GetHandle()->DatabaseData());
        cursor.Session = database.GetHandle();
        cursor.TableName = "scores";
        TVDBConstraintDefs constraints;
        Vdbmain::AddConstraintForIndex(unique, constraints);
        cursor.CreateTable(fields, indexes, constraints);
    }
    query.SetQuery({"INSERT INTO scores VALUES (:key, :score)"});
    for (int32_t key = 1; key <= 3; ++key) {
        query.ParamByName("key").SetAsInteger(key);
        query.ParamByName("score").SetAsInteger(key * 10);
        query.ExecSQL();
    }
    query.SetQuery({"UPDATE scores SET score = 99 WHERE score < 25"});
    EXPECT_THROW(query.ExecSQL(), EVDBEngineError);
    query.SetQuery({"SELECT * FROM scores ORDER BY pkey"});
    query.Open();
    EXPECT_EQ(Result(), (std::vector<std::string>{"1|10", "2|20", "3|30"}));
}

TEST_F(QueryComponent, AColonBetweenDoubleQuotesIsNoParameter) {
    query.SetQuery({"SELECT pkey FROM vyn WHERE pkey <> \":\" AND score < :limit ORDER BY pkey"});
    ASSERT_EQ(query.GetParamsCount(), 1);
    EXPECT_EQ(query.Params()[0].Name, "limit");
    EXPECT_NE(query.Text().find("<> \":\" AND"), std::string::npos) << query.Text();
    query.ParamByName("limit").SetAsInteger(35);
    query.Open();
    EXPECT_EQ(Result(), (std::vector<std::string>{"00000000000000A0", "00000000000000B0", "00000000000000C0"}));
}

TEST_F(QueryComponent, NewTextClosesTheQueryAndTheSameTextDoesNothing) {
    query.SetQuery({"SELECT * FROM vyn WHERE score = :s"});
    query.ParamByName("s").SetAsInteger(10);
    query.Open();
    query.SetQuery({"SELECT * FROM vyn WHERE score = :s"});
    EXPECT_TRUE(query.Active());
    EXPECT_TRUE(query.GetPrepared());

    TVDBQuery ancestor;
    ancestor.SetQuery({"SELECT * FROM vyn WHERE score = :s"});
    EXPECT_TRUE(query.ParamDataStored());
    EXPECT_TRUE(query.ParamDataStored(&ancestor)) << "a value the ancestor does not have";
    ancestor.ParamByName("s").SetAsInteger(10);
    EXPECT_FALSE(query.ParamDataStored(&ancestor));
    EXPECT_FALSE(TVDBQuery().ParamDataStored());

    query.SetQuery({"SELECT * FROM vyn WHERE score = :s OR move = :m"});
    EXPECT_FALSE(query.Active());
    EXPECT_FALSE(query.GetPrepared());
    EXPECT_EQ(database.GetRefCount(), 0);
    ASSERT_EQ(query.GetParamsCount(), 2);
    EXPECT_EQ(query.ParamByName("s").AsInteger(), 10) << "a value carried over by name";
    EXPECT_TRUE(query.ParamByName("m").IsNull());
}

TEST_F(QueryComponent, RowsAffectedIsUnknownUntilAStatementRanAndOutlivesThePreparation) {
    query.SetQuery({"DELETE FROM vyn WHERE score > 15"});
    EXPECT_EQ(query.GetRowsAffected(), -1);
    query.Prepare();
    EXPECT_EQ(query.GetRowsAffected(), -1);
    query.ExecSQL();
    EXPECT_TRUE(query.GetPrepared());
    EXPECT_EQ(query.GetRowsAffected(), 3);
    query.UnPrepare();
    EXPECT_FALSE(query.GetPrepared());
    EXPECT_EQ(query.GetRowsAffected(), 3);
    EXPECT_EQ(database.GetRefCount(), 0);

    query.ExecSQL();  // prepared for the run only
    EXPECT_FALSE(query.GetPrepared());
    EXPECT_EQ(query.GetRowsAffected(), 0);
}

TEST_F(QueryComponent, OnlyALiveResultOfEveryFieldOnAWritableDatabaseCanBeEdited) {
    const struct {
        const char* text;
        bool live;
        bool readOnlyDatabase;
        bool readOnly;
    } cases[] = {
        {"SELECT * FROM vyn", true, false, false},
        {"SELECT * FROM vyn", false, false, true},
        {"SELECT pkey FROM vyn", true, false, true},
        {"SELECT * FROM vyn", true, true, true},
    };
    for (const auto& c : cases) {
        database.Close();
        database.SetReadOnly(c.readOnlyDatabase);
        query.SetQuery({c.text});
        query.SetRequestLive(c.live);
        query.ReadOnly = false;
        query.Open();
        EXPECT_EQ(query.ReadOnly, c.readOnly) << c.text << " live " << c.live << " read-only " << c.readOnlyDatabase;
        query.SetQuery({});
    }
}

TEST_F(QueryComponent, ALiveResultWritesItsEditsToTheTable) {
    query.SetQuery({"SELECT * FROM vyn WHERE score >= 20 ORDER BY score"});
    query.SetRequestLive(true);
    query.Open();
    ASSERT_FALSE(query.ReadOnly);
    query.Edit();
    query.FieldByName("flag").SetAsInteger(5);
    query.Post();
    query.Next();
    query.Delete();
    EXPECT_EQ(Stored(), (std::vector<std::string>{"-:2,40,1,1,1,1,0", "00000000000000A0:1,10,1,1,1,1,0",
                                                  "00000000000000B0:-,20,1,1,1,0,5"}));

    query.SetRequestLive(false);
    query.Open();
    EXPECT_FALSE(query.GetCanModify());
    EXPECT_NE(ErrorMessageOf([&] { query.Edit(); }), "no error");
}

TEST_F(QueryComponent, AnOrderingLeavesNoIndexInTheFile) {
    query.SetQuery({"SELECT * FROM vyn ORDER BY score DESC, move"});
    query.Open();
    EXPECT_EQ(query.RecordCount(), 4);
    query.Close();
    query.UnPrepare();
    database.Open();
    TVDBLocalCursor cursor(*database.GetHandle()->DatabaseData());
    cursor.Session = database.GetHandle();
    cursor.TableName = "vyn";
    cursor.OpenTableByFieldDefs();
    EXPECT_EQ(cursor.GetIndexDefs().GetCount(), 1);
    cursor.CloseTable();
}

TEST_F(QueryComponent, ErrorsOfThePartsOfItsLife) {
    EXPECT_EQ(EngineCodeOf([&] { query.Open(); }), 20034);
    EXPECT_EQ(EngineCodeOf([&] { query.ExecSQL(); }), 20034);
    EXPECT_EQ(EngineCodeOf([&] { query.Prepare(); }), 30142);
    EXPECT_EQ(database.GetRefCount(), 0);

    query.SetQuery({"DROP TABLE vyn"});
    EXPECT_EQ(EngineCodeOf([&] { query.Prepare(); }), 40001);
    EXPECT_FALSE(query.GetPrepared());
    EXPECT_EQ(database.GetRefCount(), 0);

    query.SetQuery({"SELECT * FROM nowhere"});
    EXPECT_NE(EngineCodeOf([&] { query.Open(); }), 0);
    EXPECT_FALSE(query.Active());
    EXPECT_FALSE(query.GetPrepared());
    EXPECT_EQ(database.GetRefCount(), 0);

    query.SetQuery({"SELECT * FROM vyn"});
    query.Open();
    EXPECT_EQ(EngineCodeOf([&] { query.SetPrepared(true); }), 30141);
    EXPECT_EQ(ErrorMessageOf([&] { query.ExecSQL(); }), "VDBQuery1: Cannot perform this operation on an open dataset");
}

TEST_F(QueryComponent, UnboundParametersFollowTheMastersCurrentRecord) {
    TVDBTable master;
    master.SetDatabaseName("vyn");
    master.SetTableName("vyn");
    master.SetIndexFieldNames("pkey");
    TDataSource source;
    source.SetDataSet(&master);
    query.SetQuery({"SELECT pkey, score FROM vyn WHERE pkey = :pkey OR move = :move ORDER BY pkey"});
    query.ParamByName("move").SetAsInteger(3);  // given by the user: the master's move stays out
    query.SetDataSource(&source);
    master.Open();
    query.Open();
    // The master's first key is null: that parameter keeps no row.
    EXPECT_EQ(Result(), (std::vector<std::string>{"00000000000000C0|30"}));
    EXPECT_EQ(query.ParamByName("pkey").DataType, ftInteger);
    EXPECT_FALSE(query.ParamByName("pkey").Bound);
    master.Next();
    EXPECT_EQ(Result(), (std::vector<std::string>{"00000000000000A0|10", "00000000000000C0|30"}));
    EXPECT_EQ(query.ParamByName("pkey").DataType, ftString);

    std::vector<TField*> masterFields;
    std::vector<TField*> detailFields;
    query.GetDetailLinkFields(masterFields, detailFields);
    ASSERT_EQ(masterFields.size(), 2u);
    EXPECT_EQ(masterFields[0], &master.FieldByName("pkey"));
    EXPECT_EQ(masterFields[1], &master.FieldByName("move"));
    ASSERT_EQ(detailFields.size(), 1u);
    EXPECT_EQ(detailFields[0], &query.FieldByName("pkey"));

    TVDBQuery detail;
    detail.SetName("VDBQuery2");
    TDataSource querySource;
    querySource.SetDataSet(&query);
    detail.SetDataSource(&querySource);
    TDataSource detailSource;
    detailSource.SetDataSet(&detail);
    EXPECT_EQ(ErrorMessageOf([&] { query.SetDataSource(&detailSource); }),
              "VDBQuery1: Circular datalinks are not allowed");
    EXPECT_EQ(ErrorMessageOf([&] { detail.SetDataSource(&detailSource); }),
              "VDBQuery2: Circular datalinks are not allowed");
    query.Close();
    master.Close();
}

TEST_F(QueryComponent, ProviderOperations) {
    query.PSSetCommandText("SELECT * FROM vyn ORDER BY score DESC, pkey, move DESC");
    const std::unique_ptr<TIndexDef> order = query.PSGetDefaultOrder();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->Fields, "score;pkey;move");
    EXPECT_EQ(order->DescFields, "score;move");

    query.PSSetCommandText("UPDATE vyn SET flag = :f WHERE move = 1");
    EXPECT_EQ(query.PSGetTableName(), "vyn");
    EXPECT_EQ(query.PSGetDefaultOrder(), nullptr);
    TQueryParams params;
    params.CreateParam("f").SetAsInteger(4);
    query.PSSetParams(params);
    query.PSExecute();
    EXPECT_EQ(query.GetRowsAffected(), 1);
    EXPECT_EQ(query.PSGetParams().Count(), 1);
    query.PSSetCommandText("");
    EXPECT_EQ(query.GetSQL().size(), 1u) << "an empty text changes nothing";
    EXPECT_EQ(Stored()[1], "00000000000000A0:1,10,1,1,1,1,4");
}

}  // namespace
}  // namespace vyn
