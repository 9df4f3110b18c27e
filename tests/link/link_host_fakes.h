#pragma once
// The program around the link's poll, for tests: a real main game behind a lock, a recording
// controller that keeps every pending move and posted command, and a scripted board reader.
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/fen.h"
#include "core/notation.h"
#include "link/link_board_reader.h"
#include "link/link_host.h"

inline LinkBoard BoardOfFen(const std::string& fen) {
    LinkBoard board{};
    int pieceSquare[48] = {};
    int side = 0;
    FenToBoard(fen.c_str(), board.data(), pieceSquare, &side);
    return board;
}

inline int Move(const char* iccs) { return IccsToMove(iccs); }

class RecordingHost : public LinkHost {
public:
    struct Pending {
        int move = 0;
        int flag = 0;
        bool operator==(const Pending&) const = default;
    };

    RecordingHost() { SetGame(START_FEN, {}); }

    // The main game: a start position and the moves played from it.
    void SetGame(const std::string& fen, const std::vector<const char*>& moves) {
        std::lock_guard lock(m_mutex);
        m_game = std::make_unique<CChessGame>();
        FenToBoard(fen.c_str(), m_game->m_board, m_game->m_pieceSquare, &m_game->m_nSide);
        m_game->InitFromBoard();
        for (const char* move : moves) Play(IccsToMove(move));
    }
    void PlayMove(int move) {
        std::lock_guard lock(m_mutex);
        Play(move);
    }
    template <class Change>
    void ChangeGame(Change change) {
        std::lock_guard lock(m_mutex);
        change(*m_game);
    }

    MainGameView Game() override {
        std::lock_guard lock(m_mutex);
        return ViewOfGame(*m_game);
    }
    ControllerView Controller() override {
        std::lock_guard lock(m_mutex);
        return controller;
    }
    void SetPendingMove(int move, int flag) override {
        std::lock_guard lock(m_mutex);
        m_pending.push_back({move, flag});
    }
    void PostFrameCommand(unsigned command) override {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(command);
    }

    std::vector<Pending> PendingMoves() const {
        std::lock_guard lock(m_mutex);
        return m_pending;
    }
    std::vector<unsigned> Commands() const {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }
    void ClearRecords() {
        std::lock_guard lock(m_mutex);
        m_pending.clear();
        m_commands.clear();
    }

    ControllerView controller;

private:
    void Play(int move) {
        m_game->MakeMove(static_cast<MOVE>(move));
        m_game->m_nLastPly = m_game->m_nPly;
    }

    mutable std::mutex m_mutex;
    std::unique_ptr<CChessGame> m_game;
    std::vector<Pending> m_pending;
    std::vector<unsigned> m_commands;
};

// A reader that gives what the test shows: a board and a bottom side, counting its readings.
class ScriptedReader {
public:
    void Show(const LinkBoard& board, int side = 1) {
        std::lock_guard lock(m_mutex);
        m_board = board;
        m_side = side;
    }
    void ShowFen(const std::string& fen, int side = 1) { Show(BoardOfFen(fen), side); }
    // Called before each reading: lets a test change the board as input arrives.
    std::function<void()> beforeReading;
    bool notRead = false;

    int Readings() const { return m_readings; }

    LinkBoardReader Reader() {
        return [this](LinkBoard& board, int& side) {
            if (beforeReading) beforeReading();
            std::lock_guard lock(m_mutex);
            ++m_readings;
            if (notRead) return ReadStatus::NotRead;
            board = m_board;
            side = m_side;
            return ReadStatus::Read;
        };
    }

private:
    std::mutex m_mutex;
    LinkBoard m_board{};
    int m_side = 1;
    int m_readings = 0;
};
