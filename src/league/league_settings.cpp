#include "league/league_settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "league/league_texts.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/local_time.h"

namespace league {

namespace {

bool FolderExists(const std::string& gbkPath) {
    const auto path = platform::ToOsPath(gbkPath);
    std::error_code error;
    return path && std::filesystem::is_directory(*path, error);
}

}  // namespace

LeagueSettings ReadLeagueSettings(const SettingFile& file, const std::string& programFolder, std::time_t now) {
    const char* s = kLeagueSection;
    LeagueSettings v;
    v.event = file.ReadSettingString(s, "LeagueEvent", "");
    if (v.event.empty())
        v.event = platform::FormatText(kDefaultEvent, platform::LocalTime("%Y.%m.%d %H.%M.%S", now).c_str());
    v.site = file.ReadSettingString(s, "LeagueSite", "CHINA");
    v.organiser = file.ReadSettingString(s, "LeagueOrganiger", "PLAYER");
    v.threadsIndex = std::clamp(file.ReadSettingInt(s, "ThreadsIndex", 0), 0, kMaxThreads - 1);
    v.cycles = file.ReadSettingInt(s, "nCycle", 1);
    v.baseMinutes = file.ReadSettingInt(s, "LimitTime", 10);
    v.stepSeconds = file.ReadSettingInt(s, "StepTime", 0);
    v.byoSeconds = file.ReadSettingInt(s, "ByoTime", 0);
    v.incrementSeconds = std::clamp(file.ReadSettingInt(s, "IncrementTime", 0), 0, kIncrementChoices - 1);
    v.period = file.ReadSettingInt(s, "bPeriod", 0);
    v.periodMoves = file.ReadSettingInt(s, "nStep", 0);
    v.periodMinutes = file.ReadSettingInt(s, "nTime", 0);
    v.leaguePath = file.ReadSettingString(s, "LeaguePath", programFolder);
    v.openingsFile = file.ReadSettingString(s, "LeagueFenFile", programFolder + "league_fen.txt");
    v.autoDraw = file.ReadSettingInt(s, "bAutoDraw", 0);
    v.drawRound = std::max(file.ReadSettingInt(s, "DrawRound", 10), 10);
    v.drawScore = std::abs(file.ReadSettingInt(s, "DrawScore", 0));
    v.mode = std::clamp(file.ReadSettingInt(s, "nLMStyle", 0), 0, 2);
    v.pauseMinutes = file.ReadSettingInt(s, "MatchPauseTime", 0);
    v.saveLog = file.ReadSettingInt(s, "bSaveLogFile", 1);
    v.shutDown = file.ReadSettingInt(s, "bMatchShutDown", 0);
    return v;
}

std::string RangeError(const LeagueSettings& v) {
    struct Range {
        const char* field;
        int value, low, high;
    };
    const Range ranges[] = {
        {"engines", v.engines, 2, 32},        {"cycles", v.cycles, 1, 256},         {"maxRounds", v.maxRounds, 1, 32},
        {"drawRound", v.drawRound, 10, 1024}, {"drawScore", v.drawScore, 0, 10000},
    };
    for (const Range& r : ranges)
        if (r.value < r.low || r.value > r.high) return r.field;
    return {};
}

bool StoreLeagueSettings(const SettingFile& file, LeagueSettings& v, PathCheck* check) {
    const char* s = kLeagueSection;
    bool ok = true;
    const std::pair<const char*, int> numbers[] = {
        {"nCycle", v.cycles},        {"ThreadsIndex", v.threadsIndex},   {"LimitTime", v.baseMinutes},
        {"StepTime", v.stepSeconds}, {"ByoTime", v.byoSeconds},          {"IncrementTime", v.incrementSeconds},
        {"bPeriod", v.period},       {"nTime", v.periodMinutes},         {"nStep", v.periodMoves},
        {"nLMStyle", v.mode},        {"MatchPauseTime", v.pauseMinutes}, {"bAutoDraw", v.autoDraw},
        {"DrawRound", v.drawRound},  {"DrawScore", v.drawScore},
    };
    for (const auto& [key, value] : numbers) ok = file.WriteSettingInt(s, key, value) && ok;
    ok = file.WriteSettingString(s, "LeagueFenFile", v.openingsFile) && ok;
    ok = file.WriteSettingString(s, "LeagueEvent", v.event) && ok;
    ok = file.WriteSettingString(s, "LeagueSite", v.site) && ok;
    ok = file.WriteSettingString(s, "LeagueOrganiger", v.organiser) && ok;
    ok = file.WriteSettingInt(s, "bSaveLogFile", v.saveLog) && ok;
    ok = file.WriteSettingInt(s, "bMatchShutDown", v.shutDown) && ok;

    PathCheck result = PathCheck::Ok;
    if (v.leaguePath.empty()) {
        result = PathCheck::Empty;
    } else {
        if (v.leaguePath.back() != '/') v.leaguePath += '/';
        if (FolderExists(v.leaguePath))
            ok = file.WriteSettingString(s, "LeaguePath", v.leaguePath) && ok;
        else
            result = PathCheck::Missing;
    }
    if (check) *check = result;
    return ok;
}

const char* PathCheckMessage(PathCheck check) {
    switch (check) {
        case PathCheck::Empty:
            return kPathEmpty;
        case PathCheck::Missing:
            return kPathMissing;
        default:
            return "";
    }
}

}  // namespace league
