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
        EXPECT_TRUE(m_child.Start({program, path})) << m_child.Error();
        EXPECT_EQ(Next(), "ready");
    }
    std::string Ask(const std::string& line) {
        if (!m_child.Write(line + "\n")) return "gone";
        return Next();
    }
    // The system frees what a killed process held.
    void Kill() {
        using namespace std::chrono_literals;
        ::kill(m_child.Pid(), SIGKILL);
        // Waits up to 20 s for the end; the output has ended already, so the wait is a poll.
        for (int i = 0; i < 2000 && m_child.IsRunning(); ++i) std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(m_child.IsRunning());
    }

private:
    std::string Next() {
        using namespace std::chrono_literals;
        while (m_lines.empty()) {
            std::vector<std::string> read;
            if (!m_child.WaitForOutput(20s)) return "timeout";
            m_child.ReadLines(read);
            m_lines.insert(m_lines.end(), read.begin(), read.end());
            if (m_lines.empty() && m_child.OutputEnded()) return "ended";
        }
        std::string line = m_lines.front();
        m_lines.pop_front();
        return line;
    }
    platform::ChildProcess m_child;
    std::deque<std::string> m_lines;
};

}  // namespace vyn::testing
