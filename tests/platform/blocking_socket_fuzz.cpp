// The line reader under the sanitizers: random byte streams (line feeds often, zero bytes and
// long lines among them) arrive in random pieces over loopback; every line must come out as a
// plain model of the reader says, and nothing may be read outside the reader's buffer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/blocking_socket.h"

namespace platform {
namespace {

// What ReadHeaderLine hands out for one stream: each line up to and including its line feed,
// cut to 49 bytes. Bytes after the last line feed are never handed out.
std::vector<std::string> ModelLines(const std::string& stream) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = stream.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(stream.substr(start, std::min<std::size_t>(end - start + 1, 49)));
    }
    return lines;
}

TEST(BlockingSocketFuzz, ReadHeaderLineMatchesItsModel) {
    std::mt19937 random(20261213);
    for (int round = 0; round < 200; ++round) {
        std::string stream;
        const int length = std::uniform_int_distribution<int>(0, 3000)(random);
        const int lineEvery = std::uniform_int_distribution<int>(2, 200)(random);
        for (int i = 0; i < length; ++i) {
            const bool lineFeed = std::uniform_int_distribution<int>(0, lineEvery)(random) == 0;
            stream += lineFeed ? '\n' : static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        }
        // A run of more than 999 bytes without a line feed cannot fit the buffer; the model
        // would need the reader's failure there, so such streams stop at the run.
        std::size_t run = 0;
        for (std::size_t i = 0; i < stream.size(); ++i) {
            run = stream[i] == '\n' ? 0 : run + 1;
            if (run > 900) {
                stream.resize(i);
                break;
            }
        }

        BlockingSocket listener;
        listener.Create();
        listener.Bind(Ipv4Endpoint::Parse("127.0.0.1", 0));
        listener.Listen();
        BlockingSocket writer;
        writer.Create();
        writer.Connect(Ipv4Endpoint::Parse("127.0.0.1", listener.GetSockName().port));
        HttpBlockingSocket reader;
        ASSERT_TRUE(listener.Accept(reader));

        std::thread sending([&, seed = random()] {
            std::mt19937 pieces(seed);
            for (std::size_t at = 0; at < stream.size();) {
                const std::size_t size =
                    std::min<std::size_t>(std::uniform_int_distribution<int>(1, 300)(pieces), stream.size() - at);
                writer.Send(stream.data() + at, static_cast<int>(size), 5);
                at += size;
            }
            writer.Close();
        });
        std::vector<std::string> lines;
        try {
            for (;;) {
                char line[HttpBlockingSocket::kLineSize];
                const int count = reader.ReadHeaderLine(line);
                ASSERT_LT(count, HttpBlockingSocket::kLineSize);
                lines.emplace_back(line, count);
            }
        } catch (const BlockingSocketException& e) {
            EXPECT_EQ(e.Operation(), "ReadHeaderLine");
        }
        sending.join();
        EXPECT_EQ(lines, ModelLines(stream)) << "round " << round;
    }
}

}  // namespace
}  // namespace platform
