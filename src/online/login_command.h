#pragma once
// The platform log-in (command ID_YT_LOGIN, which the control thread sends for request 4): checks
// that the program can play online, asks before a running connection is dropped, takes the
// account from the login dialog, keeps it in the saved log-ins, shows the platform's panes and
// asks the session thread to connect. It does not wait for the connection.
#include <functional>
#include <optional>
#include <string>

#include "online/online_context.h"

class SqliteDb;

namespace online {

// What the login dialog gives on OK (its settings already saved).
struct LoginChoice {
    std::string user;      // GBK
    std::string password;  // as typed, or kSavedPasswordMark for the saved one
    int savedStyle = 0;    // record format of saved games: 0 PGN, 1 ICCS PGN, 2 MXQ
};

struct LoginServices {
    // True when an engine plays either side.
    std::function<bool()> engineLoaded;
    // Runs the login dialog; nothing when it was not closed with OK.
    std::function<std::optional<LoginChoice>()> runDialog;
    // Shows the table pane, then the information pane.
    std::function<void()> showPanes;
    SqliteDb* accounts = nullptr;
};

// The longest user name the session keeps (bytes of GBK).
inline constexpr std::size_t kMaxUserNameBytes = 49;

// True when the connection was requested.
bool OnYTLogin(const OnlineContext& context, const LoginServices& services);

}  // namespace online
