#include "engine/engine_access.h"

#include "platform/messages.h"

#include <chrono>

namespace {

// How often a waiting thread looks again at quit words it cannot be woken for.
constexpr std::chrono::milliseconds kRecheck{10};

}  // namespace

void EngineAccess::TakeOwnership() {
    std::lock_guard lock(m_mutex);
    m_owner = std::this_thread::get_id();
    m_parked = false;
}

void EngineAccess::GiveUpOwnership() {
    std::lock_guard lock(m_mutex);
    m_owner = {};
    m_parked = false;
    m_changed.notify_all();
}

bool EngineAccess::ParkRequested() const {
    std::lock_guard lock(m_mutex);
    return m_holds > 0 && !m_parked;
}

bool EngineAccess::ParkWhileHeld(const std::function<bool()>& quitting) {
    std::unique_lock lock(m_mutex);
    if (m_holds == 0) return true;
    m_parked = true;
    m_changed.notify_all();
    while (m_holds > 0) {
        // Still parked for the holder's sake: the owner leaves without touching an engine.
        if (quitting()) return false;
        m_changed.wait_for(lock, kRecheck);
    }
    m_parked = false;
    return true;
}

bool EngineAccess::Acquire() {
    std::unique_lock lock(m_mutex);
    if (m_owner == std::this_thread::get_id()) return false;
    ++m_holds;
    platform::MessageBus& bus = platform::MainBus();
    const bool gui = bus.IsGuiThread();
    while (!OwnerAway()) {
        if (!gui) {
            m_changed.wait_for(lock, kRecheck);
            continue;
        }
        if (bus.ServingSendFrom(m_owner)) break;
        // The owner may be waiting for this thread (a message it sent): serve it meanwhile.
        lock.unlock();
        platform::PumpMessagesWait(1);
        lock.lock();
    }
    return true;
}

void EngineAccess::Release() {
    std::lock_guard lock(m_mutex);
    --m_holds;
    m_changed.notify_all();
}

EngineAccess::Hold::Hold(EngineAccess& access) : m_access(access), m_counted(access.Acquire()) {}

EngineAccess::Hold::~Hold() {
    if (m_counted) m_access.Release();
}
