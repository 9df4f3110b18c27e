// Helpers shared by the core tests: reading the real game records, text conversion, the real
// engine on its pipes, and a SHA-256 digest.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "platform/child_process.h"
#include "platform/codepage.h"

namespace test_support {

inline std::string DataPath(const std::string& relative) { return DataFolder() + "/" + relative; }

struct RecordedGame {
    std::string event;
    std::vector<std::string> moves;  // move tokens as written (coordinate text or Chinese)
};

// Splits a PGN file into games: tag lines set the event, other lines give move tokens (move
// numbers like "12." are dropped).
inline std::vector<RecordedGame> ReadPgnGames(const std::string& text) {
    std::vector<RecordedGame> games;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("[Event ", 0) == 0) {
            games.push_back({line, {}});
            continue;
        }
        if (line.empty() || line[0] == '[' || games.empty()) continue;
        std::istringstream tokens(line);
        std::string token;
        while (tokens >> token)
            if (token.back() != '.') games.back().moves.push_back(token);
    }
    return games;
}

inline std::vector<RecordedGame> IccsGames() { return ReadPgnGames(ReadBytes(DataPath("pgn/iccs-1125-games.pgn"))); }

inline std::string Big5(const std::string& utf8) {
    return platform::ConvertExact(platform::Encoding::Utf8, platform::Encoding::Big5, utf8).value_or("");
}

inline std::unique_ptr<CChessGame> GameFromFen(const std::string& fen) {
    auto game = std::make_unique<CChessGame>();
    game->Clear();
    if (!SetPosition(fen.c_str(), game.get())) return nullptr;
    return game;
}

// The real engine on its pipes, read line by line with a time limit.
class EngineProcess {
public:
    explicit EngineProcess(const std::string& path) { m_started = m_child.Start({path}); }
    bool Started() const { return m_started; }
    void Send(const std::string& line) { m_child.Write(line + "\n"); }
    // Reads until a line starting with prefix; that line, or nothing on time-out or end of output.
    std::optional<std::string> WaitFor(const std::string& prefix, int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            while (m_next < m_lines.size()) {
                const std::string& line = m_lines[m_next++];
                if (line.rfind(prefix, 0) == 0) return line;
            }
            if (m_child.OutputEnded() || std::chrono::steady_clock::now() > deadline) return std::nullopt;
            m_child.WaitForOutput(std::chrono::milliseconds(100));
            m_child.ReadLines(m_lines);
        }
    }

private:
    platform::ChildProcess m_child;
    bool m_started = false;
    std::vector<std::string> m_lines;
    size_t m_next = 0;
};

inline bool EngineInstalled() { return access(FairyStockfishPath().c_str(), X_OK) == 0; }

// SHA-256 of a byte string, hex-encoded.
inline std::string Sha256Hex(const std::string& data) {
    static const uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string msg = data;
    uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
    msg += static_cast<char>(0x80);
    while (msg.size() % 64 != 56) msg += '\0';
    for (int i = 7; i >= 0; --i) msg += static_cast<char>(bits >> (i * 8));
    auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (size_t chunk = 0; chunk < msg.size(); chunk += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            w[i] = 0;
            for (int j = 0; j < 4; ++j) w[i] = w[i] << 8 | static_cast<unsigned char>(msg[chunk + i * 4 + j]);
        }
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        uint32_t add[8] = {a, b, c, d, e, f, g, hh};
        for (int i = 0; i < 8; ++i) h[i] += add[i];
    }
    char hex[65];
    for (int i = 0; i < 8; ++i) std::snprintf(hex + i * 8, 9, "%08x", h[i]);
    return std::string(hex, 64);
}

}  // namespace test_support
