#pragma once
// Two copies of the program on one LAN game: the test's own document and a second one in a
// process of its own (lan_copy), each with the real control thread and its own fairy-stockfish,
// on loopback. The test's copy serves; the other connects with what a plan file says, plays its
// side to the end, leaves the record it saved in the plan's folder and ends when the test's copy
// leaves.
#include "base/setting_file.h"
#include "clock/time_ctrl.h"
#include "common/gbk_text.h"
#include "common/test_folder.h"
#include "platform/scripted_prompter.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace control_test {

struct CopyPlan {
    std::uint16_t port = 0;  // where the test's copy listens
    int side = 0;            // the side index the other copy asks for; the test's copy plays the other
    // The clock both copies play on (milliseconds).
    int timeMode = TM_BASE;
    int baseMs = 0, byoMs = 0, stepMs = 0, incrementMs = 0;
    int periodMoves = 0, periodMs = 0;
    bool timeLossJudged = false;  // a side whose time runs out loses ("ChessRule" "AskForTimeOut")
    std::string outFolder;        // the other copy leaves its record here, named in "saved.txt"
    // The other copy's engine, spoken to in UCI: a strict engine's file (its lines are recorded
    // beside it); none: fairy-stockfish, in UCCI.
    std::string enginePath;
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
        << p.timeLossJudged << '\n'
        << p.outFolder << '\n'
        << p.enginePath << '\n';
}

inline CopyPlan ReadPlan(const std::string& path) {
    CopyPlan p;
    std::ifstream in(path);
    in >> p.port >> p.side >> p.timeMode >> p.baseMs >> p.byoMs >> p.stepMs >> p.incrementMs >> p.periodMoves >>
        p.periodMs >> p.timeLossJudged;
    in.ignore(1);
    std::getline(in, p.outFolder);
    std::getline(in, p.enginePath);
    return p;
}

// Both copies' clocks as a user sets them. Whether a loss on time is judged is a rule of the
// settings, which every new game reads again.
inline void ApplyClock(CTimeCtrl& c, const CopyPlan& p) {
    SettingFile().WriteSettingInt("ChessRule", "AskForTimeOut", p.timeLossJudged ? 1 : 0);
    c.m_nTimeMode = p.timeMode;
    c.m_nBaseTime = p.baseMs;
    c.m_nByoTime = p.byoMs;
    c.m_nStepTime = p.stepMs;
    c.m_nIncrement = p.incrementMs;
    c.m_nPeriodMoves1 = c.m_nPeriodMoves2 = p.periodMoves;
    c.m_nPeriodTime1 = c.m_nPeriodTime2 = p.periodMs;
    c.m_nDelayTime = 0;
    c.m_bAskForTimeOut = p.timeLossJudged ? 1 : 0;
    c.ResetGameClocks();
}

// Whether an engine's lines leave it at rest: its last search, if it had no end of its own
// (pondering, infinite), was told to stop or turned by "ponderhit" into a search of its own move,
// which ends with its answer; any other search ends with its answer.
inline bool SearchEnded(const std::vector<std::string>& lines) {
    const auto isGo = [](const std::string& line) { return line == "go" || line.rfind("go ", 0) == 0; };
    const auto go = std::find_if(lines.rbegin(), lines.rend(), isGo);
    if (go == lines.rend()) return true;
    const bool endless = go->find(" ponder") != std::string::npos || go->find("infinite") != std::string::npos;
    return !endless || std::any_of(lines.rbegin(), go,
                                   [](const std::string& line) { return line == "stop" || line == "ponderhit"; });
}

// The prompter of a copy in the LAN games. The box that tells a game's end waits for the user as
// long as the user takes, and the copy's engine must rest meanwhile: when its lines are watched,
// the box looks at them as it shows (the engine may take a moment to read a "stop" written just
// before), and keeps what the engine had been sent by then.
class EndBoxWatch : public platform::ScriptedPrompter {
public:
    using ScriptedPrompter::ScriptedPrompter;

    // A strict engine's file, whose received lines are recorded beside it.
    void WatchEngine(const std::string& path) {
        std::lock_guard lock(m_mutex);
        m_engine = path;
    }
    // The boxes that told a game's end.
    int EndsShown() const {
        const std::vector<platform::Question> asked = Asked();
        return static_cast<int>(std::count_if(asked.begin(), asked.end(), TellsTheEnd));
    }
    // The watched engine's lines when the first end's box showed, if it was not at rest then.
    std::string BusyAtTheEnd() const {
        std::lock_guard lock(m_mutex);
        return m_restedAtEnd ? std::string() : Joined(m_atEnd);
    }
    // What the watched engine was sent after the first end's box besides "stop" and "quit".
    std::string SentAfterTheEnd() const {
        std::lock_guard lock(m_mutex);
        if (!m_ended) return {};
        const std::vector<std::string> lines = TestFolder::received(m_engine);
        std::vector<std::string> after;
        for (std::size_t i = m_atEnd.size(); i < lines.size(); ++i)
            if (lines[i] != "stop" && lines[i] != "quit") after.push_back(lines[i]);
        return Joined(after);
    }

protected:
    platform::Answer Show(const platform::Question& question) override {
        if (TellsTheEnd(question)) LookAtTheEngine();
        return ScriptedPrompter::Show(question);
    }

private:
    // The box of a game's end gives both sides' times (双方实际花费时间).
    static bool TellsTheEnd(const platform::Question& question) {
        return question.text.find(Gbk("双方实际花费时间")) != std::string::npos;
    }
    void LookAtTheEngine() {
        std::lock_guard lock(m_mutex);
        if (m_engine.empty() || m_ended) return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> lines = TestFolder::received(m_engine);
        while (!SearchEnded(lines) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lines = TestFolder::received(m_engine);
        }
        m_ended = true;
        m_restedAtEnd = SearchEnded(lines);
        m_atEnd = lines;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    mutable std::mutex m_mutex;
    std::string m_engine;
    bool m_ended = false;
    bool m_restedAtEnd = true;
    std::vector<std::string> m_atEnd;
};

}  // namespace control_test
