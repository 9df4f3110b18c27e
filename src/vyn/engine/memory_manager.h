// The table engine's block allocator: every data-sized buffer of the engine comes from here.
// Each block carries a header (size, allocation method, head guard) and a trailing guard, so a
// foreign pointer or a buffer overrun is detected when the block is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace vyn {

class TVDBMemoryManager {
public:
    TVDBMemoryManager() = default;
    explicit TVDBMemoryManager(uint64_t limit) : m_limit(limit) {}
    TVDBMemoryManager(const TVDBMemoryManager&) = delete;
    TVDBMemoryManager& operator=(const TVDBMemoryManager&) = delete;

    void* GetMem(uint64_t size);    // uninitialised bytes
    void* AllocMem(uint64_t size);  // zero-filled bytes
    void FreeAndNillMem(void*& pointer);
    void FreeMem(void* pointer);
    void ReallocMem(void*& pointer, uint64_t newSize, bool clearTail = false);
    void ReallocMemAndClearTail(void*& pointer, uint64_t newSize) { ReallocMem(pointer, newSize, true); }
    uint64_t GetMemoryBufferSize(const void* pointer) const;
    uint64_t GetFreeMemorySize();

    uint64_t AllocatedSize() const;
    // The highest AllocatedSize since the manager was made or since the last reset, which starts
    // from the current figure: what an operation needed at most, not only what it kept.
    uint64_t PeakAllocatedSize() const;
    void ResetPeakAllocatedSize();

private:
    uint64_t m_limit = 0;
    uint64_t m_allocatedSize = 0;
    uint64_t m_peakAllocatedSize = 0;
    uint64_t m_availablePhysicalMemory = 0;
    mutable std::mutex m_lock;
};

// The one process-wide manager, created without a limit.
extern TVDBMemoryManager MemoryManager;

// Owns one block of the process-wide manager for the length of a scope.
class MemoryBlock {
public:
    MemoryBlock() = default;
    explicit MemoryBlock(uint64_t size, bool zeroFilled = false)
        : m_pointer(zeroFilled ? MemoryManager.AllocMem(size) : MemoryManager.GetMem(size)) {}
    MemoryBlock(MemoryBlock&& other) noexcept : m_pointer(other.m_pointer) { other.m_pointer = nullptr; }
    MemoryBlock& operator=(MemoryBlock&& other) noexcept;
    ~MemoryBlock();

    uint8_t* data() const { return static_cast<uint8_t*>(m_pointer); }
    uint64_t size() const { return MemoryManager.GetMemoryBufferSize(m_pointer); }
    void*& pointer() { return m_pointer; }
    void* release() {
        void* p = m_pointer;
        m_pointer = nullptr;
        return p;
    }

private:
    void* m_pointer = nullptr;
};

// Copies count bytes between possibly overlapping ranges.
void VDBMove(const void* source, void* destination, size_t count);

}  // namespace vyn
