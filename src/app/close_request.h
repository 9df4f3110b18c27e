#pragma once
// The program's close, asked for by its main window (the close button, the quit command).
// The close may arrive while the window thread is inside a message-pumping wait: a league
// loading its engines, a wait for the control thread. The code under that wait still uses the
// document and the league, and a control thread whose message it serves could never be joined.
// So the program is told at once that it is quitting, which ends those waits early, and the
// shutdown runs from the event loop once no such wait is left on the window thread.
#include <functional>

class CloseRequest {
public:
    // Puts a call on a later turn of the window thread's event loop.
    using Later = std::function<void(std::function<void()>)>;

    CloseRequest(std::function<void()> shutdown, Later later);

    // Window thread only. The shutdown runs once, on a later turn of the event loop.
    void Ask();

private:
    void ShutDownOrWaitForTheWaits();

    std::function<void()> m_shutdown;
    Later m_later;
    bool m_done = false;
};
