#include "online/library_lines.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "online/file_name_part.h"
#include "online/line_text.h"
#include "online/yt_session.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/file_replacement.h"
#include "platform/safe_file_writer.h"

namespace online {

const char* const kLibraryTitle = "~ 大赛对局库";

const char* const kLibraryHeader = "[ 号  日期           页    红方               结果  黑方               原因      ]";
namespace {

constexpr std::size_t kDateBytes = 10;
constexpr std::size_t kNameBytes = 99;
constexpr std::size_t kResultBytes = 1;
constexpr std::size_t kHeaderTextBytes = 255;  // a header text is written after a one-byte length
constexpr std::size_t kFileNameBytes = 200;    // of a record file's name before ".mxq"
constexpr std::size_t kGameLineBytes = 4096;
constexpr int kGameLineWords = 20;

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

class RowScanner {
public:
    explicit RowScanner(std::string_view text) : m_text(text) {}

    bool Number(int& value) {
        SkipSpace();
        std::size_t end = m_at;
        if (end < m_text.size() && (m_text[end] == '-' || m_text[end] == '+')) ++end;
        const std::size_t digits = end;
        while (end < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[end]))) ++end;
        if (end == digits) return false;
        value = ReadDecimal(m_text.substr(m_at, end - m_at));
        m_at = end;
        return true;
    }
    bool Text(std::string& value, std::size_t maxBytes) {
        SkipSpace();
        std::size_t end = m_at;
        while (end < m_text.size() && !IsSpace(m_text[end])) ++end;
        if (end == m_at || end - m_at > maxBytes) return false;
        value = std::string(m_text.substr(m_at, end - m_at));
        m_at = end;
        return true;
    }

private:
    void SkipSpace() {
        while (m_at < m_text.size() && IsSpace(m_text[m_at])) ++m_at;
    }
    std::string_view m_text;
    std::size_t m_at = 0;
};

std::string PageLogPath(int page) {
    const std::string folder = g_ytSession.Texts([](const SessionTexts& t) { return t.m_szPageLogFolder.str(); });
    return folder + std::to_string(page) + ".log";
}

// A text of the MXQ record: its length in one byte, then its bytes.
void AppendText(std::string& out, std::string_view text) {
    text = text.substr(0, platform::GbkPrefixLength(text, kHeaderTextBytes));
    out += static_cast<char>(text.size());
    out += text;
}

void AppendMovesEnd(std::string& out) {
    out += '\x04';
    out += "Ends";
    out += '\x0B';
    out += "CommentsEnd";
}

std::string Word(const std::vector<std::string_view>& words, std::size_t number) {
    return number <= words.size() ? std::string(words[number - 1]) : std::string();
}

// The words of a game line: runs of bytes above 0x20 (GBK bytes included), each passed over
// with exactly one separator byte after it, so two separators give an empty word. The last
// word also ends before "[". Each word's end offset is kept for the moves section.
struct GameWords {
    std::vector<std::string_view> words;
    std::size_t end = 0;  // offset after the last word
};
GameWords SplitGameWords(std::string_view text) {
    GameWords out;
    std::size_t at = 0;
    for (int n = 1; n <= kGameLineWords; ++n) {
        std::size_t end = at;
        while (end < text.size() && static_cast<unsigned char>(text[end]) > 0x20 &&
               !(n == kGameLineWords && text[end] == '[')) {
            ++end;
        }
        out.words.push_back(text.substr(at, end - at));
        out.end = end;
        if (end >= text.size()) break;
        at = end + 1;
    }
    return out;
}

const char* ResultMark(std::string_view word) {
    // 红胜, 黑胜, 和 and their English forms; -胜-, -负-, -和-.
    if (word == "红胜" || word == "Red_win" || word == "red_win") return "-胜-";
    if (word == "黑胜" || word == "Black_win" || word == "black_win") return "-负-";
    if (word == "和" || word == "draw" || word == "Draw") return "-和-";
    return "-x-";
}

