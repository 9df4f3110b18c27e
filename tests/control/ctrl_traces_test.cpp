// The control thread's trace lines as the engine log holds them.
#include "control/ctrl_traces.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

TEST(CtrlTraces, TagsAndNumbersBetweenLineBreaks) {
    struct Case {
        const char* tag;
        std::vector<int> values;
        const char* text;
    };
    const Case cases[] = {
        {"um1 ", {3, 0, 2, 0, 2, 0, 16, 16, 0x4344, 0, 0}, "\r\num1 3,0,2,0,2,0,16,16,17220,0,0\r\n"},
        {"VYN: ", {0, 0, 2, 0, 2, 0, 32, 32, 17220, 1, 1, 0, 0, 1}, "\r\nVYN: 0,0,2,0,2,0,32,32,17220,1,1,0,0,1\r\n"},
        {"Continuous ", {0, 1, 0, 0, 2, 1, 48, 16, 0, 7, 0}, "\r\nContinuous 0,1,0,0,2,1,48,16,0,7,0\r\n"},
        {"", {7, 0, 2, 0, 2, 0, 0, 32, 1, 5}, "\r\n7,0,2,0,2,0,0,32,1,5\r\n"},
        {"um2 ", {3, 1, 0, -1, 0}, "\r\num2 3,1,0,-1,0\r\n"},
        {"hit1 ", {}, "\r\nhit1 \r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(control::TraceText(c.tag, c.values), c.text) << c.tag;
}

TEST(CtrlTraces, PositionAndClockStart) {
    EXPECT_EQ(control::PositionTraceText("position fen x w - - 0 1 moves h2e2", 0, "position fen x w - - 0 1", 6950),
              "\r\nct1:position fen x w - - 0 1 moves h2e2-0\r\nct2:position fen x w - - 0 1-6950\r\n");
    EXPECT_EQ(control::ClockStartTraceText(), Gbk("\r\nStartTimer：\r\n"));
}

}  // namespace
