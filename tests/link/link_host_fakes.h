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
        std::lock_guard lock(mutex_);
        game_ = std::make_unique<CChessGame>();
        FenToBoard(fen.c_str(), game_->m_board, game_->m_pieceSquare, &game_->m_nSide);
        game_->InitFromBoard();
        for (const char* move : moves) Play(IccsToMove(move));
    }
    void PlayMove(int move) {
        std::lock_guard lock(mutex_);
        Play(move);
    }
    template <class Change>
    void ChangeGame(Change change) {
        std::lock_guard lock(mutex_);
        change(*game_);
    }

    MainGameView Game() override {
        std::lock_guard lock(mutex_);
        return ViewOfGame(*game_);
    }
    ControllerView Controller() override {
        std::lock_guard lock(mutex_);
        return controller;
    }
    void SetPendingMove(int move, int flag) override {
        std::lock_guard lock(mutex_);
        pending_.push_back({move, flag});
    }
    void PostFrameCommand(unsigned command) override {
        std::lock_guard lock(mutex_);
        commands_.push_back(command);
    }

    std::vector<Pending> PendingMoves() const {
        std::lock_guard lock(mutex_);
        return pending_;
    }
    std::vector<unsigned> Commands() const {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    void ClearRecords() {
        std::lock_guard lock(mutex_);
        pending_.clear();
        commands_.clear();
    }

    ControllerView controller;

private:
    void Play(int move) {
        game_->MakeMove(static_cast<MOVE>(move));
        game_->m_nLastPly = game_->m_nPly;
    }

    mutable std::mutex mutex_;
    std::unique_ptr<CChessGame> game_;
    std::vector<Pending> pending_;
    std::vector<unsigned> commands_;
};

// A reader that gives what the test shows: a board and a bottom side, counting its readings.
class ScriptedReader {
public:
    void Show(const LinkBoard& board, int side = 1) {
        std::lock_guard lock(mutex_);
        board_ = board;
        side_ = side;
    }
    void ShowFen(const std::string& fen, int side = 1) { Show(BoardOfFen(fen), side); }
    // Called before each reading: lets a test change the board as input arrives.
    std::function<void()> beforeReading;
    bool notRead = false;

    int Readings() const { return readings_; }

    LinkBoardReader Reader() {
        return [this](LinkBoard& board, int& side) {
            if (beforeReading) beforeReading();
            std::lock_guard lock(mutex_);
            ++readings_;
            if (notRead) return ReadStatus::NotRead;
            board = board_;
            side = side_;
            return ReadStatus::Read;
        };
    }

private:
    std::mutex mutex_;
    LinkBoard board_{};
    int side_ = 1;
    int readings_ = 0;
};
