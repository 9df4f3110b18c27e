#pragma once
// Shared set-up of the tests that start engines: a program folder, shortened waits, settings
// held in a map, and scripts of well-behaved fake engines.

#include "app/config_databases.h"
#include "app/program_folder.h"
#include "engine/engine_services.h"
#include "engine/engine_timings.h"
#include "platform/timings.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

// A UCI engine that plays xiangqi with ranks 0 to 9, as this program speaks UCI.
inline const std::string kUciScript =
    "on uci\n"
    "say id name FakeUci 1.0\n"
    "say id author Tester\n"
    "say option name Hash type spin default 16 min 1 max 1024\n"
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
    "say id author Tester\n"
    "say ucciok\n"
    "on isready\n"
    "say readyok\n";

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineTimings& t = engine::engineTimings();
        saved = t;
        // Shorter fixed waits. The silence limits stay as they are (tests of silent engines
        // shorten them), so that an engine starved of CPU on a busy machine is not taken for a
        // silent one; the banner wait stays long enough for an engine to print its first line.
        t.startSettleMs = 10;
        t.bannerWaitMs = 200;
        t.initProgressWaitMs = 20;
        t.handshakeGapMs = 2;
        t.roundMs = 1;
        t.drainWaitMs = 30;
        t.loadSettleMs = 5;
        t.lineRetryMs = 5;
        SetProgramFolder(folder.path());
        // The fake engine ends at once on SIGTERM, after recording what it was sent; a long
        // grace keeps a busy machine from killing it before it has done so.
        savedGrace = platform::platformTimings().childTerminateGrace;
        platform::platformTimings().childTerminateGrace = std::chrono::seconds(20);
    }
    // For tests of engines that fall silent: the same limits in polls, each poll short.
    static void shortSilence() { engine::engineTimings().idlePollMs = 3; }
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
    std::chrono::milliseconds savedGrace{};
};
