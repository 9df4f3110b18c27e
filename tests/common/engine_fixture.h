#pragma once
// Shared set-up of the tests that start engines: a program folder, shortened waits, settings
// held in a map, and scripts of well-behaved fake engines.

#include "base/config_databases.h"
#include "base/program_folder.h"
#include "control/engine_wait.h"
#include "engine/engine_services.h"
#include "engine/engine_timings.h"
#include "platform/timings.h"

#include "common/test_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

// How long a test waits for an engine to do what it must: only a hang reaches it, even with the
// engine (at the lowest priority) starved of CPU on a busy machine.
inline constexpr std::chrono::seconds kEngineHang{120};

// The options the program sets, as UCI engines offer them: an engine hears only of those it
// offered.
inline const std::string kUciOptions =
    "say option name Hash type spin default 16 min 1 max 1024\n"
    "say option name Threads type spin default 1 min 1 max 512\n"
    "say option name Ponder type check default false\n"
    "say option name OwnBook type check default false\n"
    "say option name BookFile type string default book.bin\n"
    "say option name NalimovPath type string default egtb\n"
    "say option name MultiPV type spin default 1 min 1 max 500\n";

// ... and as UCCI engines offer them.
inline const std::string kUcciOptions =
    "say option usemillisec type check default false\n"
    "say option hashsize type spin default 16 min 0 max 1024\n"
    "say option threads type spin default 1 min 1 max 64\n"
    "say option ponder type check default false\n"
    "say option usebook type check default true\n"
    "say option bookfiles type string default book.dat\n"
    "say option useegtb type check default true\n"
    "say option egtbpaths type string default egtb\n"
    "say option repetition type combo default chineserule var chineserule var asianrule\n"
    "say option drawmoves type spin default 0 min 0 max 200\n"
    "say option newgame type button\n";

// A UCI engine that plays xiangqi with ranks 0 to 9, as UCI xiangqi engines write them.
inline const std::string kUciScript =
    "on uci\n"
    "say id name FakeUci 1.0\n"
    "say id author Tester\n" +
    kUciOptions +
    "say uciok\n"
    "on isready\n"
    "say readyok\n"
    "on-prefix go\n"
    "say info depth 1 score 10 nodes 20\n"
    "say info depth 1 currmove h2e2 currmovenumber 1\n"
    "say info depth 2 score 12 pv h2e2 h9g7\n"
    "say bestmove h2e2\n";

// A UCCI engine whose lines end in CR LF.
inline const std::string kUcciScript =
    "eol crlf\n"
    "on ucci\n"
    "say id name FakeUcci\n"
    "say id author Tester\n" +
    kUcciOptions +
    "say ucciok\n"
    "on isready\n"
    "say readyok\n";

// The engine wait's own pauses, a millisecond or two instead of the program's: tests wait for
// what they expect, not for the program's settling times.
inline void ShortenWaitPauses(control::WaitTimings& t) {
    t.stopSettleMs = 1;
    t.requestSettleMs = 2;
    t.moveNowRestopMs = 5;
    t.pollSleepMs = 1;
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineTimings& t = engine::engineTimings();
        saved = t;
        // Shorter fixed waits; the banner wait stays long enough for an engine to print its
        // first line.
        t.startSettleMs = 10;
        t.bannerWaitMs = 200;
        t.initProgressWaitMs = 20;
        t.handshakeGapMs = 2;
        t.roundMs = 1;
        t.drainWaitMs = 30;
        t.loadSettleMs = 5;
        t.lineRetryMs = 5;
        // A starved engine is no silent one. At the lowest priority, on a machine busy with other
        // work, an engine may get no CPU for seconds: it would miss the banner wait and the short
        // silence limits of the tests. Engines under test run at the normal priority, and tests
        // that expect an answer wait far longer than the program (two minutes at its polls);
        // tests of silent engines go back to the program's limits (shortSilence).
        t.lowPriority = false;
        t.addIdleFailPolls = 1200;
        t.loadIdleFailPolls = 1200;
        patient = t;
        SetProgramFolder(folder.path());
        // The fake engine ends at once on SIGTERM, after recording what it was sent; a long
        // grace keeps a busy machine from killing it before it has done so.
        savedGrace = platform::platformTimings().childTerminateGrace;
        platform::platformTimings().childTerminateGrace = std::chrono::seconds(20);
    }
    // For tests of engines that fall silent: the program's limits in polls, each poll short.
    static void shortSilence() {
        engine::EngineTimings& t = engine::engineTimings();
        t.idlePollMs = 3;
        t.addIdleFailPolls = engine::EngineTimings{}.addIdleFailPolls;
        t.loadIdleFailPolls = engine::EngineTimings{}.loadIdleFailPolls;
    }
    // Back to this fixture's patience after shortSilence(), for an engine expected to answer (a
    // sanitized fairy-stockfish takes longer to identify itself than the short silence allows).
    void patientAgain() const { engine::engineTimings() = patient; }
    void TearDown() override {
        engine::engineTimings() = saved;
        platform::platformTimings().childTerminateGrace = savedGrace;
        CloseConfigDatabases();
        SetProgramFolder("");
    }

    // Writes "setting.ini" from the settings map ("Section/Key" = value) for the next controller.
    EngineServices services() {
        std::map<std::string, std::string> sections;
        for (const auto& [name, value] : settings) {
            size_t slash = name.find('/');
            sections[name.substr(0, slash)] += name.substr(slash + 1) + "=" + value + "\r\n";
        }
        std::string ini;
        for (const auto& [section, keys] : sections) ini += "[" + section + "]\r\n" + keys;
        folder.write("setting.ini", ini);
        return {};
    }

    // The fake engine's process has ended and was reaped: no zombie answers to its pid.
    static void expectReaped(const std::string& engine) {
        std::ifstream in(engine + ".pid");
        int pid = 0;
        ASSERT_TRUE(in >> pid);
        errno = 0;
        EXPECT_EQ(::kill(pid, 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }

    TestFolder folder;
    std::map<std::string, std::string> settings;
    engine::EngineTimings saved;
    engine::EngineTimings patient;  // the timings this fixture sets up
    std::chrono::milliseconds savedGrace{};
};
