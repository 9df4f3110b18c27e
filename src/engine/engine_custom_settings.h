#pragma once
// Section "EngingSet" (spelled so in every settings file): the engine communication log, the
// engines' own opening and endgame books, and the hash and thread choices sent to engines. The
// engine options page edits this record; the controller reads it without any window.
#include <string>

struct EngineCustomSettings {
    int saveLog = 0;
    int useOpeningBook = 0;
    int useEndgameBook = 0;
    int autoLoadOpeningBook = 0;
    int autoLoadEndgameBook = 0;
    int disabled = 0;     // the user keeps the engines' configuration files himself
    std::string logFile;  // full path once read: a relative name lies in the program folder
    std::string openingBook;
    std::string endgameBook;
    int hashIndex = 1;     // into the hash sizes, 64 MB upwards
    int threadsIndex = 0;  // threads - 1
    int oppTime = 0;       // kept as read

    // folder: the program folder, ending in '/'.
    static EngineCustomSettings Load(const std::string& folder);
    // Writes every key; a log file inside the folder is stored relative to it. False when the
    // settings file refused a key.
    bool Save(const std::string& folder) const;
    // The refusal (GBK) of settings that cannot be kept, empty when they can.
    std::string Refusal() const;
};
