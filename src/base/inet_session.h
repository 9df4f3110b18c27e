#pragma once
// CInetSession: one HTTP GET, run to its end inside the constructor. The body is kept as text
// (at most kMaxTextBytes), or written to a file while progress is reported to a window. Used by the update check and
// its downloads, the cloud book pane and the cloud book submissions.
//
// Every session keeps its own handles and counters, so sessions on different threads never
// share state. A status other than 200, a broken connection or a time-out is a failure: the
// text is dropped (GetResult gives nullptr), no INET_DONE is reported, and a file being
// downloaded is not left behind half written.
#include "platform/messages.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

enum InetState : std::uint32_t {
    INET_CONNECTING = 1,  // request sent
    INET_PROGRESS = 2,    // a block arrived
    INET_DONE = 3,        // body complete
    INET_NOTFOUND = 4,    // HTTP 404
};

// Cancels every running transfer (the update dialog's cancel button).
extern std::atomic<int> g_bInetCancel;

// The time-out value that waits without limit.
constexpr std::uint32_t kInetNoTimeout = 0xFFFFFFFFu;

class CInetSession {
public:
    struct Status {
        std::uint64_t received = 0;       // bytes received so far
        std::uint64_t contentLength = 0;  // from the response header, 0 when unknown
        float speed = 0;                  // KB/s
        std::uint32_t percent = 0;
        std::uint32_t state = 0;  // InetState
    };

    // The size of one read block: the body is handled (written, appended, reported) per block.
    static constexpr std::size_t kBlockSize = 65534;
    // The most a text answer may hold. The program's answers (a version, a cloud book's moves)
    // are a few KB; a larger one is no answer, and it must not fill the memory.
    static constexpr std::size_t kMaxTextBytes = 4u << 20;

    // A text answer's whole request is given this many times its step limit (connecting, the
    // response and the body), at most the timings' textAnswerLimitMs, and that when its steps have
    // none: a host that trickles its answer a byte at a time must not hold the asker. A download
    // to a file has only its step limits (it is large, reports its progress and can be cancelled).
    static constexpr std::uint32_t kTextWaitSteps = 3;

    // notify: window that receives UM_INETSTATUS (or null). url: "http://host/object".
    // file: where the body is written, and then not kept as text (empty: keep it as text). timeoutMs: the limit of each
    // step (connect, response, each block); kInetNoTimeout or 0 waits without limit.
    // stop: an owner's flag that ends the transfer when set, for owners that cannot reach
    // m_bStop while the constructor runs (or null).
    CInetSession(platform::MessageTarget* notify, const std::string& url, const std::string& file,
                 std::uint32_t timeoutMs, const std::atomic<int>* stop = nullptr);
    CInetSession(const CInetSession&) = delete;
    CInetSession& operator=(const CInetSession&) = delete;
    virtual ~CInetSession() = default;

    // The received text, or nullptr when the request failed or nothing was received.
    const char* GetResult() const { return m_bHasText ? m_text.c_str() : nullptr; }
    // True when the whole body of a 200 answer arrived.
    bool Succeeded() const { return m_bComplete; }

    Status m_status;
    // Stop request for this transfer, set by its owner from another thread.
    std::atomic<int> m_bStop{0};
    int m_bHasText = 0;

private:
    void Run(const std::string& url, const std::string& file, std::uint32_t timeoutMs);
    void Notify(bool post);
    // False, appending nothing, when the text would grow past kMaxTextBytes.
    bool AppendBlockText();
    bool FlushBlock();
    bool StopWanted() const;

    platform::MessageTarget* m_notify;
    const std::atomic<int>* m_ownerStop;
    std::string m_block;  // the block being filled
    std::string m_text;   // a text answer, each block up to its first zero byte
    std::ofstream m_file;
    std::filesystem::path m_partPath;  // the download is written here and renamed when complete
    bool m_bComplete = false;
    std::uint64_t m_startTick = 0;
    std::uint64_t m_lastReportTick = 0;
    bool m_bReported = false;
};

// The user agent every request of the program sends.
extern const char* const kInetUserAgent;
