#include "app/program_sounds.h"

#include "core/chess_game.h"
#include "platform/sound_output.h"

ProgramSounds::ProgramSounds(std::string programFolder)
    : m_folder(std::move(programFolder)),
      m_redWords(LoadSpokenWords(m_folder, true)),
      m_blackWords(LoadSpokenWords(m_folder, false)) {}

void ProgramSounds::SetOptions(bool eventSounds, bool spokenMoves) {
    m_events = eventSounds;
    m_spoken = spokenMoves;
}

void ProgramSounds::PlayEvent(const char* file) const {
    if (m_events) platform::PlaySoundFile(m_folder + "Sound/" + file);
}

void ProgramSounds::AnnounceMove(std::string_view notation, bool redMover) const {
    if (!m_spoken) return;
    if (auto wave = SpokenMoveWave(notation, redMover, redMover ? m_redWords : m_blackWords))
        platform::PlaySoundAndWait(std::move(*wave));
}

void ProgramSounds::PlayMoveSounds(const CChessGame& game, int moverIndex) const {
    const int ply = game.m_nPly - 1;
    if (ply < 1) return;
    AnnounceMove(std::string_view(game.m_notation[ply], 8), moverIndex == 1);
    const std::uint32_t entry = game.m_history[ply];
    if (entry >> 24)
        PlayEvent("check.wav");
    else if (entry >> 16 & 0xFF)
        PlayEvent("capture.wav");
    else
        PlayEvent("move.wav");
}