bool SaveRecord(const RecordReply& reply) {
    const std::string folder = g_ytSession.Texts([](const SessionTexts& t) { return t.m_szRecordFolder.str(); });
    // Without a download's folder there is nowhere of ours to put a record.
    if (folder.empty()) return false;
    const std::string path = folder + reply.fileName;
    if (!platform::IsRegularFile(path) && !platform::WriteFileSafely(path, reply.bytes)) return false;
    if (!platform::IsRegularFile(path)) return false;
    ++g_ytSession.m_nSavedRecords;
    g_ytSession.m_evRecordReply.Set();
    return true;
}

}  // namespace

void ScanLibraryRow(std::string_view line, LibraryRow& row) {
    RowScanner scan(line);
    row.date.clear();
    row.red.clear();
    row.result.clear();
    row.black.clear();
    row.reason.clear();
    if (!scan.Number(row.number) || !scan.Text(row.date, kDateBytes) || !scan.Number(row.page)) return;
    if (!scan.Text(row.red, kNameBytes) || !scan.Text(row.result, kResultBytes)) return;
    if (!scan.Text(row.black, kNameBytes)) return;
    scan.Text(row.reason, kNameBytes);
}

LibraryListing::LibraryListing() = default;
LibraryListing::~LibraryListing() { ClosePageLog(); }

void LibraryListing::HandleLine(std::string_view line) {
    YTSession& s = g_ytSession;
    if (s.m_bLibraryOff) return;
    if (Contains(line, kLibraryTitle)) {
        s.m_bLibraryListing = 0;
        return;
    }
    if (Contains(line, kLibraryHeader)) {
        s.m_bLibraryListing = 1;
        s.m_nLibraryNo = -1;
        s.m_nLibraryPage = -1;
        s.m_bPageLogDone = 0;
        return;
    }
    if (!s.m_bLibraryListing) return;
    const bool firstRow = s.m_nLibraryNo == -1 && s.m_nLibraryPage == -1;
    LibraryRow row;
    row.number = s.m_nLibraryNo;
    row.page = s.m_nLibraryPage;
    ScanLibraryRow(line, row);
    s.m_nLibraryNo = row.number;
    s.m_nLibraryPage = row.page;
    if (firstRow) {
        if (row.page == -1) {
            s.m_bPageLogDone = 0;
        } else {
            OpenPageLog(row.page);
        }
    }
    if (s.m_bPageLogDone) return;
    if (!row.date.empty() || !row.red.empty() || !row.black.empty()) {
        if (m_log) {
            std::fwrite(line.data(), 1, line.size(), m_log.get());
            std::fputs("\r\n", m_log.get());
        }
        return;
    }
    if (Contains(line, kLibraryEnd)) {
        s.m_nLibraryNo = -1;
        s.m_nLibraryPage = -1;
        s.m_bLibraryListing = 0;
        s.m_bPageLogDone = 1;
        ClosePageLog();
    }
}

void LibraryListing::OpenPageLog(int page) {
    ClosePageLog();
    const std::string path = PageLogPath(page);
    if (platform::IsRegularFile(path)) {
        g_ytSession.m_bPageLogDone = 1;
        return;
    }
    const auto part = platform::ToOsPath(path + ".part");
    if (!part) return;
    std::FILE* file = std::fopen(part->c_str(), "wb");
    if (file == nullptr) return;
    m_log.reset(file);
    m_logPath = path;
    m_partPath = path + ".part";
}

// The page's log gets its name only now: the worker, which waits for that name, never reads a
// page half written.
void LibraryListing::ClosePageLog() {
    if (!m_log) return;
    m_log.reset();
    const auto from = platform::ToOsPath(m_partPath);
    const auto to = platform::ToOsPath(m_logPath);
    std::error_code error;
    if (from && to && !platform::ReplaceByRename(*from, *to)) std::filesystem::remove(*from, error);
}

