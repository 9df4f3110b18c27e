#include "engine/engine_access.h"

#include "platform/messages.h"

#include <chrono>

namespace {

// How often a waiting thread looks again at quit words it cannot be woken for.
constexpr std::chrono::milliseconds kRecheck{10};

}  // namespace

void EngineAccess::TakeOwnership() {
    std::lock_guard lock(mutex_);
    owner_ = std::this_thread::get_id();
    parked_ = false;
}

void EngineAccess::GiveUpOwnership() {
    std::lock_guard lock(mutex_);
    owner_ = {};
    parked_ = false;
    changed_.notify_all();
}

bool EngineAccess::ParkRequested() const {
    std::lock_guard lock(mutex_);
    return holds_ > 0 && !parked_;
}

bool EngineAccess::ParkWhileHeld(const std::function<bool()>& quitting) {
    std::unique_lock lock(mutex_);
    if (holds_ == 0) return true;
    parked_ = true;
    changed_.notify_all();
    while (holds_ > 0) {
        // Still parked for the holder's sake: the owner leaves without touching an engine.
        if (quitting()) return false;
        changed_.wait_for(lock, kRecheck);
    }
    parked_ = false;
    return true;
}

bool EngineAccess::Acquire() {
    std::unique_lock lock(mutex_);
    if (owner_ == std::this_thread::get_id()) return false;
    ++holds_;
    platform::MessageBus& bus = platform::MainBus();
    const bool gui = bus.IsGuiThread();
    while (!OwnerAway()) {
        if (!gui) {
            changed_.wait_for(lock, kRecheck);
            continue;
        }
        if (bus.ServingSendFrom(owner_)) break;
        // The owner may be waiting for this thread (a message it sent): serve it meanwhile.
        lock.unlock();
        platform::PumpMessagesWait(1);
        lock.lock();
    }
    return true;
}

void EngineAccess::Release() {
    std::lock_guard lock(mutex_);
    --holds_;
    changed_.notify_all();
}

EngineAccess::Hold::Hold(EngineAccess& access) : access_(access), counted_(access.Acquire()) {}

EngineAccess::Hold::~Hold() {
    if (counted_) access_.Release();
}
