// A second process of the tests sharing a database file with the test program: one line asked,
// one line answered.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"

namespace vyn::testing {

class PeerProcess {
public:
    PeerProcess(const std::string& program, const std::string& path) {
        EXPECT_TRUE(child_.Start({program, path})) << child_.Error();
        EXPECT_EQ(Next(), "ready");
    }
    std::string Ask(const std::string& line) {
        if (!child_.Write(line + "\n")) return "gone";
        return Next();
    }
    // The system frees what a killed process held.
    void Kill() {
        using namespace std::chrono_literals;
        ::kill(child_.Pid(), SIGKILL);
        // Waits up to 20 s for the end; the output has ended already, so the wait is a poll.
        for (int i = 0; i < 2000 && child_.IsRunning(); ++i) std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(child_.IsRunning());
    }

private:
    std::string Next() {
        using namespace std::chrono_literals;
        while (lines_.empty()) {
            std::vector<std::string> read;
            if (!child_.WaitForOutput(20s)) return "timeout";
            child_.ReadLines(read);
            lines_.insert(lines_.end(), read.begin(), read.end());
            if (lines_.empty() && child_.OutputEnded()) return "ended";
        }
        std::string line = lines_.front();
        lines_.pop_front();
        return line;
    }
    platform::ChildProcess child_;
    std::deque<std::string> lines_;
};

}  // namespace vyn::testing
