#pragma once
// One entry of the engine list, or one of the two players of the running game.

#include <memory>
#include <string>
#include <vector>

// The picture shown for a player. Windows load it from the file; the logic only passes it on.
// Shared, because copying a player copies the icon's handle, not the icon.
struct PlayerIcon {
    std::string file;
};

enum PlayerType { PLAYER_FREE = 0, PLAYER_ENGINE = 1, PLAYER_HUMAN = 2 };

class CPlayer {
public:
    virtual ~CPlayer() = default;

    void CopyFrom(const CPlayer& source) { *this = source; }

    int m_nType = PLAYER_FREE;
    int m_nProtocol = 0;
    int m_bLeague = 0;
    std::string m_strPath;
    std::string m_strPositionCmd;
    std::string m_strName;
    std::string m_strCopyright;
    std::string m_strAuthor;
    std::string m_strUser;
    std::string m_strIdName;
    std::string m_strUniqueName;
    int m_nElo = 0;
    int m_nK = 0;
    int m_nWins = 0;
    int m_nDraws = 0;
    int m_nLosses = 0;
    int m_nScore = 0;
    std::shared_ptr<const PlayerIcon> m_hIcon;
    int m_nListIndex = -1;
    int m_nPipeIndex = -1;
    // Learnt when the engine identifies itself at its start, never stored: the options it
    // offered (names in lower case), and whether it writes ranks 1 to 10 (a UCI engine of many
    // variants playing xiangqi).
    std::vector<std::string> m_offeredOptions;
    bool m_bRanksFromOne = false;
};
