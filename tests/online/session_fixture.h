#pragma once
// A running session thread against the fake platform server: the client data and settings in the
// program folder point it at the server; the test thread plays the interface thread, handling
// what the session sends the frame while the server plays its transcript.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/pump_messages.h"
#include "fake_platform_server.h"
#include "online/server_dispatcher.h"
#include "online/server_texts.h"
#include "online/session_thread.h"
#include "online_fixture.h"

namespace online_test {

using Step = FakePlatformServer::Step;
using S = FakePlatformServer;

inline const online::ScrambleKey kKey = {'K', 'e', 'y', '7'};

class SessionFixture : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        WriteBytes(m_folder / "ytclient.dat", TestClientDataText());
        WriteSettings(1);
    }
    void TearDown() override {
        StopSession();
        OnlineFixture::TearDown();
    }

    void WriteSettings(int guest, const std::string& more = "") {
        WriteBytes(m_folder / "setting.ini",
                   "[YTConn]\r\nSrvId=0\r\nYTServer=127.0.0.1\r\nYTPort=" + std::to_string(m_server.Port()) +
                       "\r\nGuest=" + std::to_string(guest) + "\r\n" + more);
    }

    // Starts the thread and asks it to connect, as the log-in command does.
    void StartSession() {
        m_dispatcher = std::make_unique<online::ServerLineDispatcher>(m_context);
        m_thread = std::make_unique<online::OnlineSessionThread>(m_context, *m_dispatcher);
        m_thread->Start();
        online::g_ytSession.m_nConnectRequest = 24;
    }

    // Plays the transcript while handling the frame's messages; the first failed step, or "".
    std::string Play(std::vector<Step> steps) {
        m_server.Play(std::move(steps));
        PumpUntil([&] { return m_server.Finished(); });
        return m_server.Finish();
    }

    // Also delivers what the last step posted after the condition came true.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const bool met = PumpMessagesUntil(done, timeout);
        platform::MainBus().DispatchPending();
        return met;
    }

    // Ends the thread as the program's stop routine does: quit flag, then the socket closed.
    bool StopSession() {
        if (!m_thread) return true;
        g_bQuit = 1;
        online::g_ytSocket.Close();
        const bool ended = PumpUntil([&] { return m_thread->WaitForEnd(std::chrono::milliseconds(1)); });
        m_thread.reset();
        return ended;
    }

    static std::vector<Step> Concat(std::initializer_list<std::vector<Step>> parts) {
        std::vector<Step> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // A guest log-in up to the client's version line; the server's first line is `welcome`.
    static std::vector<Step> GuestLogin(const std::string& welcome = "Welcome\r\n") {
        return {S::AcceptClient(),     S::SendGreeting(60, kKey, true),
                S::ExpectId(),         S::SendText(online::kNewcomerQuestion),
                S::Expect("iamguest"), S::SendText(welcome + "%"),
                S::Expect("myver 193")};
    }

    FakePlatformServer m_server;
    online::OnlineContext m_context = FrameContext(&m_frame);
    std::unique_ptr<online::ServerLineDispatcher> m_dispatcher;
    std::unique_ptr<online::OnlineSessionThread> m_thread;
};

}  // namespace online_test
