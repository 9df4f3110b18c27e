#pragma once
// The link's timing adjustment: while a link runs the user sets the clocks to what the other
// program's clocks show, a margin that keeps the engine from losing on time, and the way moves
// are put into the other window. The values live in section "MyConnect" of the settings file.
class CTimeCtrl;
class SettingFile;
namespace play {
struct PlayFlags;
}

struct LinkTimingValues {
    static constexpr int kMaxSeconds = 100000;

    int redSeconds = 0;     // nRTime: red's remaining time
    int blackSeconds = 0;   // nBTime
    int marginSeconds = 0;  // nOverTime: the engine's search time while the margin is on
    int setRed = 0;         // bRTime
    int setBlack = 0;       // bBTime
    int useMargin = 0;      // bOverTime
    int customInput = 0;    // bMove: the move-input style below is in force
    int inputStyle = 0;     // nMoveStyle, 0..6

    bool operator==(const LinkTimingValues&) const = default;
};

// Stored values outside their range are read as they are (the dialog refuses them on OK), except
// the input style, which is read as 0.
LinkTimingValues ReadLinkTiming(const SettingFile& settings);
void WriteLinkTiming(const SettingFile& settings, const LinkTimingValues& values);

// What the adjustment reads of the game beside the values.
struct LinkTimingGame {
    int sideToMove = 32;  // 16 black, 32 red
    bool linkActive = false;
    bool keepUsedTimes = false;  // a platform game runs or is followed: its clocks count the used times
};

// Applies confirmed values: the margin and the input style at once, the clocks of the ticked
// sides set to their remaining times (their used times cleared unless the platform keeps them),
// the side to move charged for its move so far. The clock goes on for the side to move when it
// ran or a link runs.
void ApplyLinkTiming(const LinkTimingValues& values, const LinkTimingGame& game, CTimeCtrl& clocks,
                     play::PlayFlags& flags);
