#pragma once
// One HTTP GET on libcurl. The handles are owned here and released by the destructor; the
// caller sees the response through callbacks and one outcome, never a curl error code.
//
// The time-out applies to each step on its own (connecting, waiting for the response header,
// waiting for the next bytes of the body): a slow but steady download never times out, a server
// that stops answering does. A request may also get a limit for the whole transfer, so that a
// host trickling one byte at a time cannot hold its caller for ever.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

class HttpGet {
public:
    enum class Outcome {
        Complete,  // the whole body arrived (whatever the status code was)
        Stopped,   // a callback asked to stop
        TimedOut,  // a step took longer than the time-out
        Failed,    // no connection, a malformed URL, an unreadable Content-Length, or the connection
                   // broke mid-body
    };

    // Called once, when the connection stands and the request goes out.
    std::function<void()> onRequestSent;
    // Called once, when the response header is complete. Content length -1 when unknown.
    // Returning false ends the transfer with Outcome::Stopped.
    std::function<bool(long status, long long contentLength)> onHeader;
    // Called for every piece of the body as it arrives. Returning false stops.
    std::function<bool(const char* data, std::size_t size)> onBody;
    // Polled while waiting; returning true stops the transfer (a cancel from another thread).
    std::function<bool()> stopRequested;
    // The longest the whole transfer may take, from the call of Run; zero or below: no such limit.
    // Past it the transfer ends with Outcome::TimedOut.
    std::chrono::milliseconds totalTimeout{0};

    HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;
    ~HttpGet();

    // Runs the request to its end. A time-out of zero or below waits without limit.
    Outcome Run(const std::string& url, std::chrono::milliseconds stepTimeout, const std::string& userAgent = {});

    // The status code of the response (0 before a header arrived).
    long Status() const { return m_status; }

private:
    static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t BodyCallback(char* data, std::size_t size, std::size_t count, void* self);
    void Touch();
    void ReportSent();

    void* m_easy = nullptr;   // CURL*
    void* m_multi = nullptr;  // CURLM*
    long m_status = 0;
    bool m_headerSeen = false;
    bool m_malformedLength = false;  // a Content-Length header whose value is no byte count
    bool m_stoppedByCallback = false;
    bool m_sentReported = false;
    std::chrono::steady_clock::time_point m_lastActivity;
};

}  // namespace platform
