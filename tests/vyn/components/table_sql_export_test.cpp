// The table component's SQL script: a table holding every field type, written by the engine,
// exported as definition and data and compared byte for byte.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "adv_table_support.h"
#include "components_test_support.h"
#include "vyn/components/base64_text.h"
#include "vyn/components/sql_script_text.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/streams.h"
#include "vyn/engine/values/text_formats.h"
#include "vyn/storage_test_support.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace table_sql_export_cases {

using testing::Blob;
using testing::ComponentTest;
using testing::Text;
using testing::Typed;

struct FieldShape {
    const char* name;
    TVDBAdvancedFieldType type;
    int32_t size;
};

// Every declared type, in the catalogue's order.
const std::vector<FieldShape> kEveryType = {
    {"code", aftInteger, 0},
    {"full name", aftString, 20},
    {"c_char", aftChar, 4},
    {"c_wchar", aftWideChar, 3},
    {"c_wstring", aftWideString, 10},
    {"c_shortint", aftShortint, 0},
    {"c_smallint", aftSmallint, 0},
    {"c_largeint", aftLargeint, 0},
    {"c_byte", aftByte, 0},
    {"c_word", aftWord, 0},
    {"c_cardinal", aftCardinal, 0},
    {"c_autoinc", aftAutoInc, 0},
    {"a_shortint", aftAutoIncShortint, 0},
    {"a_smallint", aftAutoIncSmallint, 0},
    {"a_integer", aftAutoIncInteger, 0},
    {"a_largeint", aftAutoIncLargeint, 0},
    {"a_byte", aftAutoIncByte, 0},
    {"a_word", aftAutoIncWord, 0},
    {"a_cardinal", aftAutoIncCardinal, 0},
    {"c_single", aftSingle, 0},
    {"c_double", aftDouble, 0},
    {"c_extended", aftExtended, 0},
    {"c_boolean", aftBoolean, 0},
    {"c_currency", aftCurrency, 0},
    {"date", aftDate, 0},
    {"c_time", aftTime, 0},
    {"c_datetime", aftDateTime, 0},
    {"c_timestamp", aftTimeStamp, 0},
    {"c_bytes", aftBytes, 4},
    {"c_varbytes", aftVarBytes, 8},
    {"c_blob", aftBlob, 0},
    {"c_graphic", aftGraphic, 0},
    {"c_memo", aftMemo, 0},
    {"c_fmtmemo", aftFormattedMemo, 0},
    {"c_widememo", aftWideMemo, 0},
    {"c_guid", aftGuid, 38},
};

class SqlExport : public ComponentTest {
protected:
    void SetUp() override {
        database.SetName("VDBDatabase1");
        database.SetDatabaseName("shop");
        database.SetDatabaseFileName(file);
        database.CreateDatabase();
        table.SetName("VDBTable1");
        table.SetDatabaseName("shop");
    }

