#pragma once
// The document's clocks and the platform's: every status refresh copies the platform's remaining
// times, and a table's time control is adopted for the engine's clocks when the user asked for it
// (always, or once the own platform time has fallen below a threshold).
class CTimeCtrl;

namespace online {

// The adoption rule: the platform clock runs and the user wants the platform's time control now.
bool TimeControlDue(const CTimeCtrl& clocks);

// The clocks take the table's time control and the platform's remaining times; a running clock
// goes on for the side to move (0 black, 1 red) after its spent time is charged.
void SyncOnlineTimeControl(CTimeCtrl& clocks, int sideToMove);

// The clock part of a status refresh. True when the time control is to be shown anew.
bool RefreshOnlineClocks(CTimeCtrl& clocks, int sideToMove);

}  // namespace online
