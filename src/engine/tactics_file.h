#pragma once
// The engine switching table for unattended online play ("tactics.ini").

#include <array>
#include <string>

struct TacticsTable {
    static constexpr int kRows = 32;
    int enabled = -1;               // the file's first value; 1 enables the table
    std::array<int, kRows> engine;  // engine-list index, -1 when the row is empty
    std::array<int, kRows> startMinute;
    std::array<int, kRows> endMinute;
    TacticsTable() { clearRows(); }
    void clearRows();
};

// The six template lines written when the file does not exist.
const std::string& TacticsTemplate();

// Creates the file with the template when it does not exist, then reads it.
// A file that cannot be created or read leaves the table disabled and empty.
// Engine indexes are kept inside the engine list's 64 entries.
TacticsTable LoadTacticsFile(const std::string& path);
