#include "play/game_players.h"

#include <string_view>

namespace play {

namespace {

// What a record names a side it does not name.
constexpr std::string_view kNoName[2] = {"BlkPly", "RedPly"};

}  // namespace

bool NamesNobody(int sideIndex, const std::string& name) { return name.empty() || name == kNoName[sideIndex & 1]; }

void GamePlayers::NewGame() {
    std::lock_guard lock(m_lock);
    for (int side : {0, 1}) {
        m_engine[side].clear();
        m_given[side].clear();
        m_moved[side] = false;
    }
}

void GamePlayers::SetGivenNames(const std::string& red, const std::string& black) {
    std::lock_guard lock(m_lock);
    m_given[1] = NamesNobody(1, red) ? std::string() : red;
    m_given[0] = NamesNobody(0, black) ? std::string() : black;
}

void GamePlayers::EnginePlayed(int sideIndex, const std::string& engineName) {
    if (engineName.empty()) return;
    std::lock_guard lock(m_lock);
    m_engine[sideIndex & 1] = engineName;
}

std::string GamePlayers::PlayedBy(int sideIndex) const {
    std::lock_guard lock(m_lock);
    const int side = sideIndex & 1;
    return m_engine[side].empty() ? m_given[side] : m_engine[side];
}

std::string GamePlayers::EngineOf(int sideIndex) const {
    std::lock_guard lock(m_lock);
    return m_engine[sideIndex & 1];
}

std::string GamePlayers::Name(int sideIndex) const {
    const std::string played = PlayedBy(sideIndex);
    return played.empty() ? kHumanPlayerName : played;
}

void GamePlayers::Moved(int sideIndex) {
    std::lock_guard lock(m_lock);
    m_moved[sideIndex & 1] = true;
}

bool GamePlayers::MovedHere(int sideIndex) const {
    std::lock_guard lock(m_lock);
    return m_moved[sideIndex & 1];
}

std::string GamePlayers::NameBeside(int sideIndex, const std::string& headerName) const {
    const int side = sideIndex & 1;
    std::lock_guard lock(m_lock);
    if (!m_engine[side].empty()) return m_engine[side];
    if (!m_moved[side] || !NamesNobody(side, headerName)) return headerName;
    return kHumanPlayerName;
}

}  // namespace play
