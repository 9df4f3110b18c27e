#include "app/copy_line_gate.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CopyLineGateTest, LinesWaitForTheOpeningAndKeepTheirOrder) {
    std::vector<std::string> delivered;
    CopyLineGate gate([&](const std::string& line) { delivered.push_back(line); });
    gate.Take("open /a.pgn");
    gate.Take("show");
    EXPECT_TRUE(delivered.empty());
    gate.Open();
    gate.Take("click 3 4");
    EXPECT_EQ(delivered, (std::vector<std::string>{"open /a.pgn", "show", "click 3 4"}));
}

TEST(CopyLineGateTest, ALineFromAnotherThreadDuringTheOpeningIsDeliveredOnceAfterTheKeptOnes) {
    std::vector<std::string> delivered;
    CopyLineGate gate([&](const std::string& line) { delivered.push_back(line); });
    for (int i = 0; i < 100; ++i) gate.Take("kept " + std::to_string(i));
    std::thread other([&] { gate.Take("late"); });
    gate.Open();
    other.join();
    ASSERT_EQ(delivered.size(), 101u);
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(delivered[i], "kept " + std::to_string(i));
    EXPECT_EQ(delivered.back(), "late");
}

}  // namespace
