#pragma once
// The engine manager's working copy of the engine list: one row of texts per engine, as the
// grid shows and edits them, read back into list entries and saved to table "engines".
#include <array>
#include <string>
#include <vector>

#include "engine/player.h"

struct EngineGridRow {
    bool checked = false;  // takes part in tournaments
    std::string name, author, protocol, elo, k, wins, draws, losses, score, positionCmd, path;

    bool Empty() const { return name.empty(); }
};

// The grid's rows 1 to 64 (index 0 is row 1).
using EngineGrid = std::array<EngineGridRow, 64>;

// "UCI", "UCCI", "WINBOARD"; "UNKNOWN" for 0 or any other value.
std::string ProtocolName(int protocol);
// The protocol of a grid text, exactly as shown ("UCI" 1, "UCCI" 2, "WINBOARD" 3, else 0).
int ProtocolOfText(const std::string& text);

// A row showing the entry (all texts empty when the entry has no name).
EngineGridRow RowOfPlayer(const CPlayer& player, bool checked);
// The entry a row shows: the protocol read case-insensitively from the start of its text, the
// numbers as decimal text. True when the row has both a name and a path.
bool PlayerOfRow(const EngineGridRow& row, CPlayer& player);

// Rows with a name and a path, numbered from 1 in grid order, replace table "engines" of the
// program folder's engine database in one transaction, followed by the rows of the engines whose
// file was away when the list was read. False when the table could not be written; it then keeps
// its former rows.
bool SaveEngineGrid(const std::string& folder, const EngineGrid& grid, const std::vector<CPlayer>& absent);
