// Header of a game record: clearing, the display titles and PGN tag values.
#include "core/records/record.h"

#include <string_view>

#include "core/records/pgn_text.h"
#include "core/records/record_words.h"
#include "platform/codepage.h"
#include "platform/file_names.h"

namespace {

// The text as the title shows it: `unsafe` in place of a text a file name cannot hold. The title
// becomes a file name where games are saved by their title, so a name holding a character no
// file name may hold stands in it as no name.
const std::string& InFileName(const std::string& text, const std::string& unsafe) {
    return platform::IsFileNameSafe(text) ? text : unsafe;
}

const std::string kNoText, kNoRedName = "RedPly", kNoBlackName = "BlkPly";

void AppendNameWithTitle(std::string& text, const std::string& name, const std::string& title) {
    text += name;
    if (!title.empty()) text.append("(").append(title).append(")");
}

// Far beyond any real name, event or place; the file the tags were read from is not touched.
constexpr std::size_t kMaxTagBytes = 256;

void CutAtWholeCharacter(std::string& text, std::size_t limit) {
    if (text.size() <= limit) return;
    text.resize(platform::GbkPrefixLength(text, limit));
    text.shrink_to_fit();
}

const char* ResultWord(int result) { return records::words::kResultWords[(result >= 0 && result <= 3) ? result : 0]; }

}  // namespace

void CChessRecord::Clear() {
    for (std::string* text : {&m_strGame,      &m_strEvent,     &m_strSite,       &m_strDate,        &m_strRound,
                              &m_strBlackTeam, &m_strRedTeam,   &m_strRed,        &m_strBlack,       &m_strEcco,
                              &m_strOpening,   &m_strVariation, &m_strFormat,     &m_strFenTag,      &m_strCommenter,
                              &m_strAuthor,    &m_strRedTitle,  &m_strBlackTitle, &m_strTimeControl, &m_strRedTime,
                              &m_strBlackTime, &m_strSubtitle,  &m_strTitle,      &m_strEndText,     &m_strFileName})
        text->clear();
    m_nRating[0] = m_nRating[1] = 0;
    m_nTimeParams[0] = m_nTimeParams[1] = m_nTimeParams[2] = 0;
    m_bHasTimes = 0;
    m_nFormat = RF_FEN;
    m_bIccs = 0;
    m_nResult = 0;
    m_nGamesInFile = 1;
    m_nGameNumber = 1;
}

void CChessRecord::BoundTagTexts() {
    // The FEN and format tags are left alone: a cut would change what they say, and their readers
    // refuse a value that long anyway.
    for (std::string* text :
         {&m_strGame, &m_strEvent, &m_strSite, &m_strDate, &m_strRound, &m_strBlackTeam, &m_strRedTeam, &m_strRed,
          &m_strBlack, &m_strEcco, &m_strOpening, &m_strVariation, &m_strCommenter, &m_strAuthor, &m_strRedTitle,
          &m_strBlackTitle, &m_strTimeControl, &m_strRedTime, &m_strBlackTime})
        CutAtWholeCharacter(*text, kMaxTagBytes);
}

void CChessRecord::BuildTitle(int number) {
    BoundTagTexts();
    // The record keeps its names whatever they hold: only the title leaves them out.
    const std::string& date = InFileName(m_strDate, kNoText);
    const std::string numberText = std::to_string(number);
    if (!date.empty() || !InFileName(m_strRed, kNoText).empty() || !InFileName(m_strBlack, kNoText).empty() ||
        !m_strEvent.empty()) {
        if (m_strRed.empty()) m_strRed = "RedPly";
        if (m_strBlack.empty()) m_strBlack = "BlkPly";
        // Built by appending to one text: every game read gets a title, and the temporaries of
        // building it by concatenation were a thirtieth of the time of reading a PGN collection.
        std::string title = date;
        title += ' ';
        AppendNameWithTitle(title, InFileName(m_strRed, kNoRedName), m_strRedTitle);
        if (m_nResult == 0)
            title += " x ";
        else
            title.append(" ").append(ResultWord(m_nResult)).append(" ");
        AppendNameWithTitle(title, InFileName(m_strBlack, kNoBlackName), m_strBlackTitle);
        m_strSubtitle.assign(title).append(" ").append(m_strSite);
        m_strTitle = std::move(title);
        m_strTitle.append(" ").append(numberText).append(" ").append(std::to_string(m_nRating[1]));
        m_strTitle.append(" ").append(std::to_string(m_nRating[0]));
        return;
    }
    const std::string firstAndResult = std::string(records::words::kFirst) + ResultWord(m_nResult);
    if (m_strSubtitle.empty()) m_strSubtitle = m_strEvent + " " + firstAndResult;
    m_strTitle = m_strEvent + " " + firstAndResult + " " + numberText;
}

std::optional<std::string_view> PgnTagValue(std::string_view line, std::string_view tag) {
    // The tag must stand right after the "[" and be followed by a blank, so that "Red" does not
    // take a RedTeam line and a tag name inside another tag's value is not mistaken for a tag.
    const size_t valueStart = tag.size() + 3;
    const bool tagHere = line.size() > tag.size() + 1 && line[0] == '[' && line.substr(1, tag.size()) == tag &&
                         line[tag.size() + 1] == ' ';
    if (!tagHere) return std::nullopt;
    const size_t end = records::pgn::TagValueEnd(line, valueStart);
    if (end == std::string_view::npos) return std::nullopt;
    return line.substr(valueStart, end - valueStart);
}

int GetPgnTagValue(std::string& out, std::string_view line, std::string_view tag) {
    const std::optional<std::string_view> value = PgnTagValue(line, tag);
    if (value) {
        out.assign(*value);
        return 1;
    }
    const size_t valueStart = tag.size() + 3;
    out.assign(valueStart <= line.size() ? line.substr(valueStart) : std::string_view());
    return 0;
}