    void CreateEveryTypeTable() {
        TVDBAdvFieldDefs fields;
        for (const FieldShape& shape : kEveryType) fields.Add(shape.name, shape.type, shape.size, false);
        TVDBAdvFieldDef& code = *fields.Find("code");
        code.Required = true;
        code.MinValue.SetDataAsSignedInt32(0);
        code.MaxValue.SetDataAsSignedInt32(100);
        fields.Find("full name")->DefaultValue.SetDataAsString("it's");
        TVDBAdvFieldDef& blob = *fields.Find("c_blob");
        blob.BLOBCompressionAlgorithm = acaZLIB;
        blob.BLOBCompressionMode = 6;
        blob.BLOBBlockSize = 2048;
        TVDBAdvIndexDefs indexes;
        indexes.Add("pk_code", "code", ixPrimary);
        indexes.Add("by-name", "full name;c_char", ixUnique, false, "full name", "c_char");
        indexes.Add("idx_date", "date", 0);
        database.Open();
        testing::CreateEngineTable(database, "all types", fields, indexes);
        testing::InsertEngineRows(
            database, "all types",
            {{{"code", Text("1")},
              {"full name", Text("O'Brien")},
              {"c_char", Text("abcd")},
              {"c_wchar", Text("xyz")},
              {"c_wstring", Text("wide")},
              {"c_shortint", Text("-5")},
              {"c_smallint", Text("-300")},
              {"c_largeint", Text("-9000000000")},
              {"c_byte", Text("200")},
              {"c_word", Text("60000")},
              {"c_cardinal", Typed([](TVDBVariant& v) { v.SetDataAsUnsignedInt32(4000000000u); })},
              {"c_single", Text("0.25")},
              {"c_double", Text("1.5")},
              {"c_extended", Text("2.5")},
              {"c_boolean", Text("True")},
              {"c_currency", Text("12.3456")},
              {"date", Text("2020-01-02")},
              {"c_time", Text("10:20:30")},
              {"c_datetime", Text("2021-03-04 05:06:07")},
              {"c_timestamp", Text("1999-12-31 23:59:58")},
              {"c_bytes", Typed([](TVDBVariant& v) { v.SetData("\x01\x02\x03\x04", 4, bftBytes, true); })},
              {"c_varbytes", Typed([](TVDBVariant& v) { v.SetData("\xff\x00\x7f", 3, bftVarBytes, true); })},
              {"c_blob", Blob(std::string("\0\1\2hello", 8))},
              {"c_graphic", Blob("GIF89a")},
              {"c_memo", Blob("line 'one'\r\nline two")},
              {"c_fmtmemo", Blob("{\\rtf1}")},
              {"c_widememo", Blob(std::string("w\0i\0", 4))},
              {"c_guid", Text("{00000000-0000-0000-0000-000000000001}")}},
             {{"code", Text("2")}}});
        database.Close();
        table.SetTableName("all types");
    }

    void TearDown() override {
        table.Close();
        database.Close();
        ComponentTest::TearDown();
    }

    testing::ScratchFolder folder;
    std::string file = folder.File("shop.vdb");
    TVDBDatabase database;
    TVDBTable table;
};

