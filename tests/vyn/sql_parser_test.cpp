// The SQL dialect's lexer and parser: the statements it knows, the shape they parse to, and the
// engine errors for everything else.
#include "vyn/engine/sql/sql_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/sql/sql_lexer.h"

namespace vyn {
namespace {

using Kind = TVDBSQLCondition::Kind;
using OperandKind = TVDBSQLOperand::Kind;

TEST(SQLParser, SelectWithFieldListConditionsAndOrder) {
    const TVDBSQLStatement statement = ParseSQL(
        "select pkey, score AS s, \"move\" m FROM vyn\r\n"
        "WHERE NOT (score >= -5 AND pkey <> 'it''s') OR move IS NOT NULL -- a comment\r\n"
        "ORDER BY score DESC, pkey ASC;");
    EXPECT_EQ(statement.Kind, TVDBSQLStatementKind::Select);
    EXPECT_EQ(statement.TableName, "vyn");
    ASSERT_EQ(statement.Columns.size(), 3u);
    EXPECT_EQ(statement.Columns[1].Name, "score");
    EXPECT_EQ(statement.Columns[1].Alias, "s");
    EXPECT_EQ(statement.Columns[2].Name, "move");
    EXPECT_EQ(statement.Columns[2].Alias, "m");
    ASSERT_EQ(statement.OrderBy.size(), 2u);
    EXPECT_TRUE(statement.OrderBy[0].Descending);
    EXPECT_FALSE(statement.OrderBy[1].Descending);

    const TVDBSQLCondition& where = *statement.Where;
    ASSERT_EQ(where.ConditionKind, Kind::Or);
    ASSERT_EQ(where.Children.size(), 2u);
    const TVDBSQLCondition& negated = *where.Children[0];
    ASSERT_EQ(negated.ConditionKind, Kind::Not);
    const TVDBSQLCondition& both = *negated.Children[0];
    ASSERT_EQ(both.ConditionKind, Kind::And);
    EXPECT_EQ(both.Children[0]->Operator, doGreaterEqual);
    EXPECT_EQ(both.Children[0]->Right.OperandKind, OperandKind::Integer);
    EXPECT_EQ(both.Children[0]->Right.Integer, -5);
    EXPECT_EQ(both.Children[1]->Operator, doNotEqual);
    EXPECT_EQ(both.Children[1]->Right.OperandKind, OperandKind::Text);
    EXPECT_EQ(both.Children[1]->Right.Text, "it's");
    EXPECT_EQ(where.Children[1]->ConditionKind, Kind::IsNotNull);
    EXPECT_EQ(where.Children[1]->Left.Text, "move");
}

TEST(SQLParser, ValuesAndParametersOfTheChangingStatements) {
    const TVDBSQLStatement insert = ParseSQL("INSERT INTO vyn (pkey, score, move) VALUES (:key, 1.5e1, NULL)");
    EXPECT_EQ(insert.Kind, TVDBSQLStatementKind::Insert);
    ASSERT_EQ(insert.Values.size(), 3u);
    EXPECT_EQ(insert.Values[0].OperandKind, OperandKind::Param);
    EXPECT_EQ(insert.Values[0].Text, "key");
    EXPECT_EQ(insert.Values[1].OperandKind, OperandKind::Float);
    EXPECT_DOUBLE_EQ(insert.Values[1].Float, 15.0);
    EXPECT_EQ(insert.Values[2].OperandKind, OperandKind::Null);

    const TVDBSQLStatement update = ParseSQL("UPDATE [vyn] SET score = :s, flag = 0 WHERE :low < score");
    EXPECT_EQ(update.Kind, TVDBSQLStatementKind::Update);
    ASSERT_EQ(update.Assignments.size(), 2u);
    EXPECT_EQ(update.Assignments[0].Value.OperandKind, OperandKind::Param);
    EXPECT_EQ(update.Where->Left.OperandKind, OperandKind::Param);
    EXPECT_EQ(update.Where->Right.Text, "score");

    const TVDBSQLStatement erase = ParseSQL("delete from vyn");
    EXPECT_EQ(erase.Kind, TVDBSQLStatementKind::Delete);
    EXPECT_EQ(erase.Where, nullptr);
}

TEST(SQLParser, AParameterValueNeverBecomesStatementText) {
    // A parameter marker inside a text literal is text, and a quote cannot end the literal early.
    const TVDBSQLStatement statement = ParseSQL("SELECT * FROM vyn WHERE pkey = ':key'' OR 1=1'");
    EXPECT_EQ(statement.Where->ConditionKind, Kind::Compare);
    EXPECT_EQ(statement.Where->Right.OperandKind, OperandKind::Text);
    EXPECT_EQ(statement.Where->Right.Text, ":key' OR 1=1");
}

TEST(SQLParser, EverythingElseIsAClearEngineError) {
    const struct {
        const char* text;
        int32_t code;
    } cases[] = {
        {"CREATE TABLE t (a INTEGER)", 40001},
        {"", 40001},
        {"SELECT * FROM t WHERE a = #1", 40002},
        {"SELECT * FROM t WHERE a = 'open", 40003},
        {"SELECT * FROM [t", 40003},
        {"SELECT * FROM", 40004},
        {"SELECT * FROM t WHERE", 40004},
        {"SELECT * FROM t WHERE a", 40004},
        {"SELECT * FROM t WHERE a IS 5", 40004},
        {"SELECT * FROM t ORDER score", 40004},
        {"SELECT * FROM t; DROP TABLE t", 40004},
        {"SELECT a, FROM t", 40004},
        {"SELECT * FROM select", 40004},
        {"INSERT INTO t (a, b) VALUES (1)", 40004},
        {"INSERT INTO t VALUES 1", 40004},
        {"UPDATE t SET a WHERE b = 1", 40004},
        {"DELETE t", 40004},
        {"SELECT * FROM t WHERE a = 99999999999999999999", 40004},
    };
    for (const auto& c : cases) {
        try {
            ParseSQL(c.text);
            ADD_FAILURE() << c.text << ": parsed";
        } catch (const EVDBException& e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << c.text << ": " << e.what();
        }
    }
}

TEST(SQLLexer, PositionsAndQuotedNamesWithDoubledQuotes) {
    const std::vector<TVDBSQLToken> tokens = TokenizeSQL("a<=\"x\"\"y\" :p1");
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[1].Text, "<=");
    EXPECT_EQ(tokens[1].Position, 2);
    EXPECT_EQ(tokens[2].TokenKind, TVDBSQLToken::Kind::QuotedName);
    EXPECT_EQ(tokens[2].Text, "x\"y");
    EXPECT_EQ(tokens[3].TokenKind, TVDBSQLToken::Kind::Param);
    EXPECT_EQ(tokens[3].Text, "p1");
    EXPECT_EQ(tokens[4].TokenKind, TVDBSQLToken::Kind::End);
}

}  // namespace
}  // namespace vyn
