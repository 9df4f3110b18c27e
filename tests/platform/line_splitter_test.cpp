// Cutting a byte stream into lines.
#include "platform/line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace line_splitter_cases {

using Lines = std::vector<std::string>;

TEST(LineSplitter, CutsLinesAsEnginesAndPeersEndThem) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;  // as the bytes arrive
        Lines lines;                      // complete lines, before the stream ends
        Lines last;                       // what the end of the stream adds
    };
    const Case cases[] = {
        {"two CR LF lines in one burst", {"id name x\r\nucciok\r\n"}, {"id name x", "ucciok"}, {}},
        {"LF only", {"a\nb\n"}, {"a", "b"}, {}},
        {"empty lines kept", {"\r\n\r\nreadyok\r\n"}, {"", "", "readyok"}, {}},
        {"line over two pieces", {"bestmove h2", "e2\r\n"}, {"bestmove h2e2"}, {}},
        {"CR and LF in different pieces", {"info\r", "\nnext\n"}, {"info", "next"}, {}},
        {"a lone CR stays in the line", {"a\rb\n"}, {"a\rb"}, {}},
        {"no line end before the end", {"last words"}, {}, {"last words"}},
        {"CR before the end", {"last\r"}, {}, {"last"}},
        {"nothing at all", {}, {}, {}},
    };
    for (const Case& c : cases) {
        LineSplitter splitter;
        Lines lines;
        std::size_t counted = 0;
        for (const std::string& piece : c.pieces) {
            counted += splitter.Feed(piece, lines);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(counted, c.lines.size()) << c.name;
        Lines last;
        EXPECT_EQ(splitter.Finish(last), c.last.size()) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
        last.clear();
        EXPECT_EQ(splitter.Finish(last), 0u) << c.name << ": nothing is left after the last line";
        EXPECT_TRUE(last.empty()) << c.name;
    }
}

TEST(LineSplitter, ALongLineFedByteByByteArrivesWhole) {
    const std::string line(20000, 'x');
    LineSplitter splitter;
    Lines lines;
    for (char c : line + "\r\n") {
        splitter.Feed(std::string_view(&c, 1), lines);
    }
    EXPECT_EQ(lines, Lines{line});
}

// Only a line beyond the limit loses bytes: its head is kept, the rest up to its LF dropped, and
// the next line is whole again. The limit holds however the bytes arrive.
TEST(LineSplitter, ALineBeyondTheLimitIsCutAndTheNextIsWhole) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        Lines lines;
        Lines last;
    };
    const Case cases[] = {
        {"at the limit", {"12345678\nnext\n"}, {"12345678", "next"}, {}},
        {"CR LF right at the limit", {"12345678\r\n"}, {"12345678"}, {}},
        {"one byte over", {"123456789\nnext\n"}, {"12345678", "next"}, {}},
        {"far over, in pieces", {"1234", "5678", "9abc", "def\r", "\nnext\n"}, {"12345678", "next"}, {}},
        {"a CR inside the cut stays text", {"1234567\r", "9\n"}, {"1234567\r"}, {}},
        {"over without a line end", {"123456789abcdef"}, {}, {"12345678"}},
        {"several lines in one piece", {"a\n123456789\nb\n"}, {"a", "12345678", "b"}, {}},
    };
    for (const Case& c : cases) {
        LineSplitter splitter(8);
        Lines lines;
        for (const std::string& piece : c.pieces) {
            splitter.Feed(piece, lines);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        Lines last;
        splitter.Finish(last);
        EXPECT_EQ(last, c.last) << c.name;
    }
}

TEST(LineSplitter, ClearForgetsAPartialLine) {
    LineSplitter splitter;
    Lines lines;
    splitter.Feed("half of an old ", lines);
    splitter.Clear();
    splitter.Feed("new line\n", lines);
    EXPECT_EQ(lines, Lines{"new line"});
}

}  // namespace line_splitter_cases
}  // namespace
}  // namespace platform
