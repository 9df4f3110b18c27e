// The batch download against the fake platform server: the session thread receives the answers
// and saves the records, the worker asks for one game (or list page) at a time, logs the games
// that never came, and a later run fetches only those.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <thread>

#include "common/temp_folder.h"
#include "online/download_texts.h"
#include "online/download_worker.h"
#include "online/library_lines.h"
#include "platform/format_text.h"
#include "session_fixture.h"

namespace {

using namespace online_test;
using online::DownloadOptions;

// A game line the session saves as one record, named by the game's number.
std::string GameLine(int number) {
    return "(" + std::to_string(number) + ") 2010-05-01 x site a b alice 1500 c bob 1480 d Draw e r 20 3 60 600 590 " +
           std::to_string(number) + " Moves 7C-4C 7J-6H Ends\r\n";
}

class DownloadWorkerTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // The pauses are cut short; the waits for an answer stay generous, as an answer that comes
        // late on a loaded machine is counted for the next game and the wrong game is logged.
        // Only a game the server never answers costs the whole wait.
        online::DownloadTimings& t = online::downloadTimings();
        t.prepareMs = 1;
        t.requestPauseMs = 1;
        t.pagePauseMs = 1;
        t.replyWaitMs = 5000;
        t.lateStepMs = 5;
        t.lateSteps = 4;
        t.pageOpenTries = 4000;
        StartSession();
    }
    void TearDown() override {
        online::downloadTimings() = online::DownloadTimings{};
        SessionFixture::TearDown();
    }

    using Answer = std::function<bool(const std::string&, std::string&)>;
    // Logs in, then answers the worker's requests with each answer in turn until it returns true.
    void Serve(std::initializer_list<Answer> answers) {
        std::vector<Step> steps = GuestLogin();
        for (const Answer& answer : answers) steps.push_back(S::AnswerWith(answer));
        m_server.Play(std::move(steps));
        ASSERT_TRUE(PumpUntil([] { return online::g_ytSession.m_bShowRoomGreeting != 0; }));
    }
    // Runs the worker to its end on a thread of its own while the test thread plays the window thread.
    std::vector<std::string> Run(const DownloadOptions& options) {
        std::vector<std::string> texts;
        std::mutex lock;
        online::DownloadWorker worker(options, [&](int kind, const std::string& text, int) {
            std::lock_guard guard(lock);
            if (kind == 1) texts.push_back(text);
        });
        std::atomic<bool> done{false};
        std::thread thread([&] {
            worker.Run();
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }, std::chrono::seconds(60)));
        thread.join();
        return texts;
    }
    std::set<std::string> Records(const std::string& folder) const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_folder.path() / folder))
            if (e.is_regular_file()) names.insert(e.path().filename().string());
        return names;
    }
    std::vector<std::string> Requests() const {
        std::vector<std::string> requests;
        for (const std::string& line : m_server.Received())
            if (line.rfind("viewtop", 0) == 0 || line.rfind("qipu", 0) == 0 || line.rfind("gettourgame", 0) == 0 ||
                line.rfind("flyto", 0) == 0)
                requests.push_back(line);
        return requests;
    }
};

TEST_F(DownloadWorkerTest, AMissingGameIsLoggedAndALaterRunFetchesOnlyIt) {
    int answered = 0;
    Serve({[&](const std::string& line, std::string& reply) {
               if (line == "viewtop 1" || line == "viewtop 3") reply = GameLine(line.back() - '0');
               if (!reply.empty()) ++answered;
               return answered == 2;
           },
           [&](const std::string& line, std::string& reply) {
               if (line == "viewtop 2") reply = GameLine(2);
               return !reply.empty();
           }});
    DownloadOptions options;
    options.startNum = 1;
    options.endNum = 3;
    const std::vector<std::string> texts = Run(options);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"viewtop 1", "viewtop 2", "viewtop 3"}));
    EXPECT_EQ(ReadBytes(m_folder.path() / "YTLOG" / "Download.Error.log"), "No.000002 File download err??\r\n");
    EXPECT_EQ(Records("YTMXQGAME").size(), 2u);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), online::kDownloadPreparing);
    EXPECT_EQ(texts.back(), online::kDownloadDone);
    EXPECT_NE(std::find(texts.begin(), texts.end(), platform::FormatText(online::kDownloadHuashanGame, 2)),
              texts.end());
    EXPECT_EQ(online::g_ytSession.m_bLibraryOff, 1);

    // Fetching the missing ones asks for game 2 only and leaves the log as it was.
    options.downAll = 0;
    EXPECT_EQ(Run(options).back(), online::kDownloadDone);
    EXPECT_EQ(m_server.Finish(), "");
    EXPECT_EQ(Requests(), (std::vector<std::string>{"viewtop 1", "viewtop 2", "viewtop 3", "viewtop 2"}));
    EXPECT_EQ(ReadBytes(m_folder.path() / "YTLOG" / "Download.Error.log"), "No.000002 File download err??\r\n");
    EXPECT_EQ(Records("YTMXQGAME").size(), 3u);
}

