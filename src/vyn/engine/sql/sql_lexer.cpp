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
    explicit Lexer(const std::string& text) : text_(text) {}

    std::vector<TVDBSQLToken> Run() {
        std::vector<TVDBSQLToken> tokens;
        for (;;) {
            SkipBlanksAndComments();
            if (at_ >= text_.size()) break;
            tokens.push_back(Next());
        }
        tokens.push_back({TVDBSQLToken::Kind::End, {}, static_cast<int32_t>(text_.size() + 1)});
        return tokens;
    }

private:
    void SkipBlanksAndComments() {
        for (;;) {
            while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
            if (text_.compare(at_, 2, "--") != 0) return;
            while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        }
    }

    TVDBSQLToken Next() {
        const size_t start = at_;
        const char c = text_[at_];
        TVDBSQLToken token;
        token.Position = static_cast<int32_t>(start + 1);
        if (IsNameStart(c)) {
            token.TokenKind = TVDBSQLToken::Kind::Name;
            token.Text = Name();
        } else if (c == '"' || c == '[') {
            ++at_;
            token.TokenKind = TVDBSQLToken::Kind::QuotedName;
            token.Text = Quoted(c == '"' ? '"' : ']', start);
        } else if (c == '\'') {
            ++at_;
            token.TokenKind = TVDBSQLToken::Kind::Text;
            token.Text = Quoted('\'', start);
        } else if (c == ':' && at_ + 1 < text_.size() && IsNameChar(text_[at_ + 1])) {
            ++at_;
            token.TokenKind = TVDBSQLToken::Kind::Param;
            token.Text = Name();
        } else if (IsDigit(c) || (c == '.' && at_ + 1 < text_.size() && IsDigit(text_[at_ + 1]))) {
            Number(token);
        } else {
            token.TokenKind = TVDBSQLToken::Kind::Symbol;
            token.Text = Symbol(start);
        }
        return token;
    }

    std::string Name() {
        const size_t start = at_;
        while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

    // A doubled closing character stands for itself.
    std::string Quoted(char close, size_t start) {
        std::string value;
        for (;;) {
            if (at_ >= text_.size())
                throw EVDBException(40003, "SQL error at position %d: closing %s expected",
                                    {static_cast<int32_t>(start + 1), std::string(1, close)});
            const char c = text_[at_++];
            if (c != close) {
                value += c;
            } else if (at_ < text_.size() && text_[at_] == close) {
                value += close;
                ++at_;
            } else {
                return value;
            }
        }
    }

    void Number(TVDBSQLToken& token) {
        const size_t start = at_;
        bool fraction = false;
        while (at_ < text_.size() && (IsDigit(text_[at_]) || (text_[at_] == '.' && !fraction))) {
            fraction = fraction || text_[at_] == '.';
            ++at_;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            size_t exponent = at_ + 1;
            if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-')) ++exponent;
            if (exponent < text_.size() && IsDigit(text_[exponent])) {
                fraction = true;
                at_ = exponent;
                while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
            }
        }
        token.TokenKind = fraction ? TVDBSQLToken::Kind::Float : TVDBSQLToken::Kind::Integer;
        token.Text = text_.substr(start, at_ - start);
    }

    std::string Symbol(size_t start) {
        static const char* const twoCharacters[] = {"<>", "!=", "<=", ">="};
        for (const char* symbol : twoCharacters)
            if (text_.compare(at_, 2, symbol) == 0) {
                at_ += 2;
                return symbol;
            }
        const char c = text_[at_];
        static const std::string oneCharacter = "=<>(),*;+-";
        if (oneCharacter.find(c) == std::string::npos)
            throw EVDBException(40002, "SQL error at position %d: unexpected character '%s'",
                                {static_cast<int32_t>(start + 1), std::string(1, c)});
        ++at_;
        return std::string(1, c);
    }

    const std::string& text_;
    size_t at_ = 0;
};

}  // namespace

std::vector<TVDBSQLToken> TokenizeSQL(const std::string& text) { return Lexer(text).Run(); }

}  // namespace vyn
