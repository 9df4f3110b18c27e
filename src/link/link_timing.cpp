#include "link/link_timing.h"

#include "base/setting_file.h"
#include "clock/time_ctrl.h"
#include "link/link_options.h"
#include "link/link_state.h"
#include "play/play_state.h"

namespace {

struct TimingKey {
    const char* key;
    int LinkTimingValues::*member;
};

// In the order they are written.
constexpr TimingKey kTimingKeys[] = {
    {"bRTime", &LinkTimingValues::setRed},         {"bBTime", &LinkTimingValues::setBlack},
    {"bOverTime", &LinkTimingValues::useMargin},   {"bMove", &LinkTimingValues::customInput},
    {"nMoveStyle", &LinkTimingValues::inputStyle}, {"nRTime", &LinkTimingValues::redSeconds},
    {"nBTime", &LinkTimingValues::blackSeconds},   {"nOverTime", &LinkTimingValues::marginSeconds},
};

// The running move's time so far goes to the side's used time.
void ChargeRunningMove(CTimeCtrl& clocks, int sideIndex) {
    auto lock = clocks.LockCounters();
    clocks.m_nUsed[sideIndex] += static_cast<int>(clocks.Now() - clocks.m_dwMoveStart);
}

// A side's clock starts afresh from `seconds` remaining, in period and in base-time mode alike.
void SetRemaining(CTimeCtrl& clocks, int sideIndex, int seconds, bool keepUsedTimes) {
    auto lock = clocks.LockCounters();
    if (!keepUsedTimes) {
        clocks.m_nUsed[sideIndex] = 0;
        (sideIndex == 1 ? clocks.m_nSpentRed : clocks.m_nSpentBlack) = 0;
    }
    clocks.m_nLeft[sideIndex] = seconds * 1000;
    clocks.m_nBase[sideIndex] = seconds * 1000;
}

}  // namespace

LinkTimingValues ReadLinkTiming(const SettingFile& settings) {
    LinkTimingValues values;
    for (const TimingKey& k : kTimingKeys) values.*k.member = settings.ReadSettingInt(kLinkSection, k.key, 0);
    values.inputStyle = ReadMoveStyle(settings);
    return values;
}

void WriteLinkTiming(const SettingFile& settings, const LinkTimingValues& values) {
    for (const TimingKey& k : kTimingKeys) settings.WriteSettingInt(kLinkSection, k.key, values.*k.member);
}

void ApplyLinkTiming(const LinkTimingValues& values, const LinkTimingGame& game, CTimeCtrl& clocks,
                     play::PlayFlags& flags) {
    flags.linkMoveTime = values.useMargin ? values.marginSeconds * 1000 : 0;
    const int toMove = game.sideToMove >> 5 & 1;
    if (values.setRed || values.setBlack) {
        const bool running = clocks.IsClockRunning();
        if (running) clocks.StopClock(-1);
        // The side to move has used time on this move that neither clock holds yet. With one
        // side set, only the other side's move counts: the set side starts from its new time.
        const bool both = values.setRed && values.setBlack;
        const bool otherSideMoves = (values.setRed && toMove == 0) || (values.setBlack && toMove == 1);
        if (running && (both || otherSideMoves)) ChargeRunningMove(clocks, toMove);
        if (values.setRed) SetRemaining(clocks, 1, values.redSeconds, game.keepUsedTimes);
        if (values.setBlack) SetRemaining(clocks, 0, values.blackSeconds, game.keepUsedTimes);
        if (running || game.linkActive) {
            clocks.StartClock(toMove);
        } else {
            clocks.UpdateDisplays();
        }
    }
    g_nMoveStyle = values.inputStyle;
    g_bMove = values.customInput;
}
