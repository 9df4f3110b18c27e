// Two copies of the program play a LAN game on a short clock to its end, each with its own
// fairy-stockfish: both end the game with the same result, and the two saved records charge each
// side the same time within a second. The copies time each move where its
// line crosses the connection, so that neither charges the other with its own work between the
// moves, and a result one copy announces ends the game on the other too.
#include "control/lan_copies.h"
#include "control/lan_fixture.h"

#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "core/records/record.h"
#include "online/lan_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace lan_two_copies_cases {

using namespace control_test;

// The clocks the game is played on: a few seconds a side, in which each copy's own work between
// the moves (taking the peer's move, stopping the ponder search, showing the move) adds up to more
// than the second the copies may differ by, were it charged to the other side.
struct TwoCopiesClock {
    const char* name;
    int timeMode;
    int baseMs, incrementMs, periodMoves, periodMs;
};
void PrintTo(const TwoCopiesClock& c, std::ostream* os) { *os << c.name; }

// How far the two records' times of a side may differ: a second, as a user would see it. The
// sanitizers' builds take many times longer for each step between a move's arrival and its
// stamp, and those steps add up over a game.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSameTimeMs = 3000;
#else
constexpr int kSameTimeMs = 1000;
#endif

// The other copy, a process of its own; killed if the test ends before it has.
class OtherCopy {
public:
    OtherCopy(const std::string& planPath, const std::string& outputPath) {
        const std::string program = BuildFolder() + "/bin/lan_copy";
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        env.push_back(std::string(kCopyPlanVariable) + "=" + planPath);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::string name = program;
        char* argv[] = {name.data(), nullptr};
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~OtherCopy() {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }
    // Whether it has ended, without waiting.
    bool Ended() {
        if (m_ended) return true;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
        m_ended = true;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    int ExitCode() const { return m_exitCode; }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_exitCode = -1;
};

// This copy against the other, which it serves.
class TwoCopies : public LanFixture {
protected:
    void SetUp() override {
        LanFixture::SetUp();
        watch.SetFallback(platform::Answer::Yes);
        platform::InstallPrompter(&watch);
    }
    void TearDown() override {
        EndDocument();
        LanFixture::TearDown();
    }
    bool EndShown() { return watch.EndsShown() == 1; }
    // This copy serves the side the plan leaves it, and starts the other copy with the plan (its
    // port filled in).
    std::unique_ptr<OtherCopy> StartOtherCopy(CopyPlan& plan) {
        doc->StartControlThread();
        EXPECT_TRUE(doc->Lan().Start({1, 1 - plan.side, 0, 0}));
        plan.port = doc->Lan().ListeningPort();
        const std::string planPath = (exchange / "plan.txt").string();
        WritePlan(planPath, plan);
        return std::make_unique<OtherCopy>(planPath, Output().string());
    }
    // What the other copy writes.
    std::filesystem::path Output() const { return exchange / "other-copy-output.txt"; }
    std::string ReadText(const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The game was played to its end on both copies, and the other copy saved its record.
    bool BothEnded(OtherCopy& other) {
        // The sanitizers' builds play it many times slower.
        const bool ended = PumpUntil(
            [&] {
                return (EndShown() && doc->Flags().lanIdle && std::filesystem::exists(exchange / "saved.txt")) ||
                       other.Ended();
            },
            600s);
        EXPECT_TRUE(ended && !other.Ended()) << ReadText(Output());
        return ended && !other.Ended();
    }

    EndBoxWatch watch{platform::MainBus()};
    TempFolder exchange;
};

class LanTwoCopiesTest : public TwoCopies, public ::testing::WithParamInterface<TwoCopiesClock> {
protected:
    static int Milliseconds(const std::string& seconds) {
        return static_cast<int>(std::lround(std::strtod(seconds.c_str(), nullptr) * 1000.0));
    }
    // A side's time in the summary the game's end adds to the last move's comment (-1: none).
    static int SummaryMs(const CChessGame& game, const char* label) {
        const std::string& comment = game.m_comments[game.m_nLastPly - 1];
        const std::string mark = Gbk(label);
        const std::size_t at = comment.find(mark);
        return at == std::string::npos ? -1 : Milliseconds(comment.substr(at + mark.size()));
    }
};

TEST_P(LanTwoCopiesTest, BothCopiesEndTheGameAlikeAndChargeEachSideTheSameTime) {
    const TwoCopiesClock& clock = GetParam();
    CopyPlan plan;
    plan.side = 0;  // the other copy plays black, this one red
    plan.timeMode = clock.timeMode;
    plan.baseMs = clock.baseMs;
    plan.incrementMs = clock.incrementMs;
    plan.periodMoves = clock.periodMoves;
    plan.periodMs = clock.periodMs;
    plan.outFolder = exchange.path().string();
    ApplyClock(doc->Clocks(), plan);
    Load(SIDE_RED, FairyStockfishPath(), PROTOCOL_UCCI);
    const std::unique_ptr<OtherCopy> other = StartOtherCopy(plan);
    ASSERT_TRUE(other->Started());

    ASSERT_TRUE(BothEnded(*other));
    ASSERT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bEngineThinking == 0; }));
    EXPECT_FALSE(doc->Clocks().IsClockRunning());

