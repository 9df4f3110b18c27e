#include "league/league_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/records/record.h"
#include "league/league_texts.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/safe_file_writer.h"

namespace league {

const char* ScheduleFolderName(ScheduleMode mode) {
    switch (mode) {
        case ScheduleMode::PointsPairing:
            return kPointsFolder;
        case ScheduleMode::OneVsMany:
            return kOneVsManyFolder;
        default:
            return kRoundRobinFolder;
    }
}

const char* ReportFileName(ScheduleMode mode) {
    switch (mode) {
        case ScheduleMode::PointsPairing:
            return kPointsReport;
        case ScheduleMode::OneVsMany:
            return kOneVsManyReport;
        default:
            return kRoundRobinReport;
    }
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string GameBaseName(const std::string& redName, const std::string& blackName, int cycle, int openingNumber) {
    const std::string raw = platform::FormatText("%s(-vs-)%s(%02d)(%05d)", Trimmed(redName).c_str(),
                                                 Trimmed(blackName).c_str(), cycle, openingNumber);
    std::string name;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < raw.size()) {
            name += raw.substr(i, 2);
            ++i;
            continue;
        }
        switch (raw[i]) {
            case '<':
                name += '(';
                break;
            case '>':
                name += ')';
                break;
            case '\\':
            case '/':
            case ':':
            case '*':
            case '?':
            case '|':
            case '"':
                name += ' ';
                break;
            default:
                name += raw[i];
        }
    }
    return name;
}

std::vector<std::string> ReadLinesUntilEmpty(const std::string& gbkPath, int limit) {
    std::vector<std::string> lines;
    const auto path = platform::ToOsPath(gbkPath);
    if (!path) return lines;
    std::ifstream in(*path, std::ios::binary);
    std::string line;
    while (static_cast<int>(lines.size()) < limit && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        lines.push_back(line);
    }
    return lines;
}

std::vector<long long> ReadOrderFile(const std::string& gbkPath) {
    std::vector<long long> entries;
    for (const std::string& line : ReadLinesUntilEmpty(gbkPath, kMaxSlotsPerPass + kMaxOpenings))
        entries.push_back(std::strtoll(line.c_str(), nullptr, 10));
    return entries;
}

std::string OrderFileText(const std::vector<std::uint32_t>& order) {
    std::string text;
    for (std::uint32_t entry : order) text += std::to_string(entry) + "\n";
    return text;
}

bool WriteWholeFile(const std::string& gbkPath, const std::string& bytes, std::string* error) {
    return platform::WriteFileSafely(gbkPath, bytes, error);
}

std::optional<std::string> ReadWholeFile(const std::string& gbkPath) {
    const auto path = platform::ToOsPath(gbkPath);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool MakeFolder(const std::string& gbkPath) {
    const auto path = platform::ToOsPath(gbkPath);
    if (!path) return false;
    std::error_code error;
    std::filesystem::create_directories(*path, error);
    return std::filesystem::is_directory(*path, error);
}

bool SetAsideEarlierLeague(const std::string& gbkFolder, const std::string& suffix) {
    std::string name = gbkFolder;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const auto folder = platform::ToOsPath(name);
    const auto aside = platform::ToOsPath(name + suffix);
    if (!folder || !aside) return false;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(*folder, error);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (error || !std::filesystem::is_directory(status)) return false;
    if (std::filesystem::is_empty(*folder, error) || error) return !error;
    // Never over an earlier set-aside folder: nothing of either is lost.
    if (std::filesystem::exists(*aside, error) || error) return false;
    std::filesystem::rename(*folder, *aside, error);
    return !error;
}

std::string CrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

LeagueTimes EstimateTimes(std::uint32_t sinceSlotStart, std::uint32_t carried, int cycle, int round, int game,
                          int roundsPerCycle, int gamesPerRound, int slotTotal) {
    LeagueTimes times;
    times.elapsed = sinceSlotStart + carried;
    const auto done = static_cast<std::uint32_t>(game + 1 + (roundsPerCycle * cycle + round) * gamesPerRound);
    const std::uint32_t estimate = times.elapsed / done * static_cast<std::uint32_t>(slotTotal);
    times.remaining = estimate >= times.elapsed ? estimate - times.elapsed : 0;
    return times;
}

std::string FormatTimeSpan(const char* format, std::uint32_t ms) {
    const std::uint32_t seconds = ms / 1000;
    std::string out;
    for (const char* p = format; *p; ++p) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
            case 'D':
                out += std::to_string(seconds / 86400);
                break;
            case 'H':
                out += platform::FormatText("%02u", seconds / 3600 % 24);
                break;
            case 'M':
                out += platform::FormatText("%02u", seconds / 60 % 60);
                break;
            case 'S':
                out += platform::FormatText("%02u", seconds % 60);
                break;
            default:
                out += '%';
                out += *p;
        }
    }
    return out;
}

std::string ReportTimeSpan(std::uint32_t ms) { return FormatTimeSpan("%Dd %H:%M:%S", ms); }

std::string LeagueTimeControlText(const LeagueTimeControl& tc) {
    if (tc.period) return platform::FormatText("%d:%d", tc.periodMoves, tc.periodMinutes);
    return platform::FormatText("%d+%d+%d %d", tc.baseMinutes, tc.stepSeconds / 60, tc.byoSeconds, tc.incrementSeconds);
}

void FillLeagueHeader(CChessRecord& header, const LeagueGameHeader& game) {
    header.Clear();
    header.m_strGame = "Chinese Chess";
    header.m_strEvent = game.event;
    header.m_strSite = game.site;
    header.m_strDate = game.date;
    header.m_strRound = platform::FormatText("%d.%d.%d", game.cycle + 1, game.round + 1, game.slot + 1);
    header.m_strRedTeam = game.redPath;
    header.m_strBlackTeam = game.blackPath;
    header.m_strRed = game.redName;
    header.m_strBlack = game.blackName;
    header.m_strTimeControl = LeagueTimeControlText(game.timeControl);
    header.m_strRedTime = platform::FormatText("%.3f", game.redUsedMs / 1000.0);
    header.m_strBlackTime = platform::FormatText("%.3f", game.blackUsedMs / 1000.0);
}

}  // namespace league
