#pragma once
// Submissions of engine answers to the cloud book service: when the user has turned on automatic
// study, every answer of a long and deep enough search is sent as the position before it and the
// move, and, with a ponder move, the position after the answer and the ponder move.
//
// The requests are built on the caller's thread and sent by a worker of their own, one after the
// other, each step bounded by a time-out, so neither the control thread nor a window ever waits
// for the network. Replies are not used; failures are dropped.
#include "core/chess_game.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The service's three fixed hosts the settings page offers under [SetUIBook] "ChooseIndex". No
// public host of the service is known to this program, so they are names that never resolve:
// submissions go out only to a host the user names in "NetvynUrl", and without one nothing is
// submitted (not even a name lookup).
extern const char* const kCloudBookHosts[3];

class CloudSubmitter {
public:
    struct Settings {
        std::function<std::string(const char* section, const char* key, const std::string& fallback)> readString;
    };
    // Searches shorter or shallower than these are not submitted.
    static constexpr std::uint32_t kMinTimeMs = 5000;
    static constexpr int kMinDepth = 20;
    // The time-out of each step when the setting gives none: a submission never hangs.
    static std::uint32_t StepTimeoutWithoutSetting();
    explicit CloudSubmitter(Settings settings);
    CloudSubmitter(const CloudSubmitter&) = delete;
    CloudSubmitter& operator=(const CloudSubmitter&) = delete;
    // Abandons the requests not yet sent and ends the one running.
    ~CloudSubmitter();

    // The controller's copy of [SetUIBook] "NetMoveTime" (ms); 0 or less means the default bound.
    void SetTimeout(int netMoveTimeMs);
    // [Engines] "PauseNetVynMove".
    void SetPaused(bool paused) { m_paused = paused; }

    // line: the engine's "bestmove" line; marked: the marked move that move-now took (then there
    // is no ponder move), else 0; depth and time of the last recorded line. Returns the number
    // of requests handed to the worker.
    int Submit(const CChessGame& game, const std::string& line, int marked, int depth, std::uint32_t timeMs);

    // The request URLs Submit would send (for the game as it stands), without sending them; none
    // without a host of the user's.
    std::vector<std::string> BuildRequests(const CChessGame& game, const std::string& line, int marked);

    // Waits until every request handed over has been sent (tests and shutdown).
    void WaitIdle();

private:
    std::string Host();
    void Worker();

    Settings m_settings;
    std::atomic<bool> m_paused{false};
    std::atomic<std::uint32_t> m_timeoutMs{StepTimeoutWithoutSetting()};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_queue;
    bool m_busy = false;
    std::atomic<int> m_stop{0};
    std::thread m_worker;
};

// The submitter's settings, read from the program's settings file at each submission.
CloudSubmitter::Settings ProgramCloudSettings();
// [SetUIBook] "NetMoveTime" when the settings file has none.
inline constexpr int kNetMoveTimeDefaultMs = 2000;

// The position text the service wants: the FEN up to and including its side letter.
std::string CloudBoardText(const std::string& fen);
// Query text with every byte but letters, digits and "-_.~" written as %XX.
std::string UrlEncode(const std::string& text);
