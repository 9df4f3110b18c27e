#pragma once
// The move handler's neighbours in the program: the book lists, and the online platform, to
// which the engine's moves of a platform game go once at once and then by the automatic sender.
#include "book/doc_books.h"
#include "online/auto_move_sender.h"

class CChessGame;

class OnlinePlayNeighbours : public play::BookListNeighbours {
public:
    OnlinePlayNeighbours(std::span<CBookSlot> books, const CChessGame& game)
        : BookListNeighbours(books), m_game(game) {}

    bool SendPlatformLine(const std::string& line) override;
    std::string PlatformMoveSuffix() override;
    // Runs on the control thread right after the move was played, so the game's ply is the move's.
    void RestartAutoSend(int move) override;
    void StopAutoSend() { m_sender.Stop(); }

private:
    const CChessGame& m_game;
    online::AutoMoveSender m_sender;
};
