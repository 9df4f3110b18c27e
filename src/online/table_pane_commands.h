#pragma once
// The table pane's platform commands: observe, join or leave the selected table and page through
// the room's table list. The arena rooms address a table by stage and place (50 places to a
// stage); the other rooms by its number. The lines are formed here; the pane asks its questions
// and sends them.
#include <optional>
#include <string>
#include <string_view>

namespace online {

// Where the session is when a command is given.
struct TableRoom {
    std::string room;      // GBK
    int stage = 0;         // 1 to 10 in the arena rooms
    int listPosition = 0;  // the first table of the last table list
};

bool IsArenaRoom(std::string_view room);

// "obs ..." for the selected table.
std::string ObserveLine(const TableRoom& where, int table);
// "j ..." for the selected table; nothing in 黑龙潭, where tables are given out by the platform.
std::optional<std::string> JoinLine(const TableRoom& where, int table);
// "l %d" for a table (in the arena rooms its number in the whole room).
std::string LeaveLine(const TableRoom& where, int table);

struct PageRequest {
    std::string line;  // "lt %d", or empty (sent as an empty line) when no page can be named
    int stage = 0;     // the stage afterwards
};
PageRequest ListPageRequest(const TableRoom& where, bool next);

// The pane's commands on the session: the lines go out when the socket is open, failures dropped.
// While the user has a table already, observing or joining another asks first.
void ObserveTable(int table);
void JoinTable(int table);
void LeaveTable(int table);
void ListTables(bool next);

}  // namespace online
