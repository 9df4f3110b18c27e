#include "vyn/engine/sql/sql_parser.h"

#include <stdexcept>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/sql/sql_lexer.h"
#include "vyn/engine/values/collation.h"

namespace vyn {
namespace {

using Token = TVDBSQLToken;
using Condition = TVDBSQLCondition;
using ConditionPtr = std::unique_ptr<TVDBSQLCondition>;

class Parser {
public:
    explicit Parser(const std::string& text) : m_tokens(TokenizeSQL(text)) {}

    TVDBSQLStatement Statement() {
        TVDBSQLStatement statement;
        if (Keyword("SELECT"))
            Select(statement);
        else if (Keyword("INSERT"))
            Insert(statement);
        else if (Keyword("UPDATE"))
            Update(statement);
        else if (Keyword("DELETE"))
            Delete(statement);
        else
            throw EVDBException(40001, "Unsupported SQL statement: only SELECT, INSERT, UPDATE and DELETE are known");
        Symbol(";");
        if (Peek().TokenKind != Token::Kind::End) Fail("end of statement expected");
        return statement;
    }

private:
    const Token& Peek() const { return m_tokens[m_at]; }
    [[noreturn]] void Fail(const std::string& what) const {
        throw EVDBException(40004, "SQL error at position %d: %s", {Peek().Position, what});
    }
    bool IsKeyword(const Token& token, const char* word) const {
        return token.TokenKind == Token::Kind::Name && SameName(token.Text, word);
    }
    bool Keyword(const char* word) {
        if (!IsKeyword(Peek(), word)) return false;
        ++m_at;
        return true;
    }
    void ExpectKeyword(const char* word) {
        if (!Keyword(word)) Fail(std::string(word) + " expected");
    }
    bool Symbol(const char* symbol) {
        if (Peek().TokenKind != Token::Kind::Symbol || Peek().Text != symbol) return false;
        ++m_at;
        return true;
    }
    void ExpectSymbol(const char* symbol) {
        if (!Symbol(symbol)) Fail(std::string("'") + symbol + "' expected");
    }

    static bool IsReserved(const std::string& word) {
        static const char* const reserved[] = {"SELECT", "FROM", "WHERE",  "ORDER",  "BY",  "ASC",    "DESC",
                                               "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE", "AND",
                                               "OR",     "NOT",  "IS",     "NULL",   "AS"};
        for (const char* keyword : reserved)
            if (SameName(word, keyword)) return true;
        return false;
    }
    // A plain name that is no keyword, or a quoted one.
    std::string Name(const char* what) {
        const Token& token = Peek();
        const bool plain = token.TokenKind == Token::Kind::Name && !IsReserved(token.Text);
        if (!plain && token.TokenKind != Token::Kind::QuotedName) Fail(std::string(what) + " expected");
        ++m_at;
        return token.Text;
    }

    void Select(TVDBSQLStatement& statement) {
        statement.Kind = TVDBSQLStatementKind::Select;
        if (!Symbol("*")) {
            do {
                TVDBSQLColumn column{Name("field name"), {}};
                if (Keyword("AS") || Peek().TokenKind == Token::Kind::QuotedName ||
                    (Peek().TokenKind == Token::Kind::Name && !IsReserved(Peek().Text)))
                    column.Alias = Name("alias");
                statement.Columns.push_back(std::move(column));
            } while (Symbol(","));
        }
        ExpectKeyword("FROM");
        statement.TableName = Name("table name");
        Where(statement);
        if (Keyword("ORDER")) {
            ExpectKeyword("BY");
            do {
                TVDBSQLOrder order{Name("field name"), false};
                if (Keyword("DESC"))
                    order.Descending = true;
                else
                    Keyword("ASC");
                statement.OrderBy.push_back(std::move(order));
            } while (Symbol(","));
        }
    }

    void Insert(TVDBSQLStatement& statement) {
        statement.Kind = TVDBSQLStatementKind::Insert;
        ExpectKeyword("INTO");
        statement.TableName = Name("table name");
        if (Symbol("(")) {
            do statement.Columns.push_back({Name("field name"), {}});
            while (Symbol(","));
            ExpectSymbol(")");
        }
        ExpectKeyword("VALUES");
        ExpectSymbol("(");
        do statement.Values.push_back(Value());
        while (Symbol(","));
        ExpectSymbol(")");
        if (!statement.Columns.empty() && statement.Columns.size() != statement.Values.size())
            Fail("as many values as fields expected");
    }

