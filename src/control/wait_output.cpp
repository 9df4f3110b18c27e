// The engine output interpreter: "info" lines into the status block, the current line and the
// analysis records.
#include "control/engine_wait.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "core/ascii_case.h"
#include "core/engine_lines.h"
#include "core/notation.h"
#include "engine/engine_output.h"
#include "engine/option_command.h"
#include "platform/window_messages.h"

#include <cstdio>
#include <cstring>

namespace control {

namespace {

constexpr int kMaxVariationEntries = ENGINE_LINE::kMaxMoves - 1;  // room for the closing 0
constexpr int kDeepLineDepth = 50;
constexpr std::uint32_t kFastLineMs = 1000;

// The number written right after pos, as "%d" reads it; false leaves the target unchanged.
bool ReadNumber(const std::string& line, std::size_t pos, int* value) {
    if (pos > line.size()) return false;
    return std::sscanf(line.c_str() + pos, "%d", value) == 1;
}

template <typename T>
bool ReadAfter(const std::string& line, const char* keyword, T* value) {
    std::size_t at = line.find(keyword);
    if (at == std::string::npos) return false;
    int number = 0;
    if (!ReadNumber(line, at + std::strlen(keyword), &number)) return false;
    *value = static_cast<T>(number);
    return true;
}

// A newer status block takes the place of one the frame has not shown yet, with the news of both:
// its fields hold the latest values. A reset (a new wait's engine name) is shown before what
// follows it.
bool FoldStatus(platform::Message& waiting, platform::Message& newer) {
    const auto* before = std::any_cast<ENGINE_STATUS>(&waiting.payload);
    auto* after = std::any_cast<ENGINE_STATUS>(&newer.payload);
    if (before == nullptr || after == nullptr || (before->flags & SF_RESET)) return false;
    after->flags |= before->flags;
    return true;
}

}  // namespace

// The copies below go to the windows with every pass and line, faster than a busy window may
// take them: each replaces its own kind's copy still waiting, so they never pile up.
void EngineWait::PostStatus() {
    platform::MainBus().PostLatest(m_services.mainFrame, platform::UM_ENGINESTATUS, 0, 0, g_engineStatus, FoldStatus);
    // The copy carries the news; what is new from here on starts afresh.
    g_engineStatus.flags = 0;
}

void EngineWait::PostInfoUpdate() {
    if (m_services.analysisPane) {
        EngineInfoUpdate update{g_engineBestLine, g_engineInfo.Records()};
        platform::MainBus().PostLatest(m_services.analysisPane, platform::UM_ENGINEINFO_UPDATE, 0, g_engineInfo.Count(),
                                       std::move(update));
    }
    g_bEngineInfoDirty = false;
}

// Posted with its copy of the line: the arrows follow the search, which never waits for them.
void EngineWait::PostBestLine() {
    if (!g_bDrawArrow) return;
    platform::MainBus().PostLatest(m_services.mainFrame, platform::UM_ENGINEBESTLINE, 0, m_bestLineCount++,
                                   g_engineBestLine);
}

void EngineWait::InterpretLine(const std::string& line) {
    g_nBestMoveSide = m_game.m_nSide;
    int protocol = Protocol();
    if (!SpeaksUciFamily(protocol)) {
        // Lines of the third protocol are read and dropped here.
        Pump(0);
        return;
    }
    if (StartsWithNoCase(line, "info ")) {
        if (!InterpretInfo(line)) return;
    }
    if (line.find("bestmove") != std::string::npos) {
        HandleAnswer(line);
        return;
    }
    Pump(0);
}

bool EngineWait::InterpretInfo(const std::string& line) {
    ENGINE_STATUS& status = g_engineStatus;
    const int state = g_nCtrlState;
    const bool redToMove = m_game.m_nSide == SIDE_RED;

    if (std::size_t at = line.find("currmove "); at != std::string::npos) {
        if (int move = DecodeEngineMove(line, at + 9)) {
            status.flags |= SF_CURMOVE;
            status.moveText = MoveToChinese(static_cast<MOVE>(move), m_game.m_board);
        }
    }
    if (ReadAfter(line, "time ", &status.time)) {
        status.flags |= SF_TIME;
        m_fieldsSeen |= LF_TIME;
    }
    if (ReadAfter(line, "nodes ", &status.nodes)) status.flags |= SF_NODES;
    if (ReadAfter(line, "nps ", &status.nps)) status.flags |= SF_NPS;
    if (line.find("depth ") != std::string::npos) {
        // The first "depth " may be the one inside "seldepth ": engines that put seldepth
        // first get their selective depth shown, as this program always did.
        m_fieldsSeen |= LF_DEPTH;
        ReadAfter(line, "depth ", &m_depth);
        if (m_depth < 1) return false;
        status.flags |= SF_DEPTH;
        status.depth = m_depth;
    }
    if (ReadAfter(line, "tbhits ", &status.count)) {
        status.flags |= SF_CURMOVECOUNT;
        m_fieldsSeen |= LF_TBHITS;
    }
    if (std::size_t at = line.find("score "); at != std::string::npos) {
        m_fieldsSeen |= LF_SCORE;
        bool ponderState = state == kStatePondering;
        int score = 0;
        bool known = false;
        int n = 0;
        if (line.find("mate ", at) != std::string::npos) {
            if (ReadNumber(line, at + 11, &n)) {
                score = (redToMove != ponderState) ? kMateScore : -kMateScore;
                if (n < 0) score = -score;
                known = true;
            }
        } else if (ReadNumber(line, line.find("cp ", at) != std::string::npos ? at + 9 : at + 6, &n)) {
            score = n;
            if (m_game.m_bOnlyMarked) score = -score;
            if ((!redToMove && !ponderState) || (redToMove && ponderState)) score = -score;
            known = true;
        }
        if (known) {
            status.score = score;
            status.flags |= SF_SCORE;
            g_nEngineScore = score;
        }
        m_bound = line.find("lowerbound") != std::string::npos   ? 1
                  : line.find("upperbound") != std::string::npos ? 2
                                                                 : 0;
    }

    std::size_t pv = line.find("pv ");
    if (std::size_t multi = line.find("multipv "); multi != std::string::npos) pv = line.find("pv ", multi + 8);
    if (pv != std::string::npos) RecordVariation(line, pv + 3);
    return true;
}

void EngineWait::RecordVariation(const std::string& line, std::size_t pvStart) {
    ENGINE_STATUS& status = g_engineStatus;
    ENGINE_LINE& best = g_engineBestLine;
    const int state = g_nCtrlState;

    int first = DecodeEngineMove(line, pvStart);
    if (first) status.moveText = MoveToChinese(static_cast<MOVE>(first), m_game.m_board);
    status.flags = SF_CURMOVE | SF_TIME | SF_NPS | ((m_fieldsSeen & LF_TBHITS) ? SF_CURMOVECOUNT : 0);
    if (!m_services.analysisPane) {
        m_fieldsSeen = 0;
        return;
    }
    m_fieldsSeen |= LF_TIME | LF_PV;
    const std::uint32_t lineTime = status.time;
    const int textMoves = static_cast<int>((line.size() - pvStart + 1) / 5);
    std::memset(best.moves, 0, sizeof best.moves);

    int count = 0;
    auto putInFront = [&](int move) {
        if (count == 0 && move != 0 && m_game.IsPseudoLegal(static_cast<MOVE>(move))) {
            best.moves[count++] = move;
            m_fieldsSeen |= LF_PREFIX;
        }
    };
    if (state == kStatePondering) putInFront(m_ctrl.m_nPonderMove);
    if (state == kStateWaitOpponent) putInFront(*m_marked);
    if (m_game.m_bOnlyMarked) putInFront(*m_marked);
    if (state == kStatePonderHit) {
        int pm = m_ctrl.m_nPonderMove;
        int from = pm >> 8 & 0xFF, to = pm & 0xFF;
        if (pm != 0 && best.board[from] != 0) {
            best.board[to] = best.board[from];
            best.board[from] = 0;
        }
    }
    // The variation's moves in order; a word that is no coordinate text ends the variation.
    for (int i = 0; i < textMoves && count < kMaxVariationEntries; ++i) {
        int move = DecodeEngineMove(line, pvStart + static_cast<std::size_t>(i) * 5);
        if (!move) break;
        best.moves[count++] = move;
    }
    best.moves[count] = 0;

    if (count > 0) {
        status.flags |= SF_DEPTH | SF_SCORE;
        best.depth = m_depth;
        best.time = lineTime;
        best.flags = m_fieldsSeen;
        best.score = g_nEngineScore;
        best.bound = m_bound;
        best.count = count;

        ENGINE_INFO record;
        std::snprintf(record.depthText, sizeof record.depthText, "%d", m_depth);
        record.time = static_cast<float>(lineTime / 1000.0);
        record.score = g_nEngineScore;
        record.kind = state;
        record.bound = m_bound;
        record.line = NotationOfLine();
        g_engineInfo.Add(std::move(record));
        g_bEngineInfoDirty = true;
        // Mate searches flood deep lines in no time: let the windows breathe.
        if (m_depth >= kDeepLineDepth && lineTime < kFastLineMs) Breathe();
    }
    PostBestLine();
    m_fieldsSeen = 0;
}

std::string EngineWait::NotationOfLine() const {
    const ENGINE_LINE& best = g_engineBestLine;
    int scratch[256];
    std::memcpy(scratch, best.board, sizeof scratch);
    auto entry = [&](int i) { return i >= 0 && i < best.count ? best.moves[i] : 0; };
    auto from = [](int m) { return m >> 8 & 0xFF; };
    auto to = [](int m) { return m & 0xFF; };

    std::string text;
    int s = m_game.IsPseudoLegal(static_cast<MOVE>(best.moves[0])) ? 0 : 1;
    int i = s;
    int m = entry(s);
    while (m != 0 && i <= best.count) {
        // Two moves of one colour in a row: the second is skipped.
        if (i > s && (scratch[from(entry(i))] >> 5) == (scratch[to(entry(i - 1))] >> 5)) {
            ++i;
            continue;
        }
        if (scratch[from(m)] == 0) {
            m = entry(++i);
            continue;
        }
        text += MoveToChinese(static_cast<MOVE>(m), scratch);
        text += ' ';
        scratch[to(m)] = scratch[from(m)];
        scratch[from(m)] = 0;
        m = entry(++i);
    }
    return text;
}

}  // namespace control
