#pragma once
// The control thread's test fixture: a document in a program folder of its own, the windows as
// recording targets, the test thread as the GUI thread that pumps the bus while it waits, and
// fake engines that answer the handshake.
#include "app/chess_doc.h"

#include "base/ctrl_states.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "control/engine_wait.h"
#include "control/link_words.h"
#include "core/fen.h"
#include "core/notation.h"
#include "engine/option_command.h"
#include "platform/recording_target.h"
#include "platform/scripted_prompter.h"
#include "platform/window_messages.h"

#include "common/child_pids.h"
#include "common/engine_fixture.h"
#include "common/pump_messages.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

namespace control_test {

using namespace std::chrono_literals;

// An engine that answers the user's h2e2 with h9g7 and ponders on h0g2; the confirmed ponder
// search answers b9c7, and so does a stopped one.
inline const char kPonderOnH0g2[] =
    "on-prefix go ponder\n"
    "say info depth 1 score 3 pv h0g2\n"
    "on ponderhit\n"
    "say bestmove b9c7\n"
    "on stop\n"
    "say bestmove b9c7\n"
    "on-prefix go\n"
    "say info depth 1 score 5 pv h9g7 h0g2\n"
    "say bestmove h9g7 ponder h0g2\n";

// A UCI engine that offers the options the program sets.
inline const std::string kHandshake =
    "on uci\n"
    "say id name ControlFake\n" +
    kUciOptions +
    "say uciok\n"
    "on isready\n"
    "say readyok\n";

class ControlTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetSharedWords();
        saved = control::waitTimings();
        ShortenWaitPauses(control::waitTimings());
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        for (auto* w : Targets()) platform::MainBus().Attach(*w);
        platform::InstallPrompter(&prompter);
        prompter.SetFallback(platform::Answer::Yes);
        // The settings these games are played under: Chinese rules judged by the program, and
        // every finished game saved.
        SettingFile settings;
        settings.WriteSettingInt("ChessRule", "ChessRule", 0);
        settings.WriteSettingInt("ChessRule", "AutoRule", 1);
        settings.WriteSettingInt("Engines", "AutoSave", 1);
        RecreateDocument();
    }
    void TearDown() override {
        EndDocument();
        for (auto* w : Targets()) platform::MainBus().Detach(*w);
        platform::InstallPrompter(nullptr);
        control::waitTimings() = saved;
        ResetSharedWords();
        EngineFixture::TearDown();
    }

    std::array<platform::RecordingTarget*, 9> Targets() {
        return {&frame, &view, &league, &manager, &history, &curve, &gameDb, &cloudPane, &document};
    }
    // A test's own hooks for the windows of the document about to be made.
    virtual void AddWindows(CChessDoc::Windows&) {}

    // Ends the document's play and drops it, with its messages, and clears the words it left:
    // a test that plays several games makes the next one with RecreateDocument.
    void EndDocument() {
        if (doc) doc->StopAll();
        doc.reset();
        platform::MainBus().DispatchPending();
        ResetSharedWords();
    }

    void RecreateDocument() {
        CChessDoc::Windows windows;
        windows.play.frame = &frame;
        windows.play.view = &view;
        windows.play.history = &history;
        windows.play.curve = &curve;
        windows.play.gameDb = &gameDb;
        windows.play.cloud = &cloudPane;
        windows.control.frame = &frame;
        windows.control.view = &view;
        windows.control.leaguePane = &league;
        windows.control.engineManager = &manager;
        windows.control.document = &document;
        windows.control.processBoardClick = [this] { return click ? click() : 0; };
        windows.control.newGame = [this] { doc->NewGame(); };
        // Runs on the control thread: the engines' state is taken there, where it is written.
        windows.control.setCaption = [this](const std::string& text) {
            std::lock_guard lock(captionsLock);
            captions.push_back({text, doc->Ctrl().IsEngineLoaded(0) != 0, doc->Ctrl().IsEngineLoaded(1) != 0});
        };
        // Scripted books and cloud book, when a test sets them before the document is made.
        if (book) windows.control.chooseBookMove = [this](CChessGame& game) { return book(game); };
        if (bookLists) windows.control.refreshBookLists = [this](CChessGame& game) { bookLists(game); };
        if (cloud) windows.control.cloudReply = [this](std::uint64_t) { return cloud(); };
        AddWindows(windows);
        doc = std::make_unique<CChessDoc>(windows, folder.path() + "LOG/");
        doc->NewGame();
        // Searches to a fixed depth: the clocks never decide these games.
        doc->Clocks().m_nTimeMode = TM_DEPTH;
        doc->Clocks().m_nDepth = 3;
    }
    std::string Fake(const std::string& answers) {
        return folder.addFakeEngine("engines/ctrl-fake-" + std::to_string(++fakes), kHandshake + answers);
    }
    void Load(int side, const std::string& path, int protocol = 1) {
        ASSERT_GT(doc->Ctrl().LoadEngine(side, protocol, path, nullptr), 0) << path;
    }
    // Loads a UCI engine for side and gives its engine-list index.
    int LoadListed(int side, const std::string& path) {
        int index = -1;
        EXPECT_GT(doc->Ctrl().LoadEngine(side, PROTOCOL_UCI, path, &index), 0) << path;
        return index;
    }
    // Sets a request word as the windows do, under its lock.
    static void Request(std::atomic<int>& word, int value, std::recursive_mutex& lock = g_csRequest) {
        std::lock_guard guard(lock);
        word = value;
    }
    void SetFen(const char* fen) {
        ASSERT_EQ(SetPosition(fen, &doc->Game()), 1);
        doc->Game().m_nLastPly = doc->Game().m_nPly;
    }
    // Pumps the bus until done() holds; false on time-out.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        if (PumpMessagesUntil(done, limit)) return true;
        Explain();
        return false;
    }
    // What the thread and the engines were at when a wait timed out.
    void Explain() {
        ADD_FAILURE() << "state " << g_nCtrlState << ", ply " << doc->PlayedPly() << ", engine sides "
                      << doc->Ctrl().m_nEngineSides << ", paused " << doc->Ctrl().m_bThreadPaused << ", running "
                      << doc->Ctrl().m_nRunning << ", event " << g_nCtrlEvent << ", pending "
                      << doc->Ctrl().m_nPendingMove << "\n"
                      << Questions() << Dump();
    }
    // What the program asked the user, one question a line.
    std::string Questions() {
        std::string text;
        for (const platform::Question& q : prompter.Asked()) text += "asked: [" + q.caption + "] " + q.text + "\n";
        return text;
    }
    std::string Dump() {
        std::string text;
        // Tests with real engines have no folder of recording engines.
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path() + "engines", error)) {
            if (entry.path().extension() != ".record") continue;
            std::ifstream in(entry.path());
            text += entry.path().filename().string() + ":\n" +
                    std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        return text;
    }
    bool Received(const std::string& path, const std::string& line) {
        const Lines got = TestFolder::received(path);
        return std::find(got.begin(), got.end(), line) != got.end();
    }
    bool ReceivedStarting(const std::string& path, const std::string& start) {
        const Lines got = TestFolder::received(path);
        return std::any_of(got.begin(), got.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
    // A position command that ends with the given moves.
    bool SentEndingWith(const std::string& path, const std::string& tail) {
        for (const std::string& line : TestFolder::received(path)) {
            if (line.find("fen ") != std::string::npos && line.size() >= tail.size() &&
                line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
                return true;
            }
        }
        return false;
    }
    // Red's engine analyses the start position with the script's answers; the test waits until it
    // thinks. The engine's path.
    std::string StartAnalysing(const std::string& script) {
        const std::string path = Fake(script);
        Load(SIDE_RED, path);
        doc->Ctrl().m_bAnalysis = 1;
        g_nCtrlState = 7;
        doc->StartControlThread();
        EXPECT_TRUE(PumpUntil([&] { return g_bEngineThinking != 0; })) << "the engine analyses";
        return path;
    }
    // Black's engine, pondering on, answers the user's h2e2; the test waits until it ponders on
    // the reply it expects. The engine's path.
    std::string StartPonderingAfterH2e2(const std::string& script) {
        const std::string path = Fake(script);
        Load(SIDE_BLACK, path);
        doc->Control().ToggleEngineSide(SIDE_BLACK);
        doc->Ctrl().m_bPonder = 1;
        doc->StartControlThread();
        ClickMove("h2e2");
        EXPECT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3 && ReceivedStarting(path, "go ponder"); }))
            << "the engine answered and ponders";
        return path;
    }
    // Gives a move as the board's click routine does: it becomes the pending move.
    void ClickMove(const char* iccs) {
        const int move = IccsToMove(iccs);
        click = [this, move] {
            doc->Control().SetPendingMove(move, 0);
            click = nullptr;
            return 2;
        };
        std::lock_guard lock(g_csRequest);
        g_nCtrlEvent = 50;
    }
    // The frame was shown a search line with this score: the thread has read that far.
    bool StatusShown(int score) {
        for (const auto& r : frame.Records()) {
            if (r.message.id != platform::UM_ENGINESTATUS) continue;
            const auto* status = std::any_cast<ENGINE_STATUS>(&r.message.payload);
            if (status && status->score == score) return true;
        }
        return false;
    }
    MOVE PlayedAt(int ply) { return static_cast<MOVE>(doc->Game().m_history[ply] & 0xFFFF); }
    int Commands(platform::RecordingTarget& target, unsigned id) {
        int n = 0;
        for (const auto& r : target.Records()) n += r.message.id == platform::WM_COMMAND && r.message.wparam == id;
        return n;
    }

    control::WaitTimings saved;
    platform::RecordingTarget frame, view, league, manager, history, curve, gameDb, cloudPane, document;
    platform::ScriptedPrompter prompter{platform::MainBus()};
    std::unique_ptr<CChessDoc> doc;
    std::function<int()> click;
    // What the caption showed, with whether each side's engine was loaded at that moment.
    struct Caption {
        std::string text;
        bool blackLoaded = false, redLoaded = false;
    };
    std::vector<Caption> Captions() {
        std::lock_guard lock(captionsLock);
        return captions;
    }
    std::mutex captionsLock;
    std::vector<Caption> captions;
    int fakes = 0;
    std::function<MOVE(CChessGame&)> book;
    std::function<void(CChessGame&)> bookLists;
    std::function<CloudReply()> cloud;
};

}  // namespace control_test
