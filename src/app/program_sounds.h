#pragma once
// The sounds of play: event sounds from the program folder's "Sound/" played without waiting
// while the frame's sound option is on, and spoken moves, played to their end on the thread that
// asks, while its spoken-move option is on. The word recordings are read once, at construction.
#include <atomic>
#include <string>
#include <string_view>

#include "base/spoken_move.h"

class CChessGame;

class ProgramSounds {
public:
    explicit ProgramSounds(std::string programFolder);

    // The frame's two options ("Image" "SetMusic", "SetMoveMusic"); both off until set.
    void SetOptions(bool eventSounds, bool spokenMoves);

    // "pick.wav", "skip.wav", ... of the "Sound" folder.
    void PlayEvent(const char* file) const;
    // Reads out the notation (8 bytes of GBK) with the words of the mover's colour.
    void AnnounceMove(std::string_view notation, bool redMover) const;
    // After a move of the running game: the move read out, then the check, capture or move sound
    // by what the move did.
    void PlayMoveSounds(const CChessGame& game, int moverIndex) const;

private:
    std::string m_folder;
    SpokenWords m_redWords;
    SpokenWords m_blackWords;
    std::atomic<bool> m_events{false};
    std::atomic<bool> m_spoken{false};
};
