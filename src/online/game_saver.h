#pragma once
// Saving a finished platform game: the main board's game as a PGN file with the platform's
// header tags in the folder "MXQGAME" of the program folder, named after the players, the
// outcome and the time; then, by the chosen style, rewritten with coordinate moves or turned
// into an MXQ record.
#include <ctime>
#include <string>

class CChessGame;

namespace online {

// What the header and the file name take from the session.
struct SavedGameInfo {
    std::string red, black, room;  // GBK
    int serverId = 0;              // 2: the second server
    int limitTime = 0, stepTime = 0, byoTime = 0;
    int redClock = 0, blackClock = 0;
    int savedStyle = 0;  // 0 PGN, 1 PGN with coordinate moves, 2 MXQ
};

// The session's side of SavedGameInfo, as it stands now.
SavedGameInfo CurrentGameInfo();

// The PGN text of the game (outcome seen from red: 0 red lost, 1 draw, 2 red won, else unknown).
std::string OnlineGamePgn(const CChessGame& game, int outcome, const SavedGameInfo& info, const std::tm& when);

// Writes the game into folder (GBK, ending in "/", created when missing) and returns the path of
// the file that holds it in the end; empty when nothing could be written.
std::string SaveOnlineGame(const CChessGame& game, int outcome, const SavedGameInfo& info, const std::string& folder,
                           const std::tm& when);

}  // namespace online
