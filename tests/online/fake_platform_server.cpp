#include "fake_platform_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace online_test {
namespace {

bool Changeable(int c) { return c >= 32 && c != '/' && c != '\\'; }

int Signed(unsigned char byte) { return static_cast<signed char>(byte); }

}  // namespace

online::SubstitutionTable TestTable() {
    // Row 0: the 89 characters from '!' on; row k: the same alphabet turned by 7 k places.
    online::SubstitutionTable table;
    for (int row = 0; row < 10; ++row) {
        for (int i = 0; i < 89; ++i) table.rows[row][i] = static_cast<char>('!' + (i + 7 * row) % 89);
    }
    return table;
}

std::string TestClientDataText() {
    std::string text = std::string(kTestClientId) + "\n127.0.0.1\r\n127.0.0.1\n";
    const online::SubstitutionTable table = TestTable();
    for (const auto& row : table.rows) text += std::string(row.data(), 89) + "\n";
    return text;
}

std::string Descramble(std::string_view wire, const online::ScrambleKey& key, const online::SubstitutionTable& table) {
    // The scrambled key as the client makes it, then each byte undone: a byte was changed
    // exactly when both it and its XOR with the key byte are changeable characters.
    int sum = 0;
    for (unsigned char k : key) sum += Signed(k);
    int row = (sum % 10 + 10) % 10;
    if (row == 0) row = 1;
    online::ScrambleKey scrambled = key;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 90; ++j) {
            if (static_cast<unsigned char>(table.rows[0][j]) == key[i]) {
                scrambled[i] = static_cast<unsigned char>(table.rows[row][j]);
                break;
            }
        }
    }
    std::string clear;
    for (std::size_t i = 0; i < wire.size(); ++i) {
        const int y = Signed(static_cast<unsigned char>(wire[i]));
        const int x = y ^ Signed(scrambled[i % 4]);
        clear.push_back(static_cast<char>(Changeable(y) && Changeable(x) ? x : y));
    }
    return clear;
}

FakePlatformServer::FakePlatformServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) throw std::runtime_error("socket");
    int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind");
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    ::listen(m_listen, 4);
}

FakePlatformServer::~FakePlatformServer() {
    if (m_thread.joinable()) m_thread.join();
    DropConnection(false);
    ::close(m_listen);
}

void FakePlatformServer::Play(std::vector<Step> steps) {
    if (m_thread.joinable()) m_thread.join();
    {
        std::lock_guard guard(m_mutex);
        m_finished = false;
        m_failure.clear();
    }
    m_thread = std::thread([this, steps = std::move(steps)] { RunSteps(steps); });
}

std::string FakePlatformServer::Finish(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (!m_done.wait_for(lock, timeout, [this] { return m_finished; })) return "the transcript did not finish in time";
    lock.unlock();
    if (m_thread.joinable()) m_thread.join();
    return m_failure;
}

bool FakePlatformServer::Finished() const {
    std::lock_guard guard(m_mutex);
    return m_finished;
}

std::vector<std::string> FakePlatformServer::Received() const {
    std::lock_guard guard(m_mutex);
    return m_received;
}

std::vector<std::string> FakePlatformServer::ReceivedWire() const {
    std::lock_guard guard(m_mutex);
    return m_wire;
}

int FakePlatformServer::Connections() const {
    std::lock_guard guard(m_mutex);
    return m_connections;
}

FakePlatformServer::Step FakePlatformServer::SendGreeting(int length, online::ScrambleKey key, bool askEnglish) {
    std::string text;
    if (length >= 14) {
        text = "  ";
        text.append(key.begin(), key.end());
        text += "client? :";
        if (askEnglish) text += " Is your client in english?";
    }
    text.resize(static_cast<std::size_t>(length), '.');
    Step step = Make(Step::Greeting, text, length);
    step.key = key;
    return step;
}

void FakePlatformServer::RunSteps(std::vector<Step> steps) {
    std::string failure;
    for (std::size_t i = 0; i < steps.size() && failure.empty(); ++i) {
        failure = Do(steps[i]);
        if (!failure.empty()) failure = "step " + std::to_string(i) + ": " + failure;
    }
    std::lock_guard guard(m_mutex);
    m_failure = failure;
    m_finished = true;
    m_done.notify_all();
}

