#pragma once
// What a builder run works with: the builder dialog's values, kept in section "EngingSet".
#include <string>

struct BookBuildSettings {
    std::string m_strFolder;      // GBK folder walked for record files
    std::string m_strOutput;      // GBK book file of a book run
    std::string m_strFilterFile;  // GBK rule file of a book run
    std::string m_strDjkFile;     // GBK game database of a game-database run
    int m_nType = 1;              // 1 combined book, 2 red-good, 3 black-good, 5 game database
    int m_nPickUpPly = 60;        // plies taken from each game
    int m_nLeastMoves = 25;       // fewest moves a game must have
    int m_nWinWeight = 2;
    int m_nDrawWeight = 1;
    int m_nLostWeight = 0;
    int m_bSubDirInclude = 1;
    int m_bUnknownAsDraw = 0;
    int m_bLarge = 0;    // the book is written move by move instead of gathered in memory
    int m_bCombine = 0;  // merged into the existing file
    int m_bUpload = 0;   // an upload list instead of a book
    int m_bMaxScore = 0;
    int m_bFixScore = 0;
    int m_nMaxScore = 32767;
    float m_fWinRatio = 0.0f;
    int m_nReaderThreads = 0;  // threads reading record files; 0 one per processor, at most 4
    // The progress bar hears of the run a few times a second, not once per game.
    int m_nProgressIntervalMs = 250;
};

inline constexpr int kGameDatabaseType = 5;

// The stored values of the settings file, the defaults where a key is missing: the records folder
// is the program folder, the filter file "filter.txt" and the game database "DJK/djkall.db3" there.
BookBuildSettings ReadBookBuildSettings();