bool ReadQipuAnswer(std::string_view line, RecordReply& out) {
    const std::vector<std::string_view> words = SplitAtBlanks(line);
    const std::string subtitle = Word(words, 3) + "(" + Word(words, 4) + ") " + Word(words, 6) + " " + Word(words, 7) +
                                 "(" + Word(words, 8) + ")";
    std::string bytes;
    for (const std::string& text :
         {std::string("云天华山"), Word(words, 10), subtitle, Word(words, 5), Word(words, 9), std::string("0"),
          std::string("0"), std::string("0"), std::string("0"), std::string("0"), Word(words, 11)}) {
        AppendText(bytes, text);
    }
    AppendText(bytes, "Moves");
    // The moves as ICCS coordinates between the brackets: file letters become digits, rank
    // digits letters (h2e2 gives 7C-4C).
    const std::string moves = Word(words, 12);
    const std::size_t close = moves.find(']');
    if (moves.empty() || moves[0] != '[' || close == std::string::npos || (close - 1) % 4 != 0) return false;
    for (std::size_t i = 1; i < close; i += 4) {
        const std::string_view move = std::string_view(moves).substr(i, 4);
        for (int k = 0; k < 4; ++k) {
            const char c = move[static_cast<std::size_t>(k)];
            const bool ok = k % 2 == 0 ? (c >= 'a' && c <= 'i') : (c >= '0' && c <= '9');
            if (!ok) return false;
        }
        bytes += '\x05';
        bytes += static_cast<char>(move[0] - 0x31);
        bytes += static_cast<char>(move[1] + 0x11);
        bytes += '-';
        bytes += static_cast<char>(move[2] - 0x31);
        bytes += static_cast<char>(move[3] + 0x11);
    }
    AppendMovesEnd(bytes);
    const std::string name = Word(words, 2) + " " + Word(words, 10) + " " + subtitle + " " + Word(words, 11) + " " +
                             Word(words, 5) + " " + Word(words, 9);
    out.fileName = FileNamePart(name, kFileNameBytes) + ".mxq";
    out.bytes = std::move(bytes);
    return true;
}

bool ReadGameLine(std::string_view line, RecordReply& out) {
    const std::optional<std::string_view> after = After(line, ") ");
    if (!after) return false;
    const std::string_view text = after->substr(0, kGameLineBytes);
    const GameWords split = SplitGameWords(text);
    if (split.words.size() < static_cast<std::size_t>(kGameLineWords)) return false;
    const auto& w = split.words;
    auto word = [&](std::size_t n) { return Word(w, n); };
    const std::string subtitle = word(6) + ResultMark(w[11]) + word(9);
    // The moves come in the record's own five-character form: "Moves", the moves and "Ends"
    // separated by single blanks, which become the record's length bytes.
    const std::size_t from = text.find("Move", split.end);
    if (from == std::string_view::npos) return false;
    const std::size_t ends = text.find("Ends", from);
    if (ends == std::string_view::npos || ends == from) return false;
    std::string bytes;
    for (const std::string& t :
         {word(3), word(1), subtitle, word(7), word(10), word(15), word(16), word(17), word(18), word(19), word(14)}) {
        AppendText(bytes, t);
    }
    std::string moves(text.substr(from, ends - from));
    for (char& c : moves) {
        if (c == ' ') c = '\x05';
    }
    if (moves.back() != '\x05') return false;
    moves.pop_back();  // the separator before "Ends" becomes its length byte
    bytes += '\x05';
    bytes += moves;
    AppendMovesEnd(bytes);
    const std::string name =
        word(1) + " " + subtitle + " " + word(14) + " " + word(20) + " " + word(7) + " " + word(10);
    out.fileName = FileNamePart(name, kFileNameBytes) + ".mxq";
    out.bytes = std::move(bytes);
    return true;
}

bool HandleRecordReply(std::string_view line) {
    RecordReply reply;
    if (Contains(line, "~qipu ") && Contains(line, "[") && Contains(line, "]")) {
        if (ReadQipuAnswer(line, reply) && SaveRecord(reply)) return true;
    }
    if (Contains(line, ") ") && Contains(line, "Moves ") && Contains(line, " Ends")) {
        if (ReadGameLine(line, reply) && SaveRecord(reply)) return true;
    }
    return false;
}

}  // namespace online
