#include "vyn/engine/sql/sql_lexer.h"

#include <cctype>

#include "vyn/engine/exceptions.h"

namespace vyn {
namespace {

// Bytes from 0x80 on are parts of GBK characters, which names may hold.
bool IsNameStart(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isalpha(byte) || c == '_' || byte >= 0x80;
}
bool IsNameChar(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

class Lexer {
public:
    explicit Lexer(const std::string& text) : m_text(text) {}

    std::vector<TVDBSQLToken> Run() {
        std::vector<TVDBSQLToken> tokens;
        for (;;) {
            SkipBlanksAndComments();
            if (m_at >= m_text.size()) break;
            tokens.push_back(Next());
        }
        tokens.push_back({TVDBSQLToken::Kind::End, {}, static_cast<int32_t>(m_text.size() + 1)});
        return tokens;
    }

private:
    void SkipBlanksAndComments() {
        for (;;) {
            while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
            if (m_text.compare(m_at, 2, "--") != 0) return;
            while (m_at < m_text.size() && m_text[m_at] != '\n') ++m_at;
        }
    }

    TVDBSQLToken Next() {
        const size_t start = m_at;
        const char c = m_text[m_at];
        TVDBSQLToken token;
        token.Position = static_cast<int32_t>(start + 1);
        if (IsNameStart(c)) {
            token.TokenKind = TVDBSQLToken::Kind::Name;
            token.Text = Name();
        } else if (c == '"' || c == '[') {
            ++m_at;
            token.TokenKind = TVDBSQLToken::Kind::QuotedName;
            token.Text = Quoted(c == '"' ? '"' : ']', start);
        } else if (c == '\'') {
            ++m_at;
            token.TokenKind = TVDBSQLToken::Kind::Text;
            token.Text = Quoted('\'', start);
        } else if (c == ':' && m_at + 1 < m_text.size() && IsNameChar(m_text[m_at + 1])) {
            ++m_at;
            token.TokenKind = TVDBSQLToken::Kind::Param;
            token.Text = Name();
        } else if (IsDigit(c) || (c == '.' && m_at + 1 < m_text.size() && IsDigit(m_text[m_at + 1]))) {
            Number(token);
        } else {
            token.TokenKind = TVDBSQLToken::Kind::Symbol;
            token.Text = Symbol(start);
        }
        return token;
    }

    std::string Name() {
        const size_t start = m_at;
        while (m_at < m_text.size() && IsNameChar(m_text[m_at])) ++m_at;
        return m_text.substr(start, m_at - start);
    }

    // A doubled closing character stands for itself.
    std::string Quoted(char close, size_t start) {
        std::string value;
        for (;;) {
            if (m_at >= m_text.size())
                throw EVDBException(40003, "SQL error at position %d: closing %s expected",
                                    {static_cast<int32_t>(start + 1), std::string(1, close)});
            const char c = m_text[m_at++];
            if (c != close) {
                value += c;
            } else if (m_at < m_text.size() && m_text[m_at] == close) {
                value += close;
                ++m_at;
            } else {
                return value;
            }
        }
    }

    void Number(TVDBSQLToken& token) {
        const size_t start = m_at;
        bool fraction = false;
        while (m_at < m_text.size() && (IsDigit(m_text[m_at]) || (m_text[m_at] == '.' && !fraction))) {
            fraction = fraction || m_text[m_at] == '.';
            ++m_at;
        }
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            size_t exponent = m_at + 1;
            if (exponent < m_text.size() && (m_text[exponent] == '+' || m_text[exponent] == '-')) ++exponent;
            if (exponent < m_text.size() && IsDigit(m_text[exponent])) {
                fraction = true;
                m_at = exponent;
                while (m_at < m_text.size() && IsDigit(m_text[m_at])) ++m_at;
            }
        }
        token.TokenKind = fraction ? TVDBSQLToken::Kind::Float : TVDBSQLToken::Kind::Integer;
        token.Text = m_text.substr(start, m_at - start);
    }

    std::string Symbol(size_t start) {
        static const char* const twoCharacters[] = {"<>", "!=", "<=", ">="};
        for (const char* symbol : twoCharacters)
            if (m_text.compare(m_at, 2, symbol) == 0) {
                m_at += 2;
                return symbol;
            }
        const char c = m_text[m_at];
        static const std::string oneCharacter = "=<>(),*;+-";
        if (oneCharacter.find(c) == std::string::npos)
            throw EVDBException(40002, "SQL error at position %d: unexpected character '%s'",
                                {static_cast<int32_t>(start + 1), std::string(1, c)});
        ++m_at;
        return std::string(1, c);
    }

    const std::string& m_text;
    size_t m_at = 0;
};

}  // namespace

std::vector<TVDBSQLToken> TokenizeSQL(const std::string& text) { return Lexer(text).Run(); }

}  // namespace vyn
