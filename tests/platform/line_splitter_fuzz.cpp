// Random streams cut at random places give the same lines as the whole stream at once, and a line
// limit only shortens lines.
#include "platform/line_splitter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(LineSplitterFuzz, PiecesDoNotChangeTheLines) {
    std::mt19937 random(20161022);
    const char alphabet[] = {'\r', '\n', 'a', 'b', '\0', '\xb0', ' '};
    for (int round = 0; round < 3000; ++round) {
        std::string stream(random() % 600, ' ');
        for (char& c : stream) {
            c = alphabet[random() % sizeof alphabet];
        }
        std::vector<std::string> whole;
        LineSplitter once;
        once.Feed(stream, whole);
        once.Finish(whole);

        std::vector<std::string> pieces;
        LineSplitter split;
        std::size_t at = 0;
        while (at < stream.size()) {
            const std::size_t length = std::min<std::size_t>(random() % 40, stream.size() - at);
            split.Feed(std::string_view(stream).substr(at, length), pieces);
            at += length;
        }
        split.Finish(pieces);
        ASSERT_EQ(pieces, whole) << "round " << round;

        // Joining the lines back gives the stream without its line ends' CRs.
        std::string joined;
        for (const std::string& line : whole) {
            joined += line + '\n';
        }
        std::string expected;
        for (std::size_t i = 0; i < stream.size(); ++i) {
            const bool endsLine = stream[i] == '\r' && (i + 1 == stream.size() || stream[i + 1] == '\n');
            if (!endsLine) {
                expected += stream[i];
            }
        }
        if (!stream.empty() && stream.back() != '\n') {
            expected += '\n';
        }
        ASSERT_EQ(joined, expected) << "round " << round;

        // A limit cuts each line to its head and changes nothing else.
        const std::size_t limit = 1 + random() % 30;
        std::vector<std::string> limited;
        LineSplitter capped(limit);
        capped.Feed(stream, limited);
        capped.Finish(limited);
        ASSERT_EQ(limited.size(), whole.size()) << "round " << round;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            ASSERT_EQ(limited[i], whole[i].substr(0, limit)) << "round " << round << " line " << i;
        }
    }
}

}  // namespace
}  // namespace platform
