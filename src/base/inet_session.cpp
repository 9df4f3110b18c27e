#include "base/inet_session.h"

#include "platform/file_names.h"
#include "platform/file_replacement.h"
#include "platform/http_get.h"
#include "platform/ticks.h"
#include "platform/timings.h"
#include "platform/window_messages.h"

#include <algorithm>
#include <chrono>
#include <cstring>

std::atomic<int> g_bInetCancel{0};

const char* const kInetUserAgent =
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.4506.2152; .NET CLR 3.5.30729; .NET4.0C; .NET4.0E)";

namespace {

constexpr std::size_t kSchemeLength = 7;  // "http://"
constexpr long kHttpOk = 200;
constexpr long kHttpNotFound = 404;

}  // namespace

CInetSession::CInetSession(platform::MessageTarget* notify, const std::string& url, const std::string& file,
                           std::uint32_t timeoutMs, const std::atomic<int>* stop)
    : m_notify(notify), m_ownerStop(stop) {
    Run(url, file, timeoutMs);
    m_bHasText = m_bComplete && !m_text.empty() ? 1 : 0;
    if (!m_bComplete) m_text.clear();
}

bool CInetSession::StopWanted() const {
    return m_bStop != 0 || g_bInetCancel != 0 || (m_ownerStop && *m_ownerStop != 0);
}

void CInetSession::Notify(bool post) {
    if (!m_notify) return;
    platform::MessageBus& bus = platform::MainBus();
    // A posted report carries a copy: the transfer goes on changing the live block.
    if (post) {
        bus.Post(m_notify, platform::UM_INETSTATUS, 0, 0, m_status);
    } else {
        bus.Send(m_notify, platform::UM_INETSTATUS, 0, 0, m_status);
    }
}

bool CInetSession::AppendBlockText() {
    // The body is text for the program: each block counts up to its first zero byte.
    std::size_t end = m_block.find('\0');
    if (end == std::string::npos) end = m_block.size();
    if (m_text.size() + end > kMaxTextBytes) return false;
    m_text.append(m_block, 0, end);
    return true;
}

bool CInetSession::FlushBlock() {
    if (m_block.empty()) return true;
    if (m_file.is_open()) {
        m_file.write(m_block.data(), static_cast<std::streamsize>(m_block.size()));
        m_file.flush();
        if (!m_file) return false;
    } else if (!AppendBlockText()) {
        return false;
    }
    m_status.received += m_block.size();
    m_block.clear();
    if (m_file.is_open() && m_notify) {
        if (m_status.contentLength != 0) {
            // A server may send more than it announced: the bar stops at full.
            m_status.percent = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(100, m_status.received * 100 / m_status.contentLength));
        }
        std::uint64_t elapsed = 10;
        if (m_bReported) {
            elapsed = m_lastReportTick - m_startTick;
            if (elapsed == 0) elapsed = 10;
        }
        m_status.speed = static_cast<float>(m_status.received) / (static_cast<float>(elapsed) / 1000.0f) / 1024.0f;
        m_status.state = INET_PROGRESS;
        Notify(true);
        m_lastReportTick = platform::TickCount64();
        m_bReported = true;
    }
    return true;
}

void CInetSession::Run(const std::string& url, const std::string& file, std::uint32_t timeoutMs) {
    if (url.size() <= kSchemeLength) return;
    std::string rest = url.substr(kSchemeLength);
    std::size_t slash = rest.find('/');
    if (slash == std::string::npos || slash == 0) return;
    std::string host = rest.substr(0, slash);
    std::string object = rest.substr(slash + 1);

    if (!file.empty()) {
        std::optional<std::filesystem::path> path = platform::ToOsPath(file);
        if (!path) return;
        m_partPath = *path;
        m_partPath += ".part";
        m_file.open(m_partPath, std::ios::binary | std::ios::trunc);
        if (!m_file) return;
    }

    platform::HttpGet get;
    bool notFound = false;
    bool flushFailed = false;  // the file could not be written, or the text grew past its limit
    get.onHeader = [&](long status, long long length) {
        if (status == kHttpNotFound) {
            notFound = true;
            return false;
        }
        if (status == kHttpOk && length > 0) m_status.contentLength = static_cast<std::uint64_t>(length);
        return status == kHttpOk;
    };
    get.onBody = [&](const char* data, std::size_t size) {
        while (size > 0) {
            std::size_t take = std::min(size, kBlockSize - m_block.size());
            m_block.append(data, take);
            data += take;
            size -= take;
            if (m_block.size() == kBlockSize) {
                if (!FlushBlock()) {
                    flushFailed = true;
                    return false;
                }
                platform::PumpMessagesWait(1);
            }
            if (StopWanted()) return false;
        }
        return true;
    };
    get.stopRequested = [this] { return StopWanted(); };
    get.onRequestSent = [this] {
        m_status.state = INET_CONNECTING;
        Notify(false);
    };
    m_startTick = platform::TickCount64();
    std::chrono::milliseconds step{timeoutMs == kInetNoTimeout ? 0 : static_cast<std::int64_t>(timeoutMs)};
    const std::chrono::milliseconds textLimit{platform::programTimings().web.textAnswerLimitMs};
    if (file.empty()) get.totalTimeout = step.count() > 0 ? std::min(step * kTextWaitSteps, textLimit) : textLimit;
    platform::HttpGet::Outcome outcome = get.Run("http://" + host + "/" + object, step, kInetUserAgent);

    if (notFound) {
        m_status.state = INET_NOTFOUND;
        Notify(false);
    }
    bool complete = outcome == platform::HttpGet::Outcome::Complete && get.Status() == kHttpOk && !StopWanted();
    if (complete) complete = FlushBlock() && !flushFailed;
    if (m_file.is_open()) {
        m_file.close();
        std::error_code ignored;
        if (complete) complete = platform::ReplaceByRename(m_partPath, *platform::ToOsPath(file));
        if (!complete) std::filesystem::remove(m_partPath, ignored);
    }
    m_bComplete = complete;
    if (complete && !file.empty()) {
        m_status.state = INET_DONE;
        Notify(false);
    }
}
