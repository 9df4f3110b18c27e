#pragma once
// Who may talk to the engines. While the control thread runs it owns the engine pipes, the
// command side that picks one and the players of the running game: it reads and writes them
// without asking. Any other thread that loads, quits or talks to an engine, or sets up the game
// the control thread plays, first takes a Hold. The hold waits until the control thread has
// parked at a safe point (between its passes, a running search stopped first) and keeps it
// parked until the hold ends.
//
// A hold taken by a handler of a message the control thread sent needs no parking: the control
// thread waits in that send until the handler returns. Holds nest, and a hold on the control
// thread itself, or while no control thread runs, costs nothing.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class EngineAccess {
public:
    // ---- The owning thread ----
    // Called by the control thread as it starts and as it ends.
    void TakeOwnership();
    void GiveUpOwnership();
    // True while another thread waits for the owner to park: a search in progress stops.
    bool ParkRequested() const;
    // At a safe point: waits while holds stand. Returns false when quitting() became true
    // meanwhile; the owner then must not touch the engines any more and ends.
    bool ParkWhileHeld(const std::function<bool()>& quitting);

    // ---- Any other thread ----
    class Hold {
    public:
        explicit Hold(EngineAccess& access);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        EngineAccess& m_access;
        bool m_counted;
    };

private:
    // False on the owner thread (nothing to wait for).
    bool Acquire();
    void Release();
    // The caller holds m_mutex: no owner runs, or it is parked.
    bool OwnerAway() const { return m_owner == std::thread::id{} || m_parked; }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread::id m_owner;
    int m_holds = 0;
    bool m_parked = false;
};
