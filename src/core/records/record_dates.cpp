#include "core/records/record_dates.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "core/records/record_words.h"

namespace records {

int FullYear(int year) {
    if (year >= 0 && year < 50) return year + 2000;
    if (year >= 50 && year < 100) return year + 1900;
    return year;
}

std::string FormatDate(int year, int month, int day) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", FullYear(year), month, day);
    return buffer;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Day {
    int year = 0, month = 0, day = 0;
};

// Reads the text as a date, one part after the other from its start.
class DateScan {
public:
    explicit DateScan(std::string_view text) : m_text(text) {}

    // A number of one to `most` digits; nothing when none stands here or more follow.
    std::optional<int> Number(size_t most) {
        int value = 0;
        size_t digits = 0;
        while (m_at < m_text.size() && IsDigit(m_text[m_at])) {
            if (++digits > most) return std::nullopt;
            value = value * 10 + (m_text[m_at++] - '0');
        }
        if (digits == 0) return std::nullopt;
        return value;
    }
    // One of the characters that part a year from its month and a month from its day.
    bool Separator() {
        if (m_at == m_text.size()) return false;
        const char c = m_text[m_at];
        if (c != '.' && c != '-' && c != '/') return false;
        ++m_at;
        return true;
    }
    bool Word(const char* word) {
        if (!m_text.substr(m_at).starts_with(word)) return false;
        m_at += std::strlen(word);
        return true;
    }
    void SkipBlanks() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t')) ++m_at;
    }

private:
    std::string_view m_text;
    size_t m_at = 0;
};

// A month and a day that can be: a date that names another is not read as one.
std::optional<Day> Checked(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return Day{year, month, day};
}

// "20160710", as a date written without separators; "20160710-2" too, a day's game numbered.
std::optional<Day> EightDigitDate(std::string_view text) {
    if (text.size() < 8 || (text.size() > 8 && text[8] != '-')) return std::nullopt;
    for (size_t i = 0; i < 8; ++i)
        if (!IsDigit(text[i])) return std::nullopt;
    auto number = [&](size_t from, size_t digits) {
        int value = 0;
        for (size_t i = from; i < from + digits; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    return Checked(number(0, 4), number(4, 2), number(6, 2));
}

// Year, month and day parted by ".", "-" or "/", or followed by 年, 月 and 日.
std::optional<Day> PartedDate(std::string_view text) {
    DateScan scan(text);
    scan.SkipBlanks();
    const std::optional<int> year = scan.Number(4);
    if (!year) return std::nullopt;
    const bool words = scan.Word(words::kYear);
    if (!words && !scan.Separator()) return std::nullopt;
    const std::optional<int> month = scan.Number(2);
    if (!month || !(words ? scan.Word(words::kMonth) : scan.Separator())) return std::nullopt;
    const std::optional<int> day = scan.Number(2);
    if (!day || (words && !scan.Word(words::kDay))) return std::nullopt;
    return Checked(*year, *month, *day);
}

// "2016-07-10": the form dates are kept in, and the one every record this program writes holds.
// Read and written again it stays the same, unless the year is below 100 (a two-digit year
// written with zeros before it, "0016", is taken for 2016).
bool IsKeptDate(std::string_view value) {
    if (value.size() != 10 || value[4] != '-' || value[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!IsDigit(value[i])) return false;
    return value[0] != '0' || value[1] != '0';
}

}  // namespace

std::string NormalizeDate(std::string_view value) {
    // Taken as it stands: reading the numbers and printing them again cost a tenth of the
    // instructions of reading a record's tags.
    if (IsKeptDate(value)) return std::string(value);
    std::optional<Day> day = EightDigitDate(value);
    if (!day) day = PartedDate(value);
    return day ? FormatDate(day->year, day->month, day->day) : std::string(value);
}

std::string CutAtStageMark(std::string value) {
    size_t mark = value.find(words::kStageMark, 1);
    if (!value.empty() && mark != std::string::npos) value.resize(mark);
    return value;
}

std::string NormalizePgnSite(std::string value) {
    if (value.empty() || value.find('?') != std::string::npos) return "unknown";
    return CutAtStageMark(std::move(value));
}

}  // namespace records
