#pragma once
// The link's options in section "MyConnect" of the settings file.
class SettingFile;

inline constexpr const char* kLinkSection = "MyConnect";

// What every link start reads.
struct LinkStartOptions {
    int pollRate = 3;      // polls per second, from FrequencyIndex
    int manualPlay = 0;    // ManualPlay: the engine takes no side and only analyses
    int keepAutoSend = 0;  // KeepAutoSend: keep relaying moves to the other board
    int newChessAsk = 0;   // NewChessAsk: ask before a new linked game is continued
    int topWin = 1;        // TopWin: take the frontmost candidate window without asking
    int disableTop = 0;    // DisableTop
};

LinkStartOptions ReadLinkStartOptions(const SettingFile& settings);

// The custom move-input style (nMoveStyle): 0 to 6, anything else 0.
int ReadMoveStyle(const SettingFile& settings);
