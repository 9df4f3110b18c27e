// The HTTP session against a real server on the loopback interface.
#include "base/inet_session.h"

#include "platform/recording_target.h"
#include "platform/window_messages.h"

#include "common/local_http_server.h"
#include "common/refusing_port.h"
#include "common/special_files.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Reply = LocalHttpServer::Reply;

std::vector<std::uint32_t> States(const platform::RecordingTarget& target) {
    std::vector<std::uint32_t> states;
    for (const auto& r : target.Records()) {
        EXPECT_EQ(r.message.id, platform::UM_INETSTATUS);
        states.push_back(std::any_cast<CInetSession::Status>(r.message.payload).state);
    }
    return states;
}

// Runs a session on a worker thread, as downloads run, while this thread plays the GUI thread.
std::unique_ptr<CInetSession> RunOnWorker(const std::string& url, const std::string& file,
                                          platform::MessageTarget* window, std::uint32_t timeoutMs) {
    std::unique_ptr<CInetSession> session;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        session = std::make_unique<CInetSession>(window, url, file, timeoutMs);
        done = true;
    });
    while (!done) {
        platform::MainBus().DispatchPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    platform::MainBus().DispatchPending();
    return session;
}

class InetSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::MainBus().Attach(window);
        g_bInetCancel = 0;
    }
    void TearDown() override {
        platform::MainBus().DispatchPending();
        platform::MainBus().Detach(window);
        g_bInetCancel = 0;
    }
    LocalHttpServer server;
    platform::RecordingTarget window;
};

TEST_F(InetSessionTest, TextAnswersByStatus) {
    struct Case {
        const char* name;
        Reply reply;
        const char* expected;  // nullptr: the request is a failure
    };
    const Case cases[] = {
        {"ok", {200, "move:h2e2,score:12"}, "move:h2e2,score:12"},
        {"ok without length", {.status = 200, .body = "unknown length", .sendLength = false}, "unknown length"},
        {"empty", {200, ""}, nullptr},
        {"server error", {500, "oops"}, nullptr},
        {"not found", {404, "missing"}, nullptr},
        {"broken", {.status = 200, .body = std::string(40000, 'x'), .closeEarly = true}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("/q/a.txt", c.reply);
        CInetSession session(nullptr, server.url("/q/a.txt"), "", 2000);
        if (c.expected) {
            ASSERT_NE(session.GetResult(), nullptr);
            EXPECT_STREQ(session.GetResult(), c.expected);
            EXPECT_TRUE(session.Succeeded());
        } else {
            EXPECT_EQ(session.GetResult(), nullptr);
        }
    }
    EXPECT_FALSE(CInetSession(nullptr, server.url("/q/a.txt"), "", 2000).Succeeded());  // "broken" again
}

TEST_F(InetSessionTest, SendsTheObjectPathAndTheProgramsUserAgent) {
    server.route("/qv/ver.txt", {200, "20160710"});
    CInetSession session(nullptr, "http://" + server.host() + "/qv/ver.txt", "", 2000);
    EXPECT_STREQ(session.GetResult(), "20160710");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "GET /qv/ver.txt HTTP/1.1");
    EXPECT_NE(server.lastHeaders().find(std::string("User-Agent: ") + kInetUserAgent), std::string::npos);
}

