#pragma once
// Puts the engine's move into the linked program's board: a press on the from point and one on
// the to point, as window events to the board's window, as synthesised pointer input, or as the
// remote click another copy of this program takes, chosen by the user's input style or by the
// target's input code. Then it reads the other board until it shows the move and marks the
// boards as synchronised.
#include <functional>

#include "link/link_board_reader.h"
#include "link/link_host.h"
#include "platform/window_system.h"

// A press that another copy of this program turns into a click on its board, at window
// coordinates of its window.
using RemoteClick = std::function<void(platform::ScreenPoint at)>;

// The sequences the input styles and codes choose from.
enum class InputSequence {
    None,       // an input style outside 1..6: nothing is put in
    SixSent,    // move, press, release at each point, as window events
    SixPosted,  // the same, posted
    FourSent,   // press and release at each point
    FourPosted,
    FourSentTimeout,  // the same, each waiting at most 5 s for the other program
    SlowSixSent,      // six events with pauses after each
    PressPauseSent,   // move and press, pause, release, pause at each point
    InputClick,       // synthesised: move, press, release at each point
    InputClickSlow,   // the same with pauses
    InputDrag,        // synthesised: press at from, move to to with the button held, release
    InputDragSlow,
    InputMoveSentPress,     // synthesised moves, the presses as window events
    RemoteClicks,           // the other copy's click message and a release at each point
    ShiftedInputClickSlow,  // slow synthesised clicks shifted by the board child's offset
};

struct ChosenSequence {
    InputSequence sequence = InputSequence::None;
    int finalPauseMs = 0;
    bool operator==(const ChosenSequence&) const = default;
};

// The sequence of a custom style (when on) or of the input code, with or without a board child.
ChosenSequence ChooseInputSequence(bool customStyle, int style, int inputCode, bool boardChild);

class MoveInput {
public:
    MoveInput(platform::WindowSystem& windows, LinkHost& host, LinkBoardReader read, RemoteClick remoteClick);

    // Enters the main game's last move, from and to in screen coordinates. Nothing while the
    // left button is held, a new document is requested or the program quits.
    void Enter(platform::ScreenPoint from, platform::ScreenPoint to);

private:
    struct Points {
        platform::ScreenPoint from, to;      // screen coordinates
        platform::ScreenPoint fromAt, toAt;  // window coordinates of the receiving window
    };
    void Run(InputSequence sequence, platform::WindowHandle receiver, const Points& points);
    void Synthesised(InputSequence sequence, platform::ScreenPoint from, platform::ScreenPoint to);
    void Verify();

    platform::WindowSystem& m_windows;
    LinkHost& m_host;
    LinkBoardReader m_read;
    RemoteClick m_remoteClick;
};
