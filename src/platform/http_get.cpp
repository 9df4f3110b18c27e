#include "platform/http_get.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace platform {

namespace {

// curl_global_init is not thread-safe and must run once before any handle exists.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

constexpr int kPollSliceMs = 10;  // how often a wait looks at the stop request and the time-out

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// False only for a Content-Length header whose value is not a byte count that fits in 63 bits;
// every other header line passes.
bool ReadableContentLength(std::string_view line) {
    constexpr std::string_view kName = "content-length:";
    if (line.size() < kName.size()) return true;
    for (std::size_t i = 0; i < kName.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return true;
    std::string_view value = line.substr(kName.size());
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
    std::int64_t length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    return !value.empty() && error == std::errc() && end == value.data() + value.size() && length >= 0;
}

}  // namespace

HttpGet::HttpGet() {
    InitCurlOnce();
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
}

HttpGet::~HttpGet() {
    if (m_multi && m_easy) curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(m_easy));
    if (m_easy) curl_easy_cleanup(static_cast<CURL*>(m_easy));
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void HttpGet::Touch() { m_lastActivity = std::chrono::steady_clock::now(); }

void HttpGet::ReportSent() {
    if (m_sentReported) return;
    m_sentReported = true;
    if (onRequestSent) onRequestSent();
}

std::size_t HttpGet::HeaderCallback(char* data, std::size_t size, std::size_t count, void* self) {
    auto* get = static_cast<HttpGet*>(self);
    std::size_t n = size * count;
    get->Touch();
    get->ReportSent();  // an answer comes only to a request that went out
    // The blank line ends the header block; an interim "100 Continue" block has its own.
    bool blank = (n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n');
    if (!blank) {
        if (!get->m_headerSeen && !ReadableContentLength(std::string_view(data, n))) get->m_malformedLength = true;
        return n;
    }
    if (get->m_headerSeen) return n;
    // libcurl takes a length it cannot read for "unknown" and ends the body at the close: a cut
    // body would pass for a whole one.
    if (get->m_malformedLength) return 0;
    CURL* easy = static_cast<CURL*>(get->m_easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) return n;
    get->m_headerSeen = true;
    get->m_status = status;
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (get->onHeader && !get->onHeader(status, static_cast<long long>(length))) {
        get->m_stoppedByCallback = true;
        return 0;
    }
    return n;
}

std::size_t HttpGet::BodyCallback(char* data, std::size_t size, std::size_t count, void* self) {
    auto* get = static_cast<HttpGet*>(self);
    std::size_t n = size * count;
    get->Touch();
    if (get->onBody && !get->onBody(data, n)) {
        get->m_stoppedByCallback = true;
        return 0;
    }
    return n;
}

HttpGet::Outcome HttpGet::Run(const std::string& url, std::chrono::milliseconds stepTimeout,
                              const std::string& userAgent) {
    CURL* easy = static_cast<CURL*>(m_easy);
    CURLM* multi = static_cast<CURLM*>(m_multi);
    if (!easy || !multi) return Outcome::Failed;
    m_status = 0;
    m_headerSeen = false;
    m_malformedLength = false;
    m_stoppedByCallback = false;

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only plain HTTP is asked for; a redirect elsewhere is not followed.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // The program always wants the server's current answer, never a cached one.
    static const char* const kNoCache[] = {"Cache-Control: no-cache", "Pragma: no-cache"};
    struct curl_slist* headers = nullptr;
    for (const char* h : kNoCache) headers = curl_slist_append(headers, h);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (!userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpGet::HeaderCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpGet::BodyCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

    Outcome outcome = Outcome::Failed;
    bool finished = false;
    m_sentReported = false;
    Touch();
    const std::chrono::steady_clock::time_point started = m_lastActivity;
    curl_multi_add_handle(multi, easy);
    while (!finished) {
        int running = 0;
        curl_multi_perform(multi, &running);
        curl_off_t pretransfer = 0;
        curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        if (pretransfer > 0) ReportSent();
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            finished = true;
            CURLcode code = msg->data.result;
            if (code == CURLE_OK) {
                outcome = Outcome::Complete;
            } else if (m_stoppedByCallback) {
                outcome = Outcome::Stopped;
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                outcome = Outcome::TimedOut;
            } else {
                outcome = Outcome::Failed;
            }
        }
        if (finished) break;
        if (stopRequested && stopRequested()) {
            outcome = Outcome::Stopped;
            break;
        }
        const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        if ((stepTimeout.count() > 0 && now - m_lastActivity > stepTimeout) ||
            (totalTimeout.count() > 0 && now - started > totalTimeout)) {
            outcome = Outcome::TimedOut;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kPollSliceMs, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return outcome;
}

}  // namespace platform
