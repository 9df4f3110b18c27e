#pragma once
// A small HTTP server on 127.0.0.1 for the tests of the program's HTTP requests. It answers each
// path by a scripted reply (status, body, pauses) and keeps every request line it received.
// No address outside the loopback interface is ever used.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        int delayBeforeMs = 0;     // pause before the status line
        int chunkSize = 0;         // > 0: the body goes out in pieces of this size ...
        int delayBetweenMs = 0;    // ... with this pause between them
        bool sendLength = true;    // Content-Length header
        bool closeEarly = false;   // send half the body, then close (a broken connection)
        std::string lengthText{};  // when set, sent as the Content-Length value instead of the body's size
    };

    LocalHttpServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_listen < 0) throw std::runtime_error("socket");
        int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind");
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        ::listen(m_listen, 16);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }

    // "127.0.0.1:port"
    std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string url(const std::string& path) const { return "http://" + host() + path; }

    void route(const std::string& path, Reply reply) {
        std::lock_guard lock(m_mutex);
        m_routes[path] = std::move(reply);
    }
    // Request lines ("GET /path?query HTTP/1.1") in order of arrival.
    std::vector<std::string> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Replies whose status line has gone out, so a test can tell a client gave up before the answer.
    int answered() const { return m_answered; }
    // Header lines of the last request.
    std::string lastHeaders() const {
        std::lock_guard lock(m_mutex);
        return m_lastHeaders;
    }

private:
    bool Sleep(int ms) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (m_stop) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static bool SendAll(int fd, const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    void Serve() {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            // One thread per connection: a slow reply does not hold up the next request.
            m_workers.emplace_back([this, fd] {
                Handle(fd);
                ::close(fd);
            });
        }
        for (std::thread& w : m_workers) w.join();
    }
    void Handle(int fd) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos && !m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        std::string line = request.substr(0, request.find("\r\n"));
        Reply reply;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(line);
            m_lastHeaders = request;
            size_t a = line.find(' '), b = line.rfind(' ');
            std::string path = line.substr(a + 1, b - a - 1);
            path = path.substr(0, path.find('?'));  // routes are paths; the query only shows in the request line
            auto it = m_routes.find(path);
            if (it == m_routes.end()) {
                reply.status = 404;
                reply.body = "not here";
            } else {
                reply = it->second;
            }
        }
        if (!Sleep(reply.delayBeforeMs)) return;
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nConnection: close\r\n";
        if (reply.sendLength)
            head +=
                "Content-Length: " + (reply.lengthText.empty() ? std::to_string(reply.body.size()) : reply.lengthText) +
                "\r\n";
        head += "\r\n";
        if (!SendAll(fd, head)) return;
        ++m_answered;
        std::string body = reply.closeEarly ? reply.body.substr(0, reply.body.size() / 2) : reply.body;
        size_t chunk = reply.chunkSize > 0 ? static_cast<size_t>(reply.chunkSize) : body.size();
        for (size_t at = 0; at < body.size(); at += chunk) {
            if (at > 0 && !Sleep(reply.delayBetweenMs)) return;
            if (!SendAll(fd, body.substr(at, chunk))) return;
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::thread m_thread;
    std::vector<std::thread> m_workers;
    mutable std::mutex m_mutex;
    std::map<std::string, Reply> m_routes;
    std::vector<std::string> m_requests;
    std::string m_lastHeaders;
};
