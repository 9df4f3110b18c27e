#pragma once
// Section "SetUIBook" in full: the program's own books, the cloud book and the game database, as
// the book options page edits them. The book-use block the games and the controller copy is a
// part of it (book_settings.h).
#include <string>

#include "core/book_move.h"

class SettingFile;

struct BookPageSettings {
    BookUseSettings use;  // the keys the book move choice reads
    int Work = 0;
    int NetMoveTime = 2000;  // milliseconds
    int bAutoBest = 0;       // 0 the best cloud move, 1 a random one
    std::string NetvynUrl;
    int bUseDjk = 0;
    std::string DjkFile;  // full path once read
    int bAutoSearch = 0;
    int ChooseIndex = 0;  // the cloud host
    int bNetvynPly = 0;
    int bDtctb = 1;  // 0 DTC, 1 DTM

    // folder: the program folder, ending in '/'; a relative game-database name lies in it.
    static BookPageSettings Read(const SettingFile& file, const std::string& folder);
    // Writes every key; a game database inside the folder is stored relative to it.
    bool Save(const std::string& folder) const;
};
