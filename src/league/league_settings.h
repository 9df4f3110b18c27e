#pragma once
// The league settings of section "LeagueMatch" of the settings file, as the league dialog edits
// them and a resumed league reads them: defaults, the clamps applied on reading, the ranges
// checked before they are stored, and the path check of the league folder.
#include <ctime>
#include <string>

#include "base/setting_file.h"

namespace league {

struct LeagueSettings {
    std::string event;         // "LeagueEvent"
    std::string site;          // "LeagueSite"
    std::string organiser;     // "LeagueOrganiger" (the key's own spelling)
    int engines = 2;           // not stored: the participants chosen
    int threadsIndex = 0;      // "ThreadsIndex", threads - 1
    int cycles = 1;            // "nCycle"
    int maxRounds = 1;         // not stored: points-pairing round count
    int baseMinutes = 10;      // "LimitTime"
    int stepSeconds = 0;       // "StepTime"
    int byoSeconds = 0;        // "ByoTime"
    int incrementSeconds = 0;  // "IncrementTime"
    int period = 0;            // "bPeriod"
    int periodMoves = 0;       // "nStep"
    int periodMinutes = 0;     // "nTime"
    std::string leaguePath;    // "LeaguePath", ends in "/"
    std::string openingsFile;  // "LeagueFenFile"
    int autoDraw = 0;          // "bAutoDraw"
    int drawRound = 10;        // "DrawRound"
    int drawScore = 0;         // "DrawScore"
    int mode = 0;              // "nLMStyle"
    int pauseMinutes = 0;      // "MatchPauseTime"
    int saveLog = 1;           // "bSaveLogFile"
    int shutDown = 0;          // "bMatchShutDown"
};

constexpr const char* kLeagueSection = "LeagueMatch";
constexpr int kMaxThreads = 128;
constexpr int kIncrementChoices = 11;  // "0" to "10" seconds

// Reads the section with its defaults (programFolder ends in "/"; now names an unnamed league).
// A draw round below 10 becomes 10, a negative draw score its absolute value, and the combo
// indices (threads, increment, mode) are kept inside their lists.
LeagueSettings ReadLeagueSettings(const SettingFile& file, const std::string& programFolder, std::time_t now);

// The first value outside the dialog's ranges: its field name, or empty when all are in range.
std::string RangeError(const LeagueSettings& settings);

enum class PathCheck { Ok, Empty, Missing };
// Stores every setting but the path, then checks the path: empty or not an existing folder
// leaves it unstored; otherwise it gets a trailing "/" and is stored. False when a write failed.
bool StoreLeagueSettings(const SettingFile& file, LeagueSettings& settings, PathCheck* check);

// The message the path check shows (GBK), empty for Ok.
const char* PathCheckMessage(PathCheck check);

}  // namespace league
