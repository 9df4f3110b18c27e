// Date format patterns such as YYYY-MM-DD HH24:NN:SS: a pattern is split into tokens once, then
// platform date-times are written as text and texts read back with it. Literal words in a
// pattern are quoted ('...' or "..."); an unquoted letter that is a reserved word is a token.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vyn/engine/values/field_types.h"

namespace vyn {

enum TDateFormatType : uint8_t {
    dfYYYY = 0,
    dfYY = 1,
    dfYEAR = 2,
    dfQ = 3,
    dfMONTH = 4,
    dfMON = 5,
    dfMM = 6,
    dfM = 7,
    dfRM = 8,
    dfDDD = 9,
    dfDD = 10,
    dfDAY = 11,
    dfDY = 12,
    dfDW = 13,
    dfD = 14,
    dfHH12 = 15,
    dfHH24 = 16,
    dfHH = 17,
    dfH12 = 18,
    dfH24 = 19,
    dfH = 20,
    dfNN = 21,
    dfN = 22,
    dfSS = 23,
    dfS = 24,
    dfAMPM = 25,
    dfText = 26,
};
constexpr int kDateFormatReservedWordCount = 26;

// In the order of the token types.
extern const std::array<const char*, kDateFormatReservedWordCount> DateFormatReservedWords;
// The length of the longest reserved word.
extern const size_t DateFormatReservedWordsMaxLength;

struct TDateFormatToken {
    TDateFormatType Type;
    // The word as the pattern writes it, or the literal text.
    std::string Text;
};

class TDateFormater {
public:
    explicit TDateFormater(const std::string& pattern);

    // The token type whose reserved word is the text (without regard to case), else dfText.
    static TDateFormatType GetReservedWord(const std::string& text);

    // Month and day names are the user's locale's (FormatSettings).
    std::string ToString(double dateTime) const;
    // Raises EConvertError for a digit group that does not parse or a date or time that does not
    // exist, 30129 for a wrong AM/PM word. Without a year, month or day the date is 30 December
    // 1899.
    double ToDate(const std::string& text) const;
    int32_t GetStringMaxSize() const;
    // aftDate, aftTime, or aftDateTime (both kinds of tokens, or only literal text).
    TVDBAdvancedFieldType GetDataType() const;
    // One line per token: "1 <dfYYYY> = 'yyyy'" and CR LF.
    std::string DebugGetTotenList() const;

    const std::vector<TDateFormatToken>& Tokens() const { return m_tokens; }

private:
    void ParseDateFormat(const std::string& pattern);

    std::vector<TDateFormatToken> m_tokens;
};

}  // namespace vyn
