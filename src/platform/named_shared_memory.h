#pragma once
// A block of memory that other processes can open by name, with a named lock beside it. The
// lock is taken when this process creates it and given back when the block is released; a lock
// that another process created first is left to that process. Names are plain words (no "/").
#include <cstddef>
#include <string>

namespace platform {

class NamedSharedMemory {
public:
    NamedSharedMemory() = default;
    // Creates (or opens, when another process made it first) the lock and a zero-filled block of
    // size bytes, mapped read-write. Check IsOpen(): a failure leaves nothing behind.
    NamedSharedMemory(const std::string& lockName, const std::string& blockName, std::size_t size);
    NamedSharedMemory(const NamedSharedMemory&) = delete;
    NamedSharedMemory& operator=(const NamedSharedMemory&) = delete;
    // Gives the lock back, unmaps the block and removes the names this process created.
    ~NamedSharedMemory();

    bool IsOpen() const { return m_view != nullptr; }
    void* Data() const { return m_view; }
    std::size_t Size() const { return m_size; }

private:
    void Release();

    std::string m_lockName, m_blockName;  // in the system's form, with the leading "/"
    void* m_lock = nullptr;               // the named semaphore (sem_t*)
    bool m_ownsLock = false;
    bool m_createdLock = false;
    bool m_createdBlock = false;
    void* m_view = nullptr;
    std::size_t m_size = 0;
};

}  // namespace platform
