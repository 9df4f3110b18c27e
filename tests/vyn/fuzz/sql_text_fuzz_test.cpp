// Statement texts fed at random to the SQL dialect's parser: pieces of statements in any order and
// valid statements cut or damaged at any byte. Each run ends in a statement or in the engine's own
// error, never in a crash or a read outside the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/random_source.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/sql/sql_parser.h"

namespace vyn {
namespace {

void ParseOrRefuse(const std::string& text) {
    try {
        const TVDBSQLStatement statement = ParseSQL(text);
        EXPECT_FALSE(statement.TableName.empty()) << text;
    } catch (const EVDBException& error) {
        EXPECT_GE(error.ErrorCode(), 40001) << text;
        EXPECT_LE(error.ErrorCode(), 40004) << text;
    }
}

TEST(SQLTextFuzz, PiecesInAnyOrder) {
    // The bytes are data: "\x81" a GBK lead byte alone, "\xC4\xEA" one whole GBK character (年).
    const std::vector<std::string> pieces = {
        "SELECT", "INSERT", "INTO", "UPDATE", "DELETE", "FROM",     "WHERE", "ORDER",
        "BY",     "DESC",   "SET",  "VALUES", "AND",    "OR",       "NOT",   "IS",
        "NULL",   "AS",     "vyn",  "pkey",   "*",      ",",        "(",     ")",
        "=",      "<>",     "<=",   ">",      "'",      "'a''b'",   "\"",    "[",
        "]",      ":",      ":p",   "::",     "-",      "1",        "2.5",   ".5e",
        "1e+",    ";",      "--",   "\n",     "\x81",   "\xC4\xEA", "#",     "9999999999999999999999"};
    platform::RandomSource random(39);
    for (int run = 0; run < 20000; ++run) {
        std::string text;
        for (int n = random.between(0, 16); n > 0; --n)
            text += pieces[static_cast<size_t>(random.between(0, static_cast<int>(pieces.size()) - 1))] +
                    (random.between(0, 3) ? " " : "");
        ParseOrRefuse(text);
    }
}

TEST(SQLTextFuzz, StatementsCutOrDamagedAtAnyByte) {
    const std::vector<std::string> statements = {
        "SELECT pkey AS k, \"move\" FROM [vyn] WHERE NOT (score >= -5 AND pkey <> 'it''s') OR move IS NULL "
        "ORDER BY score DESC, pkey",
        "INSERT INTO vyn (pkey, score) VALUES (:key, 1.5e1)",
        "UPDATE vyn SET score = :s, flag = NULL WHERE :low < score -- done",
        "DELETE FROM vyn WHERE pkey = ':not a parameter';"};
    platform::RandomSource random(40);
    for (const std::string& statement : statements) {
        for (size_t length = 0; length <= statement.size(); ++length) ParseOrRefuse(statement.substr(0, length));
        for (int run = 0; run < 3000; ++run) {
            std::string damaged = statement;
            for (int n = random.between(1, 3); n > 0; --n)
                damaged[static_cast<size_t>(random.between(0, static_cast<int>(damaged.size()) - 1))] =
                    static_cast<char>(random.between(0, 255));
            ParseOrRefuse(damaged);
        }
    }
}

}  // namespace
}  // namespace vyn