    // The two records: the same moves, the same result and verdict, and each side's time the same
    // within a second.
    CChessRecord ours, theirs;
    auto ourGame = std::make_unique<CChessGame>();
    auto theirGame = std::make_unique<CChessGame>();
    ASSERT_TRUE(ours.ReadRecordFile(*ourGame, doc->Saver().Path()).ok);
    std::string theirName = ReadText(exchange / "saved.txt");
    while (!theirName.empty() && theirName.back() == '\n') theirName.pop_back();
    ASSERT_TRUE(theirs.ReadRecordFile(*theirGame, (exchange / theirName).string()).ok) << theirName;
    // The verdict's line, before the summary of scores and times the game's end adds.
    const auto verdict = [](const CChessGame& game) {
        const std::string& comment = game.m_comments[game.m_nLastPly - 1];
        return comment.substr(0, comment.find('\n'));
    };
    const std::string ending = "ours: " + verdict(*ourGame) + "\ntheirs: " + verdict(*theirGame);
    EXPECT_NE(ours.m_nResult, RESULT_NONE) << ending;
    EXPECT_EQ(ours.m_nResult, theirs.m_nResult) << ending;
    ASSERT_EQ(ourGame->m_nLastPly, theirGame->m_nLastPly) << ending;
    for (int ply = 1; ply < ourGame->m_nLastPly; ++ply)
        EXPECT_EQ(ourGame->m_history[ply] & 0xFFFF, theirGame->m_history[ply] & 0xFFFF) << ply;
    EXPECT_EQ(verdict(*ourGame), verdict(*theirGame));
    const int redApart = std::abs(Milliseconds(ours.m_strRedTime) - Milliseconds(theirs.m_strRedTime));
    const int blackApart = std::abs(Milliseconds(ours.m_strBlackTime) - Milliseconds(theirs.m_strBlackTime));
    // Kept in the XML report, to follow how far apart the copies come on a loaded machine.
    RecordProperty("redTimesApartMs", redApart);
    RecordProperty("blackTimesApartMs", blackApart);
    RecordProperty("plies", ourGame->m_nLastPly - 1);
    EXPECT_LE(redApart, kSameTimeMs) << ours.m_strRedTime << " " << theirs.m_strRedTime;
    EXPECT_LE(blackApart, kSameTimeMs) << ours.m_strBlackTime << " " << theirs.m_strBlackTime;
    // The records' times are those of the running period under periods; the verdict's summary
    // gives each side's time over the whole game, which must agree as well.
    const std::pair<const char*, const char*> sides[] = {{"红方用时：", "redGameApartMs"},
                                                         {"黑方用时：", "blackGameApartMs"}};
    for (const auto& [label, property] : sides) {
        const int ourMs = SummaryMs(*ourGame, label);
        const int theirMs = SummaryMs(*theirGame, label);
        ASSERT_TRUE(ourMs >= 0 && theirMs >= 0) << ending;
        RecordProperty(property, std::abs(ourMs - theirMs));
        EXPECT_LE(std::abs(ourMs - theirMs), kSameTimeMs) << ending;
    }

