#include "vyn/engine/values/date_formater.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/values/engine_dates.h"
#include "vyn/engine/values/text_formats.h"

namespace vyn {

const std::array<const char*, kDateFormatReservedWordCount> DateFormatReservedWords = {
    "YYYY", "YY", "YEAR", "Q",    "MONTH", "MON", "MM",  "M", "RM", "DDD", "DD", "DAY", "DY",
    "DW",   "D",  "HH12", "HH24", "HH",    "H12", "H24", "H", "NN", "N",   "SS", "S",   "AMPM"};

const size_t DateFormatReservedWordsMaxLength = [] {
    size_t longest = 0;
    for (const char* word : DateFormatReservedWords) longest = std::max(longest, std::char_traits<char>::length(word));
    return longest;
}();

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A GBK lead byte: it and the byte after it are one character, whatever the second byte looks
// like (trail bytes reach down into the ASCII letters).
bool IsLeadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

bool IsDateToken(TDateFormatType type) { return type <= dfD; }
bool IsTimeToken(TDateFormatType type) { return type >= dfHH12 && type <= dfAMPM; }

std::string Digits(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

const char* RomanMonth(int month) {
    static const char* const numerals[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    return numerals[month - 1];
}

double ComposeDateTime(double date, double time) { return date < 0 ? date - time : date + time; }

// Day of the week, 0 for Sunday, of a platform date (30 December 1899, day 0, was a Saturday).
int WeekdayFromSunday(double date) {
    const auto day = static_cast<int64_t>(std::trunc(date));
    return static_cast<int>(((day - 1) % 7 + 7) % 7);
}

class TextReader {
public:
    explicit TextReader(const std::string& text) : m_text(text) {}

    std::string Take(size_t count) {
        const std::string part = m_position < m_text.size() ? m_text.substr(m_position, count) : std::string();
        m_position += count;
        return part;
    }
    // One or two digits: two characters when the one after the first is a digit.
    std::string TakeShortNumber() {
        const size_t next = m_position + 1;
        const bool two = next < m_text.size() && m_text[next] >= '0' && m_text[next] <= '9';
        return Take(two ? 2 : 1);
    }
    void Skip(size_t count) { m_position += count; }

private:
    const std::string& m_text;
    size_t m_position = 0;
};

}  // namespace

TDateFormater::TDateFormater(const std::string& pattern) { ParseDateFormat(pattern); }

TDateFormatType TDateFormater::GetReservedWord(const std::string& text) {
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
    for (int i = 0; i < kDateFormatReservedWordCount; ++i)
        if (upper == DateFormatReservedWords[static_cast<size_t>(i)]) return static_cast<TDateFormatType>(i);
    return dfText;
}

void TDateFormater::ParseDateFormat(const std::string& pattern) {
    std::string pending;
    auto flushText = [&] {
        if (!pending.empty()) m_tokens.push_back({dfText, pending});
        pending.clear();
    };
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            flushText();
            const size_t close = pattern.find(c, i + 1);
            const size_t end = close == std::string::npos ? pattern.size() : close;
            m_tokens.push_back({dfText, pattern.substr(i + 1, end - i - 1)});
            i = close == std::string::npos ? pattern.size() : close + 1;
            continue;
        }
        if (IsLeadByte(c) && i + 1 < pattern.size()) {
            pending += pattern.substr(i, 2);
            i += 2;
            continue;
        }
        bool matched = false;
        for (size_t length = std::min(DateFormatReservedWordsMaxLength, pattern.size() - i); length > 0; --length) {
            const std::string word = pattern.substr(i, length);
            const TDateFormatType type = GetReservedWord(word);
            if (type == dfText) continue;
            flushText();
            m_tokens.push_back({type, word});
            i += length;
            matched = true;
            break;
        }
        if (!matched) pending += pattern[i++];
    }
    flushText();
}