// The script of the every-type table with BLOB settings and data: the first row filled, the
// second with NULLs, the name's default and the next autoincrements.
const char* const kEveryTypeScript =
    "DROP TABLE 'all types';\r\n"
    "CREATE TABLE 'all types' (\r\n"
    "  code INTEGER NOT NULL MINVALUE 0 MAXVALUE 100,\r\n"
    "  'full name' VARCHAR(20) DEFAULT 'it''s',\r\n"
    "  c_char CHAR(4),\r\n"
    "  c_wchar WIDECHAR(3),\r\n"
    "  c_wstring WIDESTRING(10),\r\n"
    "  c_shortint SHORTINT,\r\n"
    "  c_smallint SMALLINT,\r\n"
    "  c_largeint LARGEINT,\r\n"
    "  c_byte BYTE,\r\n"
    "  c_word WORD,\r\n"
    "  c_cardinal CARDINAL,\r\n"
    "  c_autoinc AUTOINC,\r\n"
    "  a_shortint AUTOINCSHORTINT,\r\n"
    "  a_smallint AUTOINCSMALLINT,\r\n"
    "  a_integer AUTOINCINTEGER,\r\n"
    "  a_largeint AUTOINCLARGEINT,\r\n"
    "  a_byte AUTOINCBYTE,\r\n"
    "  a_word AUTOINCWORD,\r\n"
    "  a_cardinal AUTOINCCARDINAL,\r\n"
    "  c_single SINGLE,\r\n"
    "  c_double FLOAT,\r\n"
    "  c_extended EXTENDED,\r\n"
    "  c_boolean LOGICAL,\r\n"
    "  c_currency CURRENCY,\r\n"
    "  'date' DATE,\r\n"
    "  c_time TIME,\r\n"
    "  c_datetime DATETIME,\r\n"
    "  c_timestamp TIMESTAMP,\r\n"
    "  c_bytes BYTES(4),\r\n"
    "  c_varbytes VARBYTES(8),\r\n"
    "  c_blob BLOB BLOBBlockSize 2048 BLOBCompressionAlgorithm ZLIB BLOBCompressionMode 6,\r\n"
    "  c_graphic GRAPHIC BLOBBlockSize 102400 BLOBCompressionAlgorithm NONE BLOBCompressionMode 0,\r\n"
    "  c_memo MEMO BLOBBlockSize 102400 BLOBCompressionAlgorithm NONE BLOBCompressionMode 0,\r\n"
    "  c_fmtmemo FORMATTEDMEMO BLOBBlockSize 102400 BLOBCompressionAlgorithm NONE BLOBCompressionMode 0,\r\n"
    "  c_widememo WIDEMEMO BLOBBlockSize 102400 BLOBCompressionAlgorithm NONE BLOBCompressionMode 0,\r\n"
    "  c_guid GUID, \r\n"
    "  PRIMARY KEY pk_code (code), \r\n"
    "  UNIQUE INDEX 'by-name' ('full name' DESC, c_char NOCASE), \r\n"
    "  INDEX idx_date ('date')\r\n"
    ");\r\n"
    "INSERT INTO 'all types' values (1, 'O''Brien', 'abcd', 'xyz', 'wide', -5, -300, -9000000000, 200, 60000, "
    "4000000000, 1, 1, 1, 1, 1, 1, 1, 1, 0.25, 1.5, 2.5, True, 12.3456, '2020-01-02', ToDate('10:20:30','HH24:NN:SS'), "
    "'2021-03-04 05:06:07', '1999-12-31 23:59:58', MimeToBin('AQIDBA=='), MimeToBin('/wB/AAAAAAA='), "
    "MimeToBin('AAECaGVsbG8='), MimeToBin('R0lGODlh'), 'line ''one''\r\n"
    "line two', MimeToBin('e1xydGYxfQ=='), MimeToBin('dwBpAA=='), '{00000000-0000-0000-0000-000000000001}');\r\n"
    "INSERT INTO 'all types' values (2, 'it''s', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 2, 2, 2, 2, 2, "
    "2, 2, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL);\r\n"
    "\r\n";

TEST_F(SqlExport, WritesEveryFieldTypeByteForByte) {
    CreateEveryTypeTable();
    table.ExportToSqlOptions.BlobSettings = true;
    table.ExportToSqlOptions.Data = true;
    EXPECT_EQ(table.ExportToSQL(), kEveryTypeScript);
    EXPECT_FALSE(table.Active());

    const std::string script = folder.File("all types.sql");
    testing::WriteWholeFile(script, std::vector<uint8_t>(100000, 'x'));  // truncated, not overwritten
    table.ExportToSQL(script);
    const std::vector<uint8_t> written = testing::ReadWholeFile(script);
    EXPECT_EQ(std::string(written.begin(), written.end()), kEveryTypeScript);
    EXPECT_FALSE(table.Active());
}

TEST_F(SqlExport, DefaultOptionsWriteTheDefinitionAlone) {
    CreateEveryTypeTable();
    const std::string script = table.ExportToSQL();
    const std::string everyType = kEveryTypeScript;
    const std::string definition = everyType.substr(0, everyType.find("INSERT INTO"));
    // Without BLOB settings the BLOB fields are their type names alone.
    std::string expected = definition;
    for (size_t at; (at = expected.find(" BLOBBlockSize")) != std::string::npos;)
        expected.erase(at, expected.find(",\r\n", at) - at);
    EXPECT_EQ(script, expected + "\r\n");
    EXPECT_NE(script.find("  c_blob BLOB,\r\n  c_graphic GRAPHIC,\r\n"), std::string::npos);

    table.ExportToSqlOptions.AddDropTable = false;
    EXPECT_EQ(table.ExportToSQL().rfind("CREATE TABLE 'all types' (\r\n", 0), 0u);
    table.ExportToSqlOptions.Structure = false;
    EXPECT_EQ(table.ExportToSQL(), "\r\n");
}

