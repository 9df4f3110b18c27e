#pragma once
// What the platform session needs of the program around it: the main frame that shows its
// status and its lists, the document's clocks, and the auto-join routine the room events call.
#include <atomic>
#include <functional>
#include <string_view>

#include "platform/messages.h"

class CTimeCtrl;

namespace online {

struct OnlineContext {
    // The main frame: ID_YT_STATUS and ID_YT_MATCHTABLE go to it (none: the commands reach no window).
    platform::MessageTarget* frame = nullptr;
    // The document's clocks, which the platform's time notices change (none: nothing changes).
    CTimeCtrl* clocks = nullptr;
    // Called after a seat of a table changed hands, with its table number (or its place in the
    // stage numbering of the arena rooms).
    std::function<void(int table)> autoJoin;
    // The move flow's copy of [MyConnect] KeepAutoSend, renewed at each connection (none: kept nowhere).
    std::atomic<int>* keepAutoSend = nullptr;
    // The board's manual-play switch ([MyConnect] ManualPlay), which a game at the table resets
    // (none: kept nowhere).
    std::atomic<int>* manualPlay = nullptr;
    // The engine controller's analysis mode, which ends when the user takes a seat (none: kept nowhere).
    std::atomic<int>* analysis = nullptr;
    // Stops the engine's search-limit timer (none: nothing to stop).
    std::function<void()> stopSearchTimer;
    // Repaints the board view.
    std::function<void()> repaintBoard;
    // Saves the finished game of the main board with the outcome seen from red (0 red lost,
    // 1 draw, 2 red won).
    std::function<void(int outcome)> saveGame;
};

// Stores a request for the control thread (its online request word, under its lock).
void RequestControl(int request);

// Shows a status: the session's status text is rewritten (cut to 255 bytes) and ID_YT_STATUS is
// sent to the frame, so the text is stable while the frame reads it.
void ShowStatus(const OnlineContext& context, std::string_view text);

// Hands one server line to the information pane: ID_YT_STATUS is posted with a copy of the line
// (at most 253 bytes and CR LF), so the next line cannot overwrite it before the pane reads it.
void PostInfoLine(const OnlineContext& context, std::string_view line);

// Tells the frame that the room's table list changed (ID_YT_MATCHTABLE, sent).
void SendTableListChanged(const OnlineContext& context);

}  // namespace online
