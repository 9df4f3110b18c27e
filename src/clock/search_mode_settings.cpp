#include "clock/search_mode_settings.h"

#include <algorithm>
#include <utility>

namespace {

int Read(const SettingIntReader& read, const char* key, int fallback) {
    return read ? read("SearchMode", key, fallback) : fallback;
}

}  // namespace

SearchModeSettings ReadSearchModeSettings(const SettingIntReader& read) {
    SearchModeSettings s;
    s.searchMode = Read(read, "SearchMode", 6);
    s.depth = std::max(1, Read(read, "SearchDepth", 20));
    s.mateDepth = std::max(1, Read(read, "SearchMateDepth", 32));
    s.nodes = Read(read, "SearchNodes", 123456789);
    s.moveTimeSeconds = Read(read, "SearchMoveTime", 20);
    s.periodMoves1 = std::max(1, Read(read, "Movestogo1", 40));
    s.periodMinutes1 = std::max(1, Read(read, "MovestogoTime1", 10));
    s.periodMoves2 = std::max(1, Read(read, "Movestogo2", 30));
    s.periodMinutes2 = std::max(1, Read(read, "MovestogoTime2", 5));
    s.baseMinutes = std::max(1, Read(read, "LimitTime", 28));
    // 0 is the page's "no step time": the base time alone limits the game (a floor of one second
    // would lose every move that takes longer).
    s.stepSeconds = std::max(0, Read(read, "StepTime", 260));
    s.byoSeconds = Read(read, "ByoTime", 15);
    s.incrementSeconds = Read(read, "IncreamentTime", 0);
    s.delayMs = Read(read, "DelayTime", 3000);
    s.checkDepth = Read(read, "bCheckDepth", 0);
    s.checkTime = Read(read, "bCheckTime", 0);
    s.overSeconds = Read(read, "OverTime", 0);
    s.pauseMs = Read(read, "PauseTime", 200);
    s.minTimeMs = Read(read, "MinTime", 200);
    s.autoYTMode = Read(read, "AutoYTMode", 0);
    s.preByoLimit = Read(read, "PreByoLimit", 1);
    s.autoTime = Read(read, "bAutoTime", 1);
    s.autoTimeSeconds = Read(read, "nAutoTime", 120);

    s.radioIndex = s.searchMode > 2 ? s.searchMode - 2 : 0;
    if (s.radioIndex == 0) {
        if (s.checkDepth && s.checkTime) {
            s.searchMode = 2;
        } else if (s.checkTime) {
            s.searchMode = 1;
        } else {
            s.checkDepth = 1;
            s.searchMode = 0;
        }
    }
    return s;
}

bool WriteSearchModeSettings(const SearchModeSettings& s, const SettingIntWriter& write) {
    const std::pair<const char*, int> keys[] = {{"SearchMode", s.searchMode},
                                                {"SearchDepth", s.depth},
                                                {"SearchMateDepth", s.mateDepth},
                                                {"SearchNodes", s.nodes},
                                                {"SearchMoveTime", s.moveTimeSeconds},
                                                {"Movestogo1", s.periodMoves1},
                                                {"MovestogoTime1", s.periodMinutes1},
                                                {"Movestogo2", s.periodMoves2},
                                                {"MovestogoTime2", s.periodMinutes2},
                                                {"LimitTime", s.baseMinutes},
                                                {"StepTime", s.stepSeconds},
                                                {"ByoTime", s.byoSeconds},
                                                {"IncreamentTime", s.incrementSeconds},
                                                {"DelayTime", s.delayMs},
                                                {"bCheckDepth", s.checkDepth},
                                                {"bCheckTime", s.checkTime},
                                                {"OverTime", s.overSeconds},
                                                {"PauseTime", s.pauseMs},
                                                {"MinTime", s.minTimeMs},
                                                {"AutoYTMode", s.autoYTMode},
                                                {"bAutoTime", s.autoTime},
                                                {"nAutoTime", s.autoTimeSeconds},
                                                {"PreByoLimit", s.preByoLimit}};
    bool stored = true;
    for (const auto& [key, value] : keys) stored = write("SearchMode", key, value) && stored;
    return stored;
}
