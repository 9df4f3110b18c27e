#pragma once
// The login dialog's settings ([YTConn]): the server typed or chosen, its port, a guest log-in,
// the record format of saved platform games and the saved account chosen last.
#include <string>

class SettingFile;

namespace online {

struct LoginSettings {
    std::string server;  // the typed host, used while serverChoice is 0
    std::string port = "3791";
    int guest = 0;
    int savedStyle = 0;    // 0 "PGN (*.pgn)", 1 "ICCS PGN (*.pgn)", 2 "MXQ (*.mxq)"
    int savedNameId = 0;   // the index of the saved account in the dialog's list
    int serverChoice = 0;  // SrvId: 0 the typed host, 1 the platform's game server, 2 the match server

    // defaultServer: the platform's game server, which the typed host starts as.
    static LoginSettings Load(const SettingFile& settings, const std::string& defaultServer);
    void Save(const SettingFile& settings) const;
};

}  // namespace online
