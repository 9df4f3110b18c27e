#pragma once
// A move handler with everything it works with, headless: windows that log their messages into
// one list (so the order across windows shows), fake engine-side hooks, a scripted prompter and
// an auto-save folder of its own. The program's shared words start as in a fresh program.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/shared_words.h"
#include "common/temp_folder.h"
#include "core/game_snapshot.h"
#include "platform/scripted_prompter.h"
#include "platform/window_messages.h"
#include "play/move_handler.h"
#include "play/play_state.h"
#include "play_fixtures.h"

namespace play {

using testing::FakeClock;
using testing::GameFrom;

// A window that writes every message it handles into one log shared by all windows, so the
// order across windows shows.
// The panes log on the window thread what they are posted while the move handler's neighbours log
// on the thread that plays the moves.
inline std::mutex& BenchLogLock() {
    static std::mutex lock;
    return lock;
}

class LoggingWindow : public platform::MessageTarget {
public:
    LoggingWindow(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    platform::LResult OnMessage(platform::Message& message) override {
        const std::lock_guard lock(BenchLogLock());
        m_log.push_back(m_name + " " + std::to_string(message.id) + " " + std::to_string(message.lparam));
        if (message.id == platform::UM_SHOWMOVE) shownEntry = *reinterpret_cast<HISTORY_ENTRY*>(message.wparam);
        if (const GameSnapshot game = SnapshotIn(message.payload))
            handedGames.push_back(std::to_string(game->m_nPly) + " " +
                                  MoveToIccs(static_cast<MOVE>(game->m_history[game->m_nPly - 1] & 0xFFFF)));
        return 0;
    }
    HISTORY_ENTRY shownEntry = 0;
    // The copies of the game the window was handed: "ply lastMove" each.
    std::vector<std::string> handedGames;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class FakeEngines : public PlayEngines {
public:
    bool loaded[2] = {false, false};
    std::vector<std::string> calls;
    std::vector<std::string> log;

    bool IsEngineLoaded(int side) override { return loaded[side]; }
    void AppendPositionMove(MOVE move, int cmdSide) override {
        calls.push_back("position " + MoveToIccs(move) + " " + std::to_string(cmdSide));
    }
    void ClearPendingMove() override { calls.push_back("clear pending"); }
    void StartSearchTimer(int interval) override { calls.push_back("timer " + std::to_string(interval)); }
    void StopSearchTimer() override { calls.push_back("stop timer"); }
    bool LogOn() override { return true; }
    void WriteLog(const std::string& text, const char*) override { log.push_back(text); }
    std::string PlayerName(int side) override { return side ? "RedOne" : "BlackOne"; }
};

class FakeNeighbours : public PlayNeighbours {
public:
    std::vector<std::string>& log;
    std::vector<std::string> failures;
    std::vector<std::string> lastFiles;
    explicit FakeNeighbours(std::vector<std::string>& shared) : log(shared) {}
    void RebuildBookLists(CChessGame& game) override {
        const std::lock_guard lock(BenchLogLock());
        log.push_back("books " + std::to_string(game.m_nPly));
    }
    void ReportFailure(const std::string& text) override { failures.push_back(text); }
    void RememberLastFile(const std::string& path) override { lastFiles.push_back(path); }
    void Sleep(int) override {}
};

// Everything a move handler works with, headless: the windows log into one list.
class PlayBench {
public:
    PlayBench() {
        for (auto* window : {&frame, &curve, &gameDb, &bookMoves, &auxBook, &cloud, &view, &history}) {
            bus.Attach(*window);
        }
        platform::InstallPrompter(&prompter);
        controller.askForBanMove = false;
        ResetSharedWords();
    }
    virtual ~PlayBench() { platform::InstallPrompter(nullptr); }

    MoveHandler& Handler() {
        if (!handler) {
            handler = std::make_unique<MoveHandler>(
                MoveHandlerParts{*game, flags, controller, clock, engines, neighbours, bus,
                                 PlayWindows{&frame, &curve, &gameDb, &bookMoves, &auxBook, &cloud, &view, &history},
                                 requestLock, saver, lanSocket, [] { return std::time_t{1765650000}; }});
        }
        return *handler;
    }
    int Move(const char* iccs, int score = 0, bool relayedIn = false) {
        return Handler().PlayMove(IccsToMove(iccs), score, relayedIn);
    }
    std::string LogFolder() { return (folder / "LOG").string() + "/"; }

    std::vector<std::string> log;
    platform::MessageBus bus;
    platform::ScriptedPrompter prompter{bus};
    LoggingWindow frame{"frame", log}, curve{"curve", log}, gameDb{"djk", log}, bookMoves{"book", log},
        auxBook{"aux", log}, cloud{"cloud", log}, view{"view", log}, history{"history", log};
    std::unique_ptr<CChessGame> game = GameFrom(START_FEN);
    PlayFlags flags;
    // The controller's words, which the engine side keeps in its controller.
    std::atomic<int> engineSides{0}, cmdSide{0}, gameStopped{0}, forceDraw{0}, analyzing{0};
    ControllerState controller{engineSides, cmdSide, gameStopped, forceDraw, analyzing};
    FakeClock clock;
    FakeEngines engines;
    FakeNeighbours neighbours{log};
    std::recursive_mutex requestLock;
    TempFolder folder;
    GameAutoSaver saver{LogFolder()};
    platform::BlockingSocket* lanSocket = nullptr;
    std::unique_ptr<MoveHandler> handler;
};

}  // namespace play