TEST_F(InetSessionTest, MalformedUrlsRequestNothing) {
    for (const std::string& url : {std::string("http://"), std::string("short"), "http://" + server.host()}) {
        SCOPED_TRACE(url);
        CInetSession session(&window, url, "", 500);
        EXPECT_EQ(session.GetResult(), nullptr);
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(window.Records().empty());
}

TEST_F(InetSessionTest, NoServerIsAFailure) {
    const RefusingPort closed;
    CInetSession session(&window, "http://127.0.0.1:" + std::to_string(closed.Port()) + "/x", "", 1000);
    EXPECT_EQ(session.GetResult(), nullptr);
    EXPECT_TRUE(window.Records().empty());  // no connection: not even "connecting" is reported
}

TEST_F(InetSessionTest, ZeroByteEndsTheTextOfItsBlock) {
    std::string body("abc\0def", 7);
    server.route("/z", {200, body});
    CInetSession session(nullptr, server.url("/z"), "", 2000);
    EXPECT_STREQ(session.GetResult(), "abc");

    // In a longer body the zero cuts only its own block: the next block counts again.
    std::string twoBlocks(CInetSession::kBlockSize, 'a');
    twoBlocks[10] = '\0';
    twoBlocks += "tail";
    server.route("/z2", {200, twoBlocks});
    CInetSession second(nullptr, server.url("/z2"), "", 2000);
    EXPECT_EQ(std::string(second.GetResult()), std::string(10, 'a') + "tail");
}

TEST_F(InetSessionTest, SlowServerHitsTheStepTimeOut) {
    // The server would answer only long after any test has ended; the session must give up first.
    server.route("/slow", {.status = 200, .body = "late", .delayBeforeMs = 600000});
    CInetSession session(nullptr, server.url("/slow"), "", 150);
    EXPECT_EQ(session.GetResult(), nullptr);
    EXPECT_EQ(server.answered(), 0) << "the session waited for the answer";

    // A slow but steady body never times out: each step is within the limit, though the whole body
    // takes longer than one step. The pauses leave the steps a wide margin on a loaded machine.
    server.route("/steady", {.status = 200, .body = "0123456789", .chunkSize = 2, .delayBetweenMs = 600});
    CInetSession steady(nullptr, server.url("/steady"), "", 2000);
    EXPECT_STREQ(steady.GetResult(), "0123456789");
}

// A host trickling its answer a byte at a time, each byte well within the step limit: a text
// answer is given up once the whole request took its total limit; a download to a file, which
// reports its progress and can be cancelled, goes on to its end. A step of ten byte pauses keeps
// the download going on a loaded machine; the whole body takes longer than the text's three steps.
TEST_F(InetSessionTest, ATricklingHostIsGivenUpForATextAnswerOnly) {
    const std::string body(40, 'v');
    server.route("/trickle", {.status = 200, .body = body, .chunkSize = 1, .delayBetweenMs = 100});
    CInetSession text(nullptr, server.url("/trickle"), "", 1000);
    EXPECT_EQ(text.GetResult(), nullptr);
    EXPECT_FALSE(text.Succeeded());

    TempFolder folder;
    const std::string file = (folder / "pkg.bin").string();
    auto download = RunOnWorker(server.url("/trickle"), file, &window, 1000);
    EXPECT_TRUE(download->Succeeded());
    EXPECT_EQ(ReadBytes(folder / "pkg.bin"), body);
}

TEST_F(InetSessionTest, NotFoundWithWindowGivesConnectingThenNotFound) {
    TempFolder folder;
    std::string file = (folder / "pkg.zip").string();
    CInetSession session(&window, server.url("/missing"), file, 2000);
    platform::MainBus().DispatchPending();
    EXPECT_EQ(States(window), (std::vector<std::uint32_t>{INET_CONNECTING, INET_NOTFOUND}));
    EXPECT_FALSE(std::filesystem::exists(folder / "pkg.zip"));
    EXPECT_FALSE(std::filesystem::exists(folder / "pkg.zip.part"));
}

TEST_F(InetSessionTest, DownloadToFileReportsProgressThenDone) {
    TempFolder folder;
    std::string body;
    for (int i = 0; i < 200000; ++i) body.push_back(static_cast<char>('a' + i % 26));
    server.route("/pkg", {.status = 200, .body = body, .chunkSize = 50000, .delayBetweenMs = 5});
    WriteBytes(folder / "pkg.bin", "old package");
    std::string file = (folder / "pkg.bin").string();
    auto session = RunOnWorker(server.url("/pkg"), file, &window, 2000);
    EXPECT_TRUE(session->Succeeded());
    EXPECT_EQ(ReadBytes(folder / "pkg.bin"), body);
    std::vector<std::uint32_t> states = States(window);
    ASSERT_EQ(states.size(), 2u + 4u);  // 200000 bytes are four blocks of 65534 or less
    EXPECT_EQ(states.front(), INET_CONNECTING);
    EXPECT_EQ(states.back(), INET_DONE);
    std::uint32_t lastPercent = 0;
    for (size_t i = 1; i + 1 < states.size(); ++i) {
        EXPECT_EQ(states[i], INET_PROGRESS);
        auto status = std::any_cast<CInetSession::Status>(window.Records()[i].message.payload);
        EXPECT_GT(status.percent, lastPercent);
        EXPECT_EQ(status.contentLength, 200000u);
        lastPercent = status.percent;
    }
    EXPECT_EQ(lastPercent, 100u);
}

TEST_F(InetSessionTest, FailedDownloadKeepsTheOldFileAndReportsNoDone) {
    TempFolder folder;
    WriteBytes(folder / "pkg.bin", "old package");
    std::string file = (folder / "pkg.bin").string();
    for (Reply reply :
         {Reply{500, "error page"}, Reply{.status = 200, .body = std::string(100000, 'x'), .closeEarly = true}}) {
        server.route("/pkg", reply);
        CInetSession again(&window, server.url("/pkg"), file, 2000);
        platform::MainBus().DispatchPending();
        EXPECT_FALSE(again.Succeeded());
        EXPECT_EQ(ReadBytes(folder / "pkg.bin"), "old package");
        EXPECT_FALSE(std::filesystem::exists(folder / "pkg.bin.part"));
        for (std::uint32_t s : States(window)) EXPECT_NE(s, INET_DONE);
    }
}

// A download takes the place only of a regular file: a FIFO, a folder or a device at the name, or
// at the end of a link there, stays, and the download counts as failed.
TEST_F(InetSessionTest, ADownloadReplacesNothingButARegularFile) {
    server.route("/pkg", {.status = 200, .body = "new package"});
    for (const SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        TempFolder folder;
        const std::filesystem::path file = folder / "pkg.bin";
        if (!PlantSpecialFile(kind, file)) continue;
        CInetSession session(&window, server.url("/pkg"), file.string(), 2000);
        platform::MainBus().DispatchPending();
        EXPECT_FALSE(session.Succeeded());
        EXPECT_TRUE(SpecialFileStands(kind, file));
        EXPECT_FALSE(std::filesystem::exists(folder / "pkg.bin.part"));
        for (std::uint32_t s : States(window)) EXPECT_NE(s, INET_DONE);
    }
}

TEST_F(InetSessionTest, CancelEndsTheTransferWithoutDone) {
    TempFolder folder;
    // The body takes far longer than the test; the user cancels once it has begun to come.
    server.route("/big", {.status = 200, .body = std::string(400000, 'q'), .chunkSize = 70000, .delayBetweenMs = 2000});
    std::thread canceller([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (server.answered() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        g_bInetCancel = 1;
    });
    auto session = RunOnWorker(server.url("/big"), (folder / "big.bin").string(), &window, 5000);
    canceller.join();
    EXPECT_FALSE(session->Succeeded());
    EXPECT_EQ(session->GetResult(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder / "big.bin"));
    for (std::uint32_t s : States(window)) EXPECT_NE(s, INET_DONE);
}

TEST_F(InetSessionTest, ATextAnswerPastItsLimitIsNoAnswer) {
    // An answer of the limit's size arrives whole; one byte more is refused, not kept.
    const std::string atLimit(CInetSession::kMaxTextBytes, 'r');
    server.route("/at", {200, atLimit});
    CInetSession whole(nullptr, server.url("/at"), "", 20000);
    ASSERT_NE(whole.GetResult(), nullptr);
    EXPECT_EQ(std::string(whole.GetResult()).size(), CInetSession::kMaxTextBytes);

    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "with length" : "without length");
        server.route("/past", {.status = 200, .body = atLimit + "r", .sendLength = announced});
        CInetSession past(nullptr, server.url("/past"), "", 20000);
        EXPECT_EQ(past.GetResult(), nullptr);
        EXPECT_FALSE(past.Succeeded());
    }
}