std::string FakePlatformServer::Do(const Step& step) {
    switch (step.kind) {
        case Step::Accept: {
            pollfd entry{m_listen, POLLIN, 0};
            if (::poll(&entry, 1, 20000) <= 0) return "no connection came";
            DropConnection(false);
            m_connection = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (m_connection < 0) return "accept failed";
            int on = 1;
            ::setsockopt(m_connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            m_buffered.clear();
            std::lock_guard guard(m_mutex);
            ++m_connections;
            return {};
        }
        case Step::Send:
            SendAll(step.text);
            return {};
        case Step::SendSplit: {
            const std::size_t piece =
                std::max<std::size_t>(1, step.text.size() / static_cast<std::size_t>(step.number));
            for (std::size_t at = 0; at < step.text.size(); at += piece) {
                SendAll(std::string_view(step.text).substr(at, piece));
                std::this_thread::sleep_for(5ms);
            }
            return {};
        }
        case Step::Greeting:
            m_key = step.key;
            SendAll(step.text);
            return {};
        case Step::ExpectLine:
        case Step::ExpectClientId: {
            const std::string wire = ReadLine(20s);
            if (wire.empty()) return "no line came (expected \"" + step.text + "\")";
            const std::string body = wire.substr(0, wire.size() - 2);
            const bool id = step.kind == Step::ExpectClientId;
            const std::string clear = id ? body : Descramble(body, m_key, TestTable());
            {
                std::lock_guard guard(m_mutex);
                m_received.push_back(id ? "<" + clear + ">" : clear);
                m_wire.push_back(wire);
            }
            if (id && clear != kTestClientId) return "expected the identification line, got \"" + clear + "\"";
            if (!id && clear != step.text) return "expected \"" + step.text + "\", got \"" + clear + "\"";
            return {};
        }
        case Step::ExpectNothing: {
            const std::string wire = ReadLine(step.time);
            if (!wire.empty()) return "expected silence, got \"" + Descramble(wire, m_key, TestTable()) + "\"";
            return {};
        }
        case Step::ExpectClose: {
            for (;;) {
                pollfd entry{m_connection, POLLIN, 0};
                if (::poll(&entry, 1, 20000) <= 0) return "the client did not close";
                char byte[256];
                const auto n = ::recv(m_connection, byte, sizeof byte, 0);
                if (n <= 0) return {};
            }
        }
        case Step::Close:
            DropConnection(false);
            return {};
        case Step::Reset:
            DropConnection(true);
            return {};
        case Step::Until: {
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (!step.condition()) {
                if (std::chrono::steady_clock::now() >= deadline) return "the client never reached the awaited state";
                std::this_thread::sleep_for(1ms);
            }
            return {};
        }
        case Step::Call:
            step.condition();
            return {};
        case Step::Answer:
            for (;;) {
                const std::string wire = ReadLine(20s);
                if (wire.empty()) return "no line came to answer";
                const std::string clear = Descramble(wire.substr(0, wire.size() - 2), m_key, TestTable());
                {
                    std::lock_guard guard(m_mutex);
                    m_received.push_back(clear);
                    m_wire.push_back(wire);
                }
                std::string reply;
                const bool over = step.answer(clear, reply);
                if (!reply.empty()) SendAll(reply);
                if (over) return {};
            }
    }
    return "unknown step";
}

std::string FakePlatformServer::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto end = m_buffered.find("\r\n");
        if (end != std::string::npos) {
            std::string line = m_buffered.substr(0, end + 2);
            m_buffered.erase(0, end + 2);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_connection < 0) return {};
        pollfd entry{m_connection, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return {};
        char chunk[512];
        const auto n = ::recv(m_connection, chunk, sizeof chunk, 0);
        if (n <= 0) return {};
        m_buffered.append(chunk, static_cast<std::size_t>(n));
    }
}

void FakePlatformServer::SendAll(std::string_view bytes) {
    while (!bytes.empty() && m_connection >= 0) {
        const auto n = ::send(m_connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void FakePlatformServer::DropConnection(bool reset) {
    if (m_connection < 0) return;
    if (reset) {
        linger hard{1, 0};
        ::setsockopt(m_connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    ::close(m_connection);
    m_connection = -1;
}

}  // namespace online_test