std::string TDateFormater::ToString(double dateTime) const {
    const CalendarDay day = DecodeDate(dateTime);
    const ClockTime time = DecodeTime(dateTime);
    const double date = EncodeDate(day.year, day.month, day.day);
    const int weekday = WeekdayFromSunday(date);
    const int hour12 = time.hour % 12;
    std::string text;
    for (const TDateFormatToken& token : m_tokens) {
        switch (token.Type) {
            case dfYYYY:
            case dfYEAR:
                text += Digits(day.year, 4);
                break;
            case dfYY:
                text += Digits(day.year % 100, 2);
                break;
            case dfQ:
                text += std::to_string((day.month - 1) / 3 + 1);
                break;
            case dfMONTH:
                text += FormatSettings.LongMonthNames[static_cast<size_t>(day.month - 1)];
                break;
            case dfMON:
                text += FormatSettings.ShortMonthNames[static_cast<size_t>(day.month - 1)];
                break;
            case dfMM:
                text += Digits(day.month, 2);
                break;
            case dfM:
                text += std::to_string(day.month);
                break;
            case dfRM:
                text += RomanMonth(day.month);
                break;
            case dfDDD:
                text += FormatSettings.ShortDayNames[static_cast<size_t>(weekday)];
                break;
            case dfDD:
                text += Digits(day.day, 2);
                break;
            case dfDAY:
                text += FormatSettings.LongDayNames[static_cast<size_t>(weekday)];
                break;
            case dfDY:
                text += std::to_string(static_cast<int>(date - EncodeDate(day.year, 1, 1)) + 1);
                break;
            case dfDW:
                text += std::to_string(weekday == 0 ? 7 : weekday);
                break;
            case dfD:
                text += std::to_string(day.day);
                break;
            case dfHH12:
            case dfHH:
                text += Digits(hour12, 2);
                break;
            case dfH12:
            case dfH:
                text += std::to_string(hour12);
                break;
            case dfHH24:
                text += Digits(time.hour, 2);
                break;
            case dfH24:
                text += std::to_string(time.hour);
                break;
            case dfNN:
                text += Digits(time.minute, 2);
                break;
            case dfN:
                text += std::to_string(time.minute);
                break;
            case dfSS:
                text += Digits(time.second, 2);
                break;
            case dfS:
                text += std::to_string(time.second);
                break;
            case dfAMPM:
                text += time.hour >= 12 ? "PM" : "AM";
                break;
            case dfText:
                text += token.Text;
                break;
        }
    }
    return text;
}

double TDateFormater::ToDate(const std::string& text) const {
    TextReader reader(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    for (const TDateFormatToken& token : m_tokens) {
        switch (token.Type) {
            case dfYYYY:
            case dfYEAR:
                year = StrToInt(reader.Take(4));
                break;
            case dfYY: {
                const int y = StrToInt(reader.Take(2));
                year = y < 30 ? 2000 + y : 1900 + y;
                break;
            }
            case dfQ:
                month = 3 * StrToInt(reader.Take(1)) - 2;
                break;
            case dfMM:
                month = StrToInt(reader.Take(2));
                break;
            case dfM:
                month = StrToInt(reader.TakeShortNumber());
                break;
            case dfDD:
                day = StrToInt(reader.Take(2));
                break;
            case dfD:
                day = StrToInt(reader.TakeShortNumber());
                break;
            case dfHH12:
            case dfHH:
            case dfH24:
                hour = StrToInt(reader.TakeShortNumber());
                break;
            case dfHH24:
                hour = StrToInt(reader.Take(2));
                break;
            case dfNN:
                minute = StrToInt(reader.Take(2));
                break;
            case dfN:
                minute = StrToInt(reader.TakeShortNumber());
                break;
            case dfSS:
                second = StrToInt(reader.Take(2));
                break;
            case dfS:
                second = StrToInt(reader.TakeShortNumber());
                break;
            case dfAMPM: {
                std::string word = reader.Take(2);
                std::transform(word.begin(), word.end(), word.begin(), UpperAscii);
                if (word == "PM")
                    hour += 12;
                else if (word != "AM")
                    throw EVDBException(30129, "AM/PM word expected, but '%s' found", {word});
                break;
            }
            default:
                // Names, numerals, counts and literal text are passed over by their length in
                // the pattern.
                reader.Skip(token.Text.size());
                break;
        }
    }
    if (year == 0 || month == 0 || day == 0) {
        year = 1899;
        month = 12;
        day = 30;
    }
    return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, 0));
}

int32_t TDateFormater::GetStringMaxSize() const {
    int32_t size = 0;
    for (const TDateFormatToken& token : m_tokens) {
        switch (token.Type) {
            case dfYYYY:
            case dfYEAR:
            case dfRM:
                size += 4;
                break;
            case dfQ:
                size += 1;
                break;
            case dfMONTH:
                size += 9;
                break;
            case dfMON:
            case dfDDD:
                size += 3;
                break;
            case dfDAY:
                size += 12;
                break;
            case dfText:
                size += static_cast<int32_t>(token.Text.size());
                break;
            default:
                size += 2;
                break;
        }
    }
    return size;
}

TVDBAdvancedFieldType TDateFormater::GetDataType() const {
    const bool hasDate = std::any_of(m_tokens.begin(), m_tokens.end(), [](auto& t) { return IsDateToken(t.Type); });
    const bool hasTime = std::any_of(m_tokens.begin(), m_tokens.end(), [](auto& t) { return IsTimeToken(t.Type); });
    if (hasDate && !hasTime) return aftDate;
    if (hasTime && !hasDate) return aftTime;
    return aftDateTime;
}

std::string TDateFormater::DebugGetTotenList() const {
    std::string listing;
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        const TDateFormatToken& token = m_tokens[i];
        const std::string word = token.Type == dfText ? "Text" : DateFormatReservedWords[token.Type];
        listing += std::to_string(i + 1) + " <df" + word + "> = '" + token.Text + "'\r\n";
    }
    return listing;
}

}  // namespace vyn