TEST_F(DownloadWorkerTest, PagesAreListedThenTheirGamesFetched) {
    const std::string page = std::string(online::kLibraryHeader) +
                             "\r\n000011 2010-05-01 1 alice 1 bob resign\r\n000012 2010-05-01 1 carol 2 dave time\r\n"
                             "| Related: viewtop\r\n";
    Serve({[&](const std::string& line, std::string& reply) {
        if (line == "gettourgame fast 1") reply = page;
        if (line == "viewtop 11") reply = GameLine(11);
        if (line == "viewtop 12") reply = GameLine(12);
        return line == "viewtop 12";
    }});
    DownloadOptions options;
    options.startNum = 1;
    options.endNum = 1;
    options.byPage = 1;
    options.downSlow = 0;
    EXPECT_EQ(Run(options).back(), online::kDownloadDone);
    EXPECT_EQ(m_server.Finish(), "");
    EXPECT_EQ(Requests(), (std::vector<std::string>{"gettourgame fast 1", "viewtop 11", "viewtop 12"}));
    EXPECT_EQ(Records("YTMXQGAME/fast").size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "YTLOG" / "PAGES" / "1.log"));
    EXPECT_EQ(ReadBytes(m_folder.path() / "YTLOG" / "Download.Error.Fast.log"), "");
}

TEST_F(DownloadWorkerTest, AStartAfterTheEndAsksOnceByNumberAndNothingByPage) {
    Serve({[&](const std::string& line, std::string& reply) {
        if (line == "qipu 9") reply = "~qipu 9 a 1D 1 x b 1D 1 d c [h2e2]\r\n";
        return !reply.empty();
    }});
    DownloadOptions options;
    options.startNum = 9;
    options.endNum = 5;
    options.place = 1;
    EXPECT_EQ(Run(options).back(), online::kDownloadDone);
    EXPECT_EQ(Requests(), std::vector<std::string>{"qipu 9"});
    EXPECT_EQ(Records("YHMXQGAME").size(), 1u);

    options.place = 0;
    options.byPage = 1;
    EXPECT_EQ(Run(options).back(), online::kDownloadDone);
    EXPECT_EQ(Requests(), std::vector<std::string>{"qipu 9"});
}

TEST_F(DownloadWorkerTest, WithoutAConnectionTheRunEndsAtItsFirstRequest) {
    ASSERT_TRUE(StopSession());
    DownloadOptions options;
    options.startNum = 1;
    options.endNum = 3;
    EXPECT_EQ(Run(options).back(), online::kDownloadNoConnection);
    EXPECT_EQ(ReadBytes(m_folder.path() / "YTLOG" / "Download.Error.log"), "");
}

TEST_F(DownloadWorkerTest, CancellingStopsTheRunWithoutTheCompletionText) {
    online::downloadTimings().lateSteps = 100000;
    Serve({[&](const std::string&, std::string&) { return false; }});
    DownloadOptions options;
    std::vector<std::string> texts;
    online::DownloadWorker worker(options, [&](int kind, const std::string& text, int) {
        if (kind == 1) texts.push_back(text);
    });
    std::atomic<bool> done{false};
    std::thread thread([&] {
        worker.Run();
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return Requests().size() == 1; }));
    worker.Stop();
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    thread.join();
    EXPECT_FALSE(worker.Running());
    EXPECT_EQ(Requests(), std::vector<std::string>{"viewtop 1"});
    EXPECT_EQ(std::count(texts.begin(), texts.end(), online::kDownloadDone), 0);
    EXPECT_EQ(ReadBytes(m_folder.path() / "YTLOG" / "Download.Error.log"), "");
}

TEST_F(DownloadWorkerTest, TheSessionFliesToThePlace) {
    Serve({[&](const std::string& line, std::string&) { return line == "getteamgame"; }});
    DownloadOptions options;
    options.place = 2;
    EXPECT_TRUE(online::MoveSessionToPlace(options));
    EXPECT_EQ(m_server.Finish(), "");
    EXPECT_EQ(Requests(), std::vector<std::string>{online::kFlytoHeilongtan});
    const auto received = m_server.Received();
    EXPECT_EQ(std::vector<std::string>(received.end() - 3, received.end()),
              (std::vector<std::string>{online::kFlytoHeilongtan, "state", "getteamgame"}));
}

TEST(DownloadPathsTest, FoldersAndLogsByPlaceAndKind) {
    DownloadOptions o;
    o.place = 0;
    o.byPage = 1;
    o.downSlow = 1;
    online::DownloadPaths p = online::PathsFor(o, "/p/");
    EXPECT_EQ(p.gamesFolder, "/p/YTMXQGAME/slow/");
    EXPECT_EQ(p.errorLog, "/p/YTLOG/Download.Error.Slow.log");
    EXPECT_EQ(p.pagesFolder, "/p/YTLOG/PAGES/");
    EXPECT_EQ(p.request, "viewtop %d");
    o.place = 1;
    o.byPage = 0;
    p = online::PathsFor(o, "/p/");
    EXPECT_EQ(p.gamesFolder, "/p/YHMXQGAME/");
    EXPECT_EQ(p.errorLog, "/p/YHLOG/Download.Error.log");
    EXPECT_EQ(p.request, "qipu %d");
    o.place = 3;
    o.byPage = 1;
    p = online::PathsFor(o, "/p/");
    EXPECT_EQ(p.gamesFolder, "/p/BGYMXQGAME/");
    EXPECT_EQ(p.errorLog, "/p/BGYLOG/Download.Error.log");
    EXPECT_EQ(p.pagesLog, "");
}

}  // namespace