    // Past the end: this copy leaves, and the other ends its session and itself without a fault.
    doc->StopAll();
    ASSERT_TRUE(PumpUntil([&] { return other->Ended(); }, 120s));
    EXPECT_EQ(other->ExitCode(), 0) << ReadText(Output());
}

INSTANTIATE_TEST_SUITE_P(Clocks, LanTwoCopiesTest,
                         ::testing::Values(TwoCopiesClock{"SuddenDeath", TM_BASE, 8000, 0, 0, 0},
                                           TwoCopiesClock{"Increment", TM_BASE, 5000, 100, 0, 0},
                                           TwoCopiesClock{"Periods", TM_PERIODS, 0, 0, 10, 3000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both copies ponder, with strict engines that take their time over every move, on a clock too
// short for them: a side's time runs out. However each copy learns of the end (its own engine's
// late move, the peer's late move, the peer's word), its engine is at rest when the end is told,
// hears nothing of the game after it but "stop" or "quit", and no line its protocol refuses.
TEST_F(TwoCopies, APondererRestsFromTheEndOfAGameLostOnTime) {
    // A search's answer comes a third of a second after its "go" or "ponderhit", or at once on
    // "stop"; its ponder move is the reply the other engine plays, so every ponder search is hit.
    const std::string setup = "protocol uci\nponder\noption name Ponder type check default false\nanswer-delay 300\n";
    const std::string ours = folder.addStrictEngine("engines/black", setup);
    CopyPlan plan;
    plan.side = 1;  // the other copy plays red, this one black: red's time runs out first
    plan.timeMode = TM_BASE;
    plan.baseMs = 2000;
    plan.timeLossJudged = true;
    plan.outFolder = exchange.path().string();
    plan.enginePath = folder.addStrictEngine("engines/red", setup);
    ApplyClock(doc->Clocks(), plan);
    Load(SIDE_BLACK, ours, PROTOCOL_UCI);
    watch.WatchEngine(ours);
    const std::unique_ptr<OtherCopy> other = StartOtherCopy(plan);
    ASSERT_TRUE(other->Started());

    ASSERT_TRUE(BothEnded(*other));
    // The saved game was lost on time (超时判负).
    CChessRecord record;
    auto game = std::make_unique<CChessGame>();
    ASSERT_TRUE(record.ReadRecordFile(*game, doc->Saver().Path()).ok);
    const std::string& verdict = game->m_comments[game->m_nLastPly - 1];
    EXPECT_NE(verdict.find(Gbk("超时判负")), std::string::npos) << Utf8(verdict);
    EXPECT_EQ(watch.BusyAtTheEnd(), "") << "our engine searched on while the end was shown";
    ASSERT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bEngineThinking == 0; }));

    // Past the end: this copy leaves, the other checks its own engine and ends; both engines quit.
    doc->StopAll();
    ASSERT_TRUE(PumpUntil([&] { return other->Ended(); }, 120s));
    EXPECT_EQ(other->ExitCode(), 0) << ReadText(Output());
    EXPECT_EQ(watch.SentAfterTheEnd(), "") << "our engine heard more of the game after its end";
    for (const std::string& engine : {ours, plan.enginePath}) {
        std::string violations;
        for (const std::string& line : TestFolder::violations(engine)) violations += line + "\n";
        EXPECT_EQ(violations, "") << engine;
    }
}

}  // namespace lan_two_copies_cases
}  // namespace
