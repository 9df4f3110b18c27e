#pragma once
// What the online tests share: a frame that keeps what the session shows it (statuses with the
// status text of that moment, information lines, table-list updates), a throw-away program
// folder, shortened timings, and the session's process-wide state back at its start values.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/program_folder.h"
#include "base/shared_words.h"
#include "common/temp_folder.h"
#include "online/online_context.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/yt_session.h"
#include "platform/messages.h"
#include "platform/window_messages.h"

namespace online_test {

class FrameRecorder : public platform::MessageTarget {
public:
    platform::LResult OnMessage(platform::Message& message) override {
        std::lock_guard guard(m_mutex);
        if (message.id != platform::WM_COMMAND) return 0;
        if (message.wparam == platform::ID_YT_STATUS) {
            if (const auto* line = std::any_cast<std::string>(&message.payload)) {
                m_infoLines.push_back(*line);
            } else {
                m_statuses.push_back(
                    online::g_ytSession.Texts([](const online::SessionTexts& t) { return t.m_szStatus.str(); }));
            }
        } else if (message.wparam == platform::ID_YT_MATCHTABLE) {
            ++m_tableLists;
        } else if (message.wparam == platform::ID_TOGGLE_COUNTDOWN) {
            ++m_countdowns;
        }
        return 0;
    }
    std::vector<std::string> Statuses() const {
        std::lock_guard guard(m_mutex);
        return m_statuses;
    }
    std::vector<std::string> InfoLines() const {
        std::lock_guard guard(m_mutex);
        return m_infoLines;
    }
    int Countdowns() const {
        std::lock_guard guard(m_mutex);
        return m_countdowns;
    }
    int TableLists() const {
        std::lock_guard guard(m_mutex);
        return m_tableLists;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_statuses;
    std::vector<std::string> m_infoLines;
    int m_tableLists = 0;
    int m_countdowns = 0;
};

// Short waits and pauses, so silences and retries take milliseconds.
inline void ShortenTimings() {
    online::OnlineTimings& t = online::onlineTimings();
    t = online::OnlineTimings{};
    t.waitPassMs = 2;
    t.closeSettleMs = 1;
    t.connectTimeoutMs = 5000;
    // A wait for the server's text that ends in a silence costs this much, but the fake server
    // is a thread of this process: on a loaded machine it can answer 150 ms late, and the
    // greeting's exchange then takes its silence for the server's.
    t.readableWaitMs = 1000;
    t.writableWaitMs = 2000;
    t.attemptRetryMs = 5;
    t.receiveErrorPauseMs = 5;
    t.loginFailurePauseMs = 5;
    t.idleFirstPauseMs = 1;
    t.idlePauseMs = 2;
    t.answerPauseMs = 1;
    t.firstLivePauseMs = 1;
    t.moveZeroPauseMs = 1;
    t.gameOverPauseMs = 1;
    t.autoJoinLeavePauseMs = 1;
    t.autoJoinPauseMs = 1;
    t.joinPauseMs = 1;
    t.quitPollMs = 1;
    t.quitWaitMs = 20;
    t.extraTimeStatePauseMs = 1;
    t.extraTimeWaitMs = 2000;
    t.observeLeavePauseMs = 1;
}

// A context with the given frame and clocks and nothing else.
inline online::OnlineContext FrameContext(platform::MessageTarget* frame, CTimeCtrl* clocks = nullptr,
                                          std::function<void(int)> autoJoin = {}) {
    online::OnlineContext context;
    context.frame = frame;
    context.clocks = clocks;
    context.autoJoin = std::move(autoJoin);
    return context;
}

class OnlineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        online::g_ytSession.Reset();
        online::g_ytSocket.Close();
        ShortenTimings();
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::MainBus().Attach(m_frame);
        SetProgramFolder(m_folder.path().string());
    }
    void TearDown() override {
        platform::MainBus().Detach(m_frame);
        online::g_ytSocket.Close();
        online::onlineTimings() = online::OnlineTimings{};
        online::g_ytSession.Reset();
        ResetSharedWords();
        SetProgramFolder("");
    }

    // Puts a room and a table list in place, as the server's lines would.
    static void SetRoom(std::string_view room) {
        online::g_ytSession.Texts([&](online::SessionTexts& t) { t.m_szRoom = room; });
    }

    TempFolder m_folder;
    FrameRecorder m_frame;
};

}  // namespace online_test
