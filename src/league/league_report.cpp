#include "league/league_report.h"

#include <algorithm>

#include "league/league_ratings.h"
#include "league/league_texts.h"
#include "platform/file_names.h"
#include "platform/format_text.h"

namespace league {

namespace {

std::string Repeated(char c, std::size_t count) { return std::string(count, c) + "\n"; }

std::string OneLine(const std::string& comment) {
    std::string line;
    for (std::size_t i = 0; i < comment.size(); ++i) {
        if (comment[i] == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') {
            line += ' ';
            ++i;
        } else {
            line += comment[i];
        }
    }
    return line;
}

std::size_t Longest(const std::vector<CPlayer>& players, std::string CPlayer::*field) {
    std::size_t longest = 0;
    for (const CPlayer& p : players) longest = std::max(longest, Trimmed(p.*field).size());
    return longest;
}

}  // namespace

const char* ResultText(int result) {
    static constexpr const char* kTexts[] = {"*-*", "2-0", "1-1", "0-2"};
    return result >= 0 && result <= 3 ? kTexts[result] : kTexts[0];
}

const char* ProtocolName(int protocol) {
    static constexpr const char* kNames[] = {"UNKNOWN", "UCI", "UCCI", "WINBOARD"};
    return protocol >= 0 && protocol <= 3 ? kNames[protocol] : kNames[0];
}

std::string PadText(const std::string& text, std::size_t width) {
    std::string padded = text;
    if (padded.size() < width) padded.append(width - padded.size(), ' ');
    return padded;
}

ReportLayout::ReportLayout(const std::vector<CPlayer>& players, int gamesPerRound) {
    const std::size_t l = Longest(players, &CPlayer::m_strName);
    const std::size_t a = Longest(players, &CPlayer::m_strAuthor);
    const std::size_t p = Longest(players, &CPlayer::m_strPath);
    const std::size_t c = Longest(players, &CPlayer::m_strPositionCmd);
    for (const CPlayer& player : players) {
        m_names.push_back(PadText(Trimmed(player.m_strName), l));
        m_authors.push_back(PadText(Trimmed(player.m_strAuthor), a));
        m_paths.push_back(PadText(Trimmed(player.m_strPath), p));
    }
    m_engineTitle = PadText(kEngineColumn, l);
    m_authorTitle = PadText(kAuthorColumn, a);
    m_fileTitle = PadText(kFileColumn, p);
    wideDash = Repeated('-', c + p + a + l + 63);
    wideEquals = Repeated('=', c + p + a + l + 63);
    scheduleRule = Repeated('=', (2 * l + 7) * static_cast<std::size_t>(gamesPerRound) + 9);
    shortDash = Repeated('-', 2 * l + 40);
    shortEquals = Repeated('=', 2 * l + 40);
}

std::string ReportLayout::ParticipantTitle() const {
    return platform::FormatText(kParticipantTitle, m_engineTitle.c_str(), m_authorTitle.c_str(), m_fileTitle.c_str());
}

std::string ReportLayout::StandingsTitle() const {
    return platform::FormatText(kStandingsTitle, m_engineTitle.c_str());
}

std::string ReportHeader(const LeagueInfo& info, const std::vector<CPlayer>& players, const ReportLayout& layout,
                         const Schedule& schedule) {
    using platform::FormatText;
    const std::string equals96 = Repeated('=', 96);
    std::string text = equals96 + kReportTitle + equals96 + "\n";
    text += FormatText(kEventLine, info.event.c_str());
    text += FormatText(kSiteLine, info.site.c_str());
    text += FormatText(kOrganiserLine, info.organiser.c_str());
    text += FormatText(kPlayersLine, info.players);
    text += FormatText(kThreadsLine, info.threads);
    text += FormatText(kCyclesLine, info.cycles);
    text += FormatText(kMaxRoundsLine, info.maxRounds);
    text += FormatText(kModeLine, static_cast<int>(info.mode));
    const LeagueTimeControl& tc = info.timeControl;
    if (tc.period) {
        text += FormatText(kPeriodMovesLine, tc.periodMoves);
        text += FormatText(kPeriodMinutesLine, tc.periodMinutes);
    } else {
        text += FormatText(kBaseLine, tc.baseMinutes);
        text += FormatText(kStepLine, tc.stepSeconds);
        text += FormatText(kByoLine, tc.byoSeconds);
        text += FormatText(kIncrementLine, tc.incrementSeconds);
    }
    if (info.openingNumber > 0)
        text += FormatText(kOpeningLine, info.openingNumber, info.openingFen.c_str());
    else
        text += FormatText(kStartFenLine, kStartFen);

    text += kParticipantsHeading;
    text += layout.wideEquals + layout.ParticipantTitle() + layout.wideDash;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const CPlayer& p = players[i];
        text += FormatText("%2d  %s  %s  %8s  %4d  %2d  %3d  %3d  %3d  %4d  %s  %s\n", static_cast<int>(i + 1),
                           layout.Name(static_cast<int>(i)).c_str(), layout.Author(static_cast<int>(i)).c_str(),
                           ProtocolName(p.m_nProtocol), p.m_nElo, p.m_nK, p.m_nWins, p.m_nDraws, p.m_nLosses,
                           p.m_nScore, layout.Path(static_cast<int>(i)).c_str(), p.m_strPositionCmd.c_str());
    }
    text += layout.wideEquals;