TEST_F(InetSessionTest, ADownloadIsWrittenToItsFileOnlyAndCountsIn64Bits) {
    static_assert(sizeof(CInetSession::Status::received) == 8 && sizeof(CInetSession::Status::contentLength) == 8,
                  "a package past 4 GB must not wrap the counters");
    TempFolder folder;
    // No limit of text answers holds for a file, and no copy of it is kept as text.
    const std::string body(CInetSession::kMaxTextBytes + 100000, 'p');
    server.route("/pkg", {200, body});
    const std::string file = (folder / "pkg.bin").string();
    CInetSession session(nullptr, server.url("/pkg"), file, 20000);
    EXPECT_TRUE(session.Succeeded());
    EXPECT_EQ(session.GetResult(), nullptr);
    EXPECT_EQ(session.m_status.received, body.size());
    EXPECT_EQ(session.m_status.contentLength, body.size());
    EXPECT_EQ(std::filesystem::file_size(file), body.size());
}

TEST_F(InetSessionTest, AnUnreadableLengthIsAFailedDownloadThatKeepsTheOldFile) {
    TempFolder folder;
    WriteBytes(folder / "pkg.bin", "old package");
    const std::string file = (folder / "pkg.bin").string();
    for (const char* length : {"99999999999999999999", "25x", "-25", " ", "0x19"}) {
        SCOPED_TRACE(length);
        server.route("/pkg", {.status = 200, .body = std::string(25, 'n'), .lengthText = length});
        CInetSession session(&window, server.url("/pkg"), file, 2000);
        platform::MainBus().DispatchPending();
        EXPECT_FALSE(session.Succeeded());
        EXPECT_EQ(ReadBytes(folder / "pkg.bin"), "old package");
        EXPECT_FALSE(std::filesystem::exists(folder / "pkg.bin.part"));
        for (std::uint32_t s : States(window)) EXPECT_NE(s, INET_DONE);
    }
    // A length with blanks around it is read as the number it is.
    server.route("/pkg", {.status = 200, .body = std::string(25, 'n'), .lengthText = "25 "});
    CInetSession readable(nullptr, server.url("/pkg"), file, 2000);
    EXPECT_TRUE(readable.Succeeded());
    EXPECT_EQ(ReadBytes(folder / "pkg.bin"), std::string(25, 'n'));
}

}  // namespace
