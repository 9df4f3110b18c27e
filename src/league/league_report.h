#pragma once
// The league report: a text file of settings, participants, schedule, every result and the
// standings, GBK with CR LF line ends. The texts are made here; ReportFile writes them.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/player.h"
#include "league/league_files.h"
#include "league/league_schedule.h"

namespace league {

// Result texts by result code, red's points first.
const char* ResultText(int result);
const char* ProtocolName(int protocol);

struct LeagueInfo {
    std::string event, site, organiser;
    int players = 0, threads = 1, cycles = 1, maxRounds = 1;
    ScheduleMode mode = ScheduleMode::RoundRobin;
    LeagueTimeControl timeControl;
    int openingNumber = 0;  // 1-based; 0: the standard start position
    std::string openingFen;
    std::string ruleSetName;     // GBK, as the rules page names it
    int naturalLimitRounds = 0;  // moves of each side without a capture before a draw
};

// Widths and rules of the report and tree, from the participants' names, authors, paths and
// configuration texts (byte lengths).
class ReportLayout {
public:
    ReportLayout(const std::vector<CPlayer>& players, int gamesPerRound);

    const std::string& Name(int i) const { return m_names[i]; }
    const std::string& Author(int i) const { return m_authors[i]; }
    const std::string& Path(int i) const { return m_paths[i]; }
    std::string ParticipantTitle() const;
    std::string StandingsTitle() const;

    std::string wideDash, wideEquals, scheduleRule, shortDash, shortEquals;

private:
    std::vector<std::string> m_names, m_authors, m_paths;
    std::string m_engineTitle, m_authorTitle, m_fileTitle;
};

std::string PadText(const std::string& text, std::size_t width);

std::string ReportHeader(const LeagueInfo& info, const std::vector<CPlayer>& players, const ReportLayout& layout,
                         const Schedule& schedule);
std::string RoundHeader(const ReportLayout& layout, int cycle, int round);  // 0-based
// A booked game: elapsed time, red, result text, black, the comment on one line.
std::string ResultLine(const ReportLayout& layout, std::uint32_t elapsedMs, int red, int black, int result,
                       const std::string& comment);
// A bye; `byeMarker` is the participant count standing for nobody.
std::string ByeLine(const ReportLayout& layout, std::uint32_t elapsedMs, int red, int black, int byeMarker, int result,
                    const std::string& comment);
std::string Standings(const ReportLayout& layout, const std::vector<CPlayer>& players);
std::string FinalResult(const ReportLayout& layout, const std::vector<CPlayer>& players);

// The open report. Every text is written at once (CR LF line ends) and flushed, so a league
// stopped at any point leaves everything it reported on disk. A failed write is remembered.
class ReportFile {
public:
    ReportFile() = default;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile() { Close(); }

    // Creates the file anew; false when it cannot be created.
    bool Create(const std::string& gbkPath);
    bool Append(const std::string& text);
    bool IsOpen() const { return m_file != nullptr; }
    void Close();

private:
    std::FILE* m_file = nullptr;
};

}  // namespace league
