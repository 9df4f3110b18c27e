#pragma once
// The record sorter's run: copies the .pgn and .mxq records of one folder tree into a second
// tree whose folders say what kind of game each holds. Input files are only read.
#include <string>

#include "records/run_log.h"
#include "records/sorter_rules.h"

namespace records {

struct SorterSettings {
    std::string inputFolder;   // GBK, as typed
    std::string outputFolder;  // GBK, as typed
    SorterMode mode = SorterMode::ByTimeControl;
    std::string playerName;  // GBK, as typed; mode 2
    int rankLevel = 0;       // 0 none, 1 to 7
    bool endKinds[END_KIND_COUNT] = {};
};

struct SorterOutcome {
    enum class End { NotStarted, Completed, Stopped };
    End end = End::NotStarted;
    std::string error;  // GBK message when not started
    int total = 0;
    int arena = 0;                        // mode 1: arena fast and slow games
    int other = 0;                        // mode 1: other fast and slow games, unclassified games and unreadable files
    int wins = 0, draws = 0, losses = 0;  // mode 2
    int failed = 0;                       // copies that failed
};

// Checks the settings (a message and no run when a folder or the player name is missing or
// unusable), makes the output folders and sorts, reporting through `report`.
SorterOutcome RunRecordSorter(const SorterSettings& settings, const RunReport& report);

}  // namespace records
