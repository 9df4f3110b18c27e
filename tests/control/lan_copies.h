#pragma once
// Two copies of the program on one LAN game: the test's own document and a second one in a
// process of its own (lan_copy), each with the real control thread and its own fairy-stockfish,
// on loopback. The test's copy serves; the other connects with what a plan file says, plays its
// side to the end, leaves the record it saved in the plan's folder and ends when the test's copy
// leaves.
#include "clock/time_ctrl.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace control_test {

struct CopyPlan {
    std::uint16_t port = 0;  // where the test's copy listens
    int side = 0;            // the side index the other copy asks for; the test's copy plays the other
    // The clock both copies play on (milliseconds).
    int timeMode = TM_BASE;
    int baseMs = 0, byoMs = 0, stepMs = 0, incrementMs = 0;
    int periodMoves = 0, periodMs = 0;
    std::string outFolder;  // the other copy leaves its record here, named in "saved.txt"
};

// The environment word that hands the other copy its plan file.
inline constexpr const char* kCopyPlanVariable = "QORVEL_LAN_COPY_PLAN";

inline void WritePlan(const std::string& path, const CopyPlan& p) {
    std::ofstream out(path);
    out << p.port << '\n'
        << p.side << '\n'
        << p.timeMode << '\n'
        << p.baseMs << '\n'
        << p.byoMs << '\n'
        << p.stepMs << '\n'
        << p.incrementMs << '\n'
        << p.periodMoves << '\n'
        << p.periodMs << '\n'
        << p.outFolder << '\n';
}

inline CopyPlan ReadPlan(const std::string& path) {
    CopyPlan p;
    std::ifstream in(path);
    in >> p.port >> p.side >> p.timeMode >> p.baseMs >> p.byoMs >> p.stepMs >> p.incrementMs >> p.periodMoves >>
        p.periodMs;
    in.ignore(1);
    std::getline(in, p.outFolder);
    return p;
}

// Both copies' clocks as a user sets them, with losses on time judged.
inline void ApplyClock(CTimeCtrl& c, const CopyPlan& p) {
    c.m_nTimeMode = p.timeMode;
    c.m_nBaseTime = p.baseMs;
    c.m_nByoTime = p.byoMs;
    c.m_nStepTime = p.stepMs;
    c.m_nIncrement = p.incrementMs;
    c.m_nPeriodMoves1 = c.m_nPeriodMoves2 = p.periodMoves;
    c.m_nPeriodTime1 = c.m_nPeriodTime2 = p.periodMs;
    c.m_nDelayTime = 0;
    c.m_bAskForTimeOut = 1;
    c.ResetGameClocks();
}

}  // namespace control_test