    if (info.mode != ScheduleMode::PointsPairing) {
        text += info.mode == ScheduleMode::RoundRobin ? kRoundRobinHeading : kOneVsManyHeading;
        text += layout.scheduleRule;
        for (int c = 0; c < info.cycles; ++c)
            for (int r = 0; r < schedule.RoundsPerCycle(); ++r)
                for (int g = 0; g < schedule.GamesPerRound(); ++g) {
                    const std::int32_t slot = schedule.At(r, g);
                    text += FormatText("%3d-%d-%d", c + 1, r + 1, g + 1) + "    " + layout.Name(SlotRed(slot)) + " - " +
                            layout.Name(SlotBlack(slot)) + "\n";
                }
        text += layout.scheduleRule;
    }
    text += kLeagueStart;
    return text;
}

std::string RoundHeader(const ReportLayout& layout, int cycle, int round) {
    return platform::FormatText("\nRound %d-%d:\n", cycle + 1, round + 1) + layout.shortEquals;
}

std::string ResultLine(const ReportLayout& layout, std::uint32_t elapsedMs, int red, int black, int result,
                       const std::string& comment) {
    return platform::FormatText("%s    %s    %s    %s    {%s}\n", ReportTimeSpan(elapsedMs).c_str(),
                                layout.Name(red).c_str(), ResultText(result), layout.Name(black).c_str(),
                                OneLine(comment).c_str());
}

std::string ByeLine(const ReportLayout& layout, std::uint32_t elapsedMs, int red, int black, int byeMarker, int result,
                    const std::string& comment) {
    const std::string span = ReportTimeSpan(elapsedMs);
    const std::string line = OneLine(comment);
    if (black == byeMarker)
        return platform::FormatText("%s    %s    %s    --                      {%s}\n", span.c_str(),
                                    layout.Name(red).c_str(), ResultText(result), line.c_str());
    return platform::FormatText("%s    --                      %s    %s    {%s}\n", span.c_str(), ResultText(result),
                                layout.Name(black).c_str(), line.c_str());
}

std::string Standings(const ReportLayout& layout, const std::vector<CPlayer>& players) {
    const std::vector<int> ranking = RankParticipants(players);
    const std::vector<int> ranks = SharedRanks(players, ranking);
    std::string text = layout.shortDash + layout.StandingsTitle() + layout.shortDash;
    for (std::size_t row = 0; row < ranking.size(); ++row) {
        const CPlayer& p = players[ranking[row]];
        text += platform::FormatText("%2d  %-14s %5d  %2d  %3d  %3d  %3d  %4d\n", ranks[row],
                                     layout.Name(ranking[row]).c_str(), p.m_nElo, p.m_nK, p.m_nWins, p.m_nDraws,
                                     p.m_nLosses, p.m_nScore);
    }
    return text + layout.shortEquals;
}

std::string FinalResult(const ReportLayout& layout, const std::vector<CPlayer>& players) {
    return "\nFinal Result:\n" + Standings(layout, players) + kLeagueEnded;
}

bool ReportFile::Create(const std::string& gbkPath) {
    Close();
    const auto path = platform::ToOsPath(gbkPath);
    if (!path) return false;
    m_file = std::fopen(path->c_str(), "wb");
    return m_file != nullptr;
}

bool ReportFile::Append(const std::string& text) {
    if (!m_file) return false;
    const std::string bytes = CrLf(text);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
    return std::fflush(m_file) == 0 && written;
}

void ReportFile::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

}  // namespace league
