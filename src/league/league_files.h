#pragma once
// Where a league keeps its files and what their names and simple contents are: the folders, the
// report, the game base names, the openings file, the opening order file, the time estimate and
// the header of each game's record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "league/league_schedule.h"

class CChessRecord;

namespace league {

inline constexpr const char* kStartFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";
// At most this many openings are read from the openings file.
constexpr int kMaxOpenings = 32768;

// The schedule folder of a mode below the league folder ("循环制/" ...), and the report's name.
const char* ScheduleFolderName(ScheduleMode mode);
const char* ReportFileName(ScheduleMode mode);

// Blanks around a text removed (the layout pads names, authors and paths).
std::string Trimmed(const std::string& text);

// "red(-vs-)black(cc)(ooooo)": the names trimmed, the cycle 1-based, the opening number 1-based
// (0 without openings). Characters a file name cannot hold are replaced, by GBK character, so a
// double-byte character whose second byte happens to be "\" or "|" stays whole.
std::string GameBaseName(const std::string& redName, const std::string& blackName, int cycle, int openingNumber);

// Lines of a text file up to the first empty line (CR LF or LF), at most `limit` lines.
// Nothing when the file cannot be read.
std::vector<std::string> ReadLinesUntilEmpty(const std::string& gbkPath, int limit);
// Order file entries: each line's decimal prefix (no digits: 0), until the first empty line.
std::vector<long long> ReadOrderFile(const std::string& gbkPath);
std::string OrderFileText(const std::vector<std::uint32_t>& order);

// Writes bytes beside the target and renames them into place. False with a reason otherwise.
bool WriteWholeFile(const std::string& gbkPath, const std::string& bytes, std::string* error);
// The whole file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& gbkPath);
bool MakeFolder(const std::string& gbkPath);
// A new league does not take its games from an earlier league's records: the earlier league's
// schedule folder (records, logs, report, opening order) is kept under its name followed by
// `suffix`. A missing or empty folder stays as it is. False when the files could not be moved.
bool SetAsideEarlierLeague(const std::string& gbkFolder, const std::string& suffix);

// "\n" line ends as the report keeps them: CR LF.
std::string CrLf(const std::string& text);

// The elapsed and remaining milliseconds of a league, from the time since the current slot was
// set up plus the time carried from games taken from their files.
struct LeagueTimes {
    std::uint32_t elapsed = 0;
    std::uint32_t remaining = 0;
};
LeagueTimes EstimateTimes(std::uint32_t sinceSlotStart, std::uint32_t carried, int cycle, int round, int game,
                          int roundsPerCycle, int gamesPerRound, int slotTotal);

// A day-based time span: "%Dd %H:%M:%S" for the report, and the progress texts' form where
// %D, %H, %M and %S stand for total days, hours, minutes and seconds.
std::string ReportTimeSpan(std::uint32_t ms);
std::string FormatTimeSpan(const char* format, std::uint32_t ms);

// The time control of a league game as the header's TimeControl tag gives it.
struct LeagueTimeControl {
    bool period = false;
    int periodMinutes = 0, periodMoves = 0;
    int baseMinutes = 10, stepSeconds = 0, byoSeconds = 0, incrementSeconds = 0;
};
std::string LeagueTimeControlText(const LeagueTimeControl& tc);

struct LeagueGameHeader {
    std::string event, site, date;       // date: "%Y.%m.%d"
    int cycle = 0, round = 0, slot = 0;  // 0-based
    std::string redPath, blackPath, redName, blackName;
    LeagueTimeControl timeControl;
    int redUsedMs = 0, blackUsedMs = 0;
};
// Clears the header and fills the league game's tags.
void FillLeagueHeader(CChessRecord& header, const LeagueGameHeader& game);

}  // namespace league
