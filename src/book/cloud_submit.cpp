#include "book/cloud_submit.h"

#include "base/inet_session.h"
#include "base/setting_file.h"
#include "core/engine_lines.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/timings.h"

#include <cstdio>
#include <exception>
#include <memory>

const char* const kCloudBookHosts[3] = {"cloud1.qorvel.invalid", "cloud2.qorvel.invalid", "cloud3.qorvel.invalid"};

namespace {

constexpr std::size_t kMinOwnHostLength = 2;

}  // namespace

std::string CloudBoardText(const std::string& fen) {
    std::size_t w = fen.rfind('w');
    if (w != std::string::npos && w >= 1) return fen.substr(0, w + 1);
    std::size_t b = fen.rfind('b');
    if (b != std::string::npos) return fen.substr(0, b + 1);
    return {};
}

std::string UrlEncode(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

CloudSubmitter::Settings ProgramCloudSettings() {
    return {[](const char* section, const char* key, const std::string& fallback) {
        return SettingFile().ReadSettingString(section, key, fallback);
    }};
}

CloudSubmitter::CloudSubmitter(Settings settings) : m_settings(std::move(settings)) {
    m_worker = std::thread([this] { Worker(); });
}

CloudSubmitter::~CloudSubmitter() {
    {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_stop = 1;
    }
    m_changed.notify_all();
    m_worker.join();
}

std::uint32_t CloudSubmitter::StepTimeoutWithoutSetting() {
    return static_cast<std::uint32_t>(platform::programTimings().web.cloudSubmitStepMs);
}

void CloudSubmitter::SetTimeout(int netMoveTimeMs) {
    m_timeoutMs = netMoveTimeMs > 0 ? static_cast<std::uint32_t>(netMoveTimeMs) : StepTimeoutWithoutSetting();
}

std::string CloudSubmitter::Host() {
    std::string own = m_settings.readString ? m_settings.readString("SetUIBook", "NetvynUrl", "") : "";
    return own.size() >= kMinOwnHostLength ? own : std::string();
}

std::vector<std::string> CloudSubmitter::BuildRequests(const CChessGame& game, const std::string& line, int marked) {
    std::vector<std::string> urls;
    const std::string host = Host();
    if (host.empty()) return urls;
    // The game rebuilt from its start up to the current position.
    auto scratch = std::make_unique<CChessGame>();
    scratch->Clear();
    scratch->InitFromBoard();
    SetPosition(game.m_szStartFen[0] ? game.m_szStartFen : START_FEN, scratch.get());
    for (int ply = 1; ply < game.m_nPly && ply < MAX_PLIES; ++ply) {
        scratch->MakeMove(static_cast<MOVE>(game.m_history[ply] & 0xFFFF));
    }
    scratch->m_nLastPly = std::max(game.m_nPly, 1);

    int answer = marked;
    int ponder = 0;
    if (!marked) {
        std::size_t at = line.find("bestmove");
        answer = at == std::string::npos ? 0 : DecodeEngineMove(line, at + 9);
        std::size_t p = line.find("ponder ");
        ponder = p == std::string::npos ? 0 : DecodeEngineMove(line, p + 7);
    }
    auto request = [&](int move) {
        std::string board = CloudBoardText(scratch->GetFen(scratch->m_nPly));
        urls.push_back("http://" + host + "/lumdex.php?action=store&board=" + UrlEncode(board) +
                       "&move=move:" + MoveToIccs(static_cast<MOVE>(move)));
    };
    if (answer && scratch->IsPseudoLegal(static_cast<MOVE>(answer))) {
        request(answer);
        scratch->MakeMove(static_cast<MOVE>(answer));
    }
    if (ponder && scratch->IsPseudoLegal(static_cast<MOVE>(ponder))) request(ponder);
    return urls;
}

int CloudSubmitter::Submit(const CChessGame& game, const std::string& line, int marked, int depth,
                           std::uint32_t timeMs) {
    if (m_paused || !game.m_bookSet.bAutoStudy || timeMs < kMinTimeMs || depth < kMinDepth) return 0;
    std::vector<std::string> urls = BuildRequests(game, line, marked);
    {
        std::lock_guard lock(m_mutex);
        for (std::string& url : urls) m_queue.push_back(std::move(url));
    }
    m_changed.notify_all();
    return static_cast<int>(urls.size());
}

void CloudSubmitter::WaitIdle() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void CloudSubmitter::Worker() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop) return;
        std::string url = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        // The reply is read and dropped; a failure changes nothing, an exception included.
        try {
            CInetSession session(nullptr, url, "", m_timeoutMs, &m_stop);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "cloud submission failed: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "cloud submission failed\n");
        }
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}
