#pragma once
// Where the record sorter files one game: by the game's end, time control, arena, rank level and
// result (mode 1), or by the colour and result of one named player (mode 2). Folders are GBK,
// relative to the output folder, with "/" between names and a "/" at the end.
#include <string>
#include <vector>

class CChessRecord;

namespace records {

enum class SorterMode { ByTimeControl = 1, ByPlayer = 2 };

// The four kinds of a game's end, in the order they are tested.
enum EndKind { END_DISCONNECT, END_TIMEOUT, END_DRAW, END_RESIGN, END_KIND_COUNT };

struct SorterRules {
    SorterMode mode = SorterMode::ByTimeControl;
    std::string playerName;  // GBK, trimmed; mode 2
    int rankLevel = 0;       // 0 none, 1 to 7
    bool endKinds[END_KIND_COUNT] = {};
};

// What a mode-1 file counts as in the summary.
enum class SortCount { ArenaFast, ArenaSlow, OtherFast, OtherSlow, Unclassified, ReadFailure, NotCounted };

struct SortChoice {
    std::string folder;
    SortCount count = SortCount::NotCounted;
};

// Mode 1. `record` is null when the file could not be read.
SortChoice ChooseSortFolder(const CChessRecord* record, const SorterRules& rules);

enum class PlayerCount { NotPlayersGame, Win, Draw, Loss, NotCounted };

struct PlayerChoice {
    std::string folder;  // empty for a game the player did not play
    PlayerCount count = PlayerCount::NotPlayersGame;
};

// Mode 2, for a record read whole.
PlayerChoice ChoosePlayerFolder(const CChessRecord& record, const SorterRules& rules);

// The folders a run makes below the output folder before it sorts, parents first.
std::vector<std::string> SorterFolders(const SorterRules& rules);

// The name with white space trimmed at both ends.
std::string TrimmedName(const std::string& name);

}  // namespace records