// A disk that fills up at the first write.
class FailingStream : public TVDBStream {
public:
    void SetSize(int64_t) override {}
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void*, int64_t) override { throw std::runtime_error("disk full"); }
    int64_t Seek(int64_t, int) override { return 0; }
};

class PlainTable : public SqlExport {
protected:
    void SetUp() override {
        SqlExport::SetUp();
        TVDBAdvFieldDefs fields;
        fields.Add("id", aftInteger, 0, false);
        fields.Add("price", aftDouble, 0, false);
        fields.Add("Select", aftString, 8, false);
        database.Open();
        testing::CreateEngineTable(database, "plain", fields, TVDBAdvIndexDefs{});
        testing::InsertEngineRows(database, "plain",
                                  {{{"id", Text("7")},
                                    {"price", Typed([](TVDBVariant& v) { v.SetDataAsDouble(1234.5); })},
                                    {"Select", Text("a'b")}}});
        database.Close();
        table.SetTableName("plain");
    }
};

TEST_F(PlainTable, WithoutIndexesTheFieldListClosesAfterTheLastField) {
    EXPECT_EQ(table.ExportToSQL(),
              "DROP TABLE plain;\r\n"
              "CREATE TABLE plain (\r\n"
              "  id INTEGER,\r\n"
              "  price FLOAT,\r\n"
              "  'Select' VARCHAR(8)\r\n"
              ");\r\n"
              "\r\n");
}

TEST_F(PlainTable, NamesTheFieldsOfEachInsertAndWritesNumbersWithAPoint) {
    FormatSettings.DecimalSeparator = ',';
    table.ExportToSqlOptions.Structure = false;
    table.ExportToSqlOptions.Data = true;
    table.ExportToSqlOptions.FieldNamesInInserts = true;
    const std::string script = table.ExportToSQL();
    const char saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(script, "INSERT INTO plain (id, price, 'Select') values (7, 1234.5, 'a''b');\r\n\r\n");
    EXPECT_EQ(saved, ',') << "the user's separator is put back";
}

TEST_F(PlainTable, RefusesAnOpenTableAndClosesAfterAFailure) {
    table.Open();
    EXPECT_EQ(testing::DatabaseErrorOf([&] { table.ExportToSQL(); }),
              "VDBTable1: Cannot perform this operation on an open dataset");
    EXPECT_TRUE(table.Active());
    table.Close();

    TVDBExportToSqlOptions options;
    options.Structure = false;
    options.Data = true;
    table.ExportToSqlOptions.Assign(options);
    EXPECT_TRUE(table.ExportToSqlOptions.Data);
    EXPECT_FALSE(table.ExportToSqlOptions.Structure);
    // A failure half-way through leaves the table closed again.
    FailingStream stream;
    EXPECT_THROW(table.ExportToSQL(stream), std::runtime_error);
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(database.GetRefCount(), 0);
}

TEST(SqlScriptText, QuotesNamesTheLexerWouldNotReadAsOne) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain_name", "plain_name"},
        {"with blank", "'with blank'"},
        {"a-b", "'a-b'"},
        {"select", "'select'"},
        {"Date", "'Date'"},
        {"varchar2", "'varchar2'"},
        {"it's x", "'it''s x'"},
        {"selected", "selected"},
        {"", ""},
    };
    for (const auto& [name, written] : cases) EXPECT_EQ(SqlName(name), written) << name;
}

TEST(SqlScriptText, EncodesBytesInBase64) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe", "//4="},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(EncodeBase64({bytes.begin(), bytes.end()}), text) << text;
}

}  // namespace table_sql_export_cases
}  // namespace
}  // namespace vyn
