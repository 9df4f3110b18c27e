#pragma once
// OnlineSessionThread: the one thread that talks to the platform's server for the program's
// whole life. It waits until the log-in command asks for a connection (request word 24),
// connects, answers the server's greeting, logs in as a guest or a member and then cuts the
// server's text into lines for the dispatcher. A broken connection is reconnected; request 20
// disconnects; g_bQuit or control state 1 ends the thread.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "base/byte_buffer.h"
#include "online/client_data.h"
#include "online/online_context.h"

namespace online {

class ServerLineDispatcher;

class OnlineSessionThread {
public:
    OnlineSessionThread(const OnlineContext& context, ServerLineDispatcher& dispatcher);
    OnlineSessionThread(const OnlineSessionThread&) = delete;
    OnlineSessionThread& operator=(const OnlineSessionThread&) = delete;
    // Waits for the thread: the owner has made it end (quit flag, closed socket) before.
    ~OnlineSessionThread();

    void Start();
    // Waits up to timeout for the thread to return, handling the calling thread's messages
    // meanwhile; true (and the thread joined) when it did.
    bool WaitForEnd(std::chrono::milliseconds timeout);

private:
    enum class Step { Wait, Attempt, Receive, End };
    enum class Failure { Silence, SocketError };
    enum class LoginResult { CutAgain, Stop, Failed };

    void Run();
    Step WaitForRequest();
    Step Attempt();
    Step AttemptFailed(Failure failure);
    void LeaveUnreachableTable();
    // False when the server stayed silent after the identification lines.
    bool GreetingExchange(const PlatformClientData& data);
    // One greeting receive after a readability wait; 0 when nothing came.
    int ReceiveGreeting(char (&buffer)[100]);
    void SendClientId(const PlatformClientData& data);
    void AnswerNewcomer();
    void ReadSessionSettings();
    void ResetAfterGreeting();

    Step ReceiveLoop();
    std::optional<Step> IdlePass();
    Step ReceiveError();
    // Cuts the pending text into lines for the dispatcher; a step when the log-in failed.
    std::optional<Step> CutLines();
    LoginResult LoginStep(std::string_view pending);
    // The pending text as it stands, for the searches of one cutting step.
    std::string PendingText() const;
    void DropPending();
    std::optional<Step> LoginFailureTest();
    Step Leave();
    void End();

    OnlineContext m_context;
    ServerLineDispatcher& m_dispatcher;
    std::thread m_thread;
    CByteBuffer m_pending{4096};  // received text not yet cut into lines
    int m_failures = 0;           // failed attempts and receive errors since the last greeting
    int m_idlePasses = 0;
};

}  // namespace online