    void Update(TVDBSQLStatement& statement) {
        statement.Kind = TVDBSQLStatementKind::Update;
        statement.TableName = Name("table name");
        ExpectKeyword("SET");
        do {
            TVDBSQLAssignment assignment;
            assignment.Name = Name("field name");
            ExpectSymbol("=");
            assignment.Value = Value();
            statement.Assignments.push_back(std::move(assignment));
        } while (Symbol(","));
        Where(statement);
    }

    void Delete(TVDBSQLStatement& statement) {
        statement.Kind = TVDBSQLStatementKind::Delete;
        ExpectKeyword("FROM");
        statement.TableName = Name("table name");
        Where(statement);
    }

    void Where(TVDBSQLStatement& statement) {
        if (Keyword("WHERE")) statement.Where = Or();
    }

    ConditionPtr Joined(Condition::Kind kind, const char* word, ConditionPtr (Parser::*next)()) {
        ConditionPtr first = (this->*next)();
        if (!IsKeyword(Peek(), word)) return first;
        auto joined = std::make_unique<Condition>(kind);
        joined->Children.push_back(std::move(first));
        while (Keyword(word)) joined->Children.push_back((this->*next)());
        return joined;
    }
    ConditionPtr Or() { return Joined(Condition::Kind::Or, "OR", &Parser::And); }
    ConditionPtr And() { return Joined(Condition::Kind::And, "AND", &Parser::Unary); }
    ConditionPtr Unary() {
        if (Keyword("NOT")) {
            auto negated = std::make_unique<Condition>(Condition::Kind::Not);
            negated->Children.push_back(Unary());
            return negated;
        }
        if (Symbol("(")) {
            ConditionPtr inner = Or();
            ExpectSymbol(")");
            return inner;
        }
        return Test();
    }
    ConditionPtr Test() {
        TVDBSQLOperand left = Operand();
        if (Keyword("IS")) {
            auto test =
                std::make_unique<Condition>(Keyword("NOT") ? Condition::Kind::IsNotNull : Condition::Kind::IsNull);
            ExpectKeyword("NULL");
            test->Left = std::move(left);
            return test;
        }
        auto comparison = std::make_unique<Condition>(Condition::Kind::Compare);
        comparison->Operator = ComparisonOperator();
        comparison->Left = std::move(left);
        comparison->Right = Operand();
        return comparison;
    }
    TVDBDataOperator ComparisonOperator() {
        static const std::pair<const char*, TVDBDataOperator> operators[] = {
            {"=", doEqual},       {"<>", doNotEqual}, {"!=", doNotEqual},    {"<", doLower},
            {"<=", doLowerEqual}, {">", doGreater},   {">=", doGreaterEqual}};
        for (const auto& [symbol, op] : operators)
            if (Symbol(symbol)) return op;
        Fail("comparison expected");
    }

    // A field name or a value.
    TVDBSQLOperand Operand() {
        const Token& token = Peek();
        if (token.TokenKind == Token::Kind::QuotedName) {
            ++m_at;
            return {TVDBSQLOperand::Kind::Name, token.Text, 0, 0, true};
        }
        if (token.TokenKind == Token::Kind::Name && !IsReserved(token.Text)) {
            ++m_at;
            return {TVDBSQLOperand::Kind::Name, token.Text, 0, 0, false};
        }
        return Value();
    }
    TVDBSQLOperand Value() {
        TVDBSQLOperand value;
        if (Keyword("NULL")) return value;
        const Token& token = Peek();
        if (token.TokenKind == Token::Kind::Text) {
            ++m_at;
            value.OperandKind = TVDBSQLOperand::Kind::Text;
            value.Text = token.Text;
            return value;
        }
        if (token.TokenKind == Token::Kind::Param) {
            ++m_at;
            value.OperandKind = TVDBSQLOperand::Kind::Param;
            value.Text = token.Text;
            return value;
        }
        const bool negative = Symbol("-");
        if (!negative) Symbol("+");
        Number(value, negative);
        return value;
    }
    void Number(TVDBSQLOperand& value, bool negative) {
        const Token& token = Peek();
        if (token.TokenKind != Token::Kind::Integer && token.TokenKind != Token::Kind::Float) Fail("value expected");
        const std::string digits = (negative ? "-" : "") + token.Text;
        try {
            if (token.TokenKind == Token::Kind::Integer) {
                value.OperandKind = TVDBSQLOperand::Kind::Integer;
                value.Integer = std::stoll(digits);
            } else {
                value.OperandKind = TVDBSQLOperand::Kind::Float;
                value.Float = std::stod(digits);
            }
        } catch (const std::out_of_range&) {
            Fail("number out of range");
        }
        ++m_at;
    }

    std::vector<Token> m_tokens;
    size_t m_at = 0;
};

}  // namespace

TVDBSQLStatement ParseSQL(const std::string& text) { return Parser(text).Statement(); }

}  // namespace vyn
