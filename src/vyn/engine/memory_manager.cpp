#include "vyn/engine/memory_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/free_memory.h"
#include "vyn/engine/exceptions.h"

namespace vyn {

TVDBMemoryManager MemoryManager;

namespace {

// Block layout around the user pointer p: p-9 size (4 bytes), p-5 method (1), p-4 head guard (4),
// p user bytes, p+n trail guard (4). The header is placed so that p itself lies on a 16-byte
// boundary: record and page buffers are read through wider types, which must stay aligned.
constexpr uint32_t kHeadGuard = 0x5644424Du;   // "MBDV"
constexpr uint32_t kTrailGuard = 0x444E4556u;  // "VEND"
constexpr size_t kHeaderSize = 9;
constexpr size_t kTrailSize = 4;
constexpr size_t kLeadSize = 16;  // header plus padding before the user bytes

enum Method : uint8_t { GeneralHeap = 0, PageAllocation = 1, GlobalAllocation = 2 };

// Block size limits and the method chosen for blocks up to that size, searched from the last
// entry down; the first entry whose limit holds the block decides.
struct MethodLimit {
    uint64_t limit;
    Method method;
};
constexpr MethodLimit kMethodTable[] = {
    {726, GeneralHeap}, {64500, GlobalAllocation}, {1048576, GeneralHeap}, {2147483647, GlobalAllocation}};

Method ChooseMethod(uint64_t blockSize) {
    Method chosen = GlobalAllocation;
    for (int i = static_cast<int>(std::size(kMethodTable)) - 1; i >= 0; --i) {
        if (kMethodTable[i].limit >= blockSize) {
            chosen = kMethodTable[i].method;
            break;
        }
    }
    return chosen;
}

uint32_t Load32(const uint8_t* at) {
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}
void Store32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }

bool HasHeadGuard(const void* pointer) { return Load32(static_cast<const uint8_t*>(pointer) - 4) == kHeadGuard; }

// The user size: the low 32 bits are in the header; blocks above 4 GiB keep the high part in
// the padding before it so that the size is never cut.
uint64_t BlockSize(const void* pointer) {
    const uint8_t* p = static_cast<const uint8_t*>(pointer);
    return Load32(p - 9) | (static_cast<uint64_t>(Load32(p - 13)) << 32);
}

// Linux has one general allocator; every method takes its memory there, so each block is
// released by the allocator that produced it.
void* SystemAllocate(Method, size_t bytes) { return std::malloc(bytes); }
void SystemRelease(Method, void* base) { std::free(base); }

}  // namespace

void* TVDBMemoryManager::GetMem(uint64_t size) {
    if (size == 0) throw EVDBException(30286, "Cannot allocate 0 bytes");
    // The limit test reads the running total without the lock: under concurrent allocation the
    // limit is approximate, which is good enough for a guard against runaway buffers.
    if (m_limit != 0 && m_allocatedSize + size > m_limit)
        throw EVDBException(30004, "Memory limit exceeded (Limit = %d bytes)", {m_limit});
    try {
        uint64_t blockSize = size + kHeaderSize + kTrailSize;
        Method method = ChooseMethod(blockSize);
        if (size > SIZE_MAX - kLeadSize - kTrailSize) throw std::bad_alloc();
        auto* base = static_cast<uint8_t*>(SystemAllocate(method, kLeadSize + size + kTrailSize));
        if (!base) throw std::bad_alloc();
        uint8_t* user = base + kLeadSize;
        Store32(user - 13, static_cast<uint32_t>(size >> 32));
        Store32(user - 9, static_cast<uint32_t>(size));
        user[-5] = method;
        Store32(user - 4, kHeadGuard);
        Store32(user + size, kTrailGuard);
        {
            std::lock_guard guard(m_lock);
            m_allocatedSize += size;
            m_peakAllocatedSize = std::max(m_peakAllocatedSize, m_allocatedSize);
        }
        return user;
    } catch (const EVDBException&) {
        throw;
    } catch (const std::exception& e) {
        throw EVDBException(30015, "GetMem error: %s", {e.what()});
    }
}

void* TVDBMemoryManager::AllocMem(uint64_t size) {
    void* p = GetMem(size);
    std::memset(p, 0, size);
    return p;
}

void TVDBMemoryManager::FreeAndNillMem(void*& pointer) {
    if (!pointer || !HasHeadGuard(pointer)) throw EVDBException(30001, "Invalid pointer");
    auto* user = static_cast<uint8_t*>(pointer);
    uint64_t size = BlockSize(user);
    bool trailIntact = Load32(user + size) == kTrailGuard;
    auto method = static_cast<Method>(user[-5]);
    if (method > GlobalAllocation)
        throw EVDBException(30138, "FreeAndNillMem error: %s", {"Unknown allocation method"});
    {
        std::lock_guard guard(m_lock);
        m_allocatedSize -= size;
    }
    SystemRelease(method, user - kLeadSize);
    pointer = nullptr;
    if (!trailIntact) throw EVDBException(30137, "Memory overrun detected");
}

void TVDBMemoryManager::FreeMem(void* pointer) { FreeAndNillMem(pointer); }

void TVDBMemoryManager::ReallocMem(void*& pointer, uint64_t newSize, bool clearTail) {
    try {
        if (!pointer || !HasHeadGuard(pointer)) throw EVDBException(30002, "Invalid pointer");
        uint64_t oldSize = BlockSize(pointer);
        void* fresh = GetMem(newSize);
        std::memcpy(fresh, pointer, oldSize < newSize ? oldSize : newSize);
        if (clearTail && newSize > oldSize) std::memset(static_cast<uint8_t*>(fresh) + oldSize, 0, newSize - oldSize);
        // The caller holds the new block even when releasing the old one reports an overrun.
        void* old = pointer;
        pointer = fresh;
        FreeAndNillMem(old);
    } catch (const std::exception& e) {
        throw EVDBException(30014, "ReallocMem error: %s", {e.what()});
    }
}

uint64_t TVDBMemoryManager::GetMemoryBufferSize(const void* pointer) const {
    if (!pointer) return 0;
    if (!HasHeadGuard(pointer)) throw EVDBException(30005, "Invalid pointer");
    return BlockSize(pointer);
}

uint64_t TVDBMemoryManager::GetFreeMemorySize() {
    m_availablePhysicalMemory = platform::FreePhysicalMemoryBytes();
    if (m_limit != 0 && m_limit < m_availablePhysicalMemory) return m_limit;
    return m_availablePhysicalMemory;
}

uint64_t TVDBMemoryManager::AllocatedSize() const {
    std::lock_guard guard(m_lock);
    return m_allocatedSize;
}

uint64_t TVDBMemoryManager::PeakAllocatedSize() const {
    std::lock_guard guard(m_lock);
    return m_peakAllocatedSize;
}

void TVDBMemoryManager::ResetPeakAllocatedSize() {
    std::lock_guard guard(m_lock);
    m_peakAllocatedSize = m_allocatedSize;
}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
    // The moved-from block releases what this one held when it goes.
    std::swap(m_pointer, other.m_pointer);
    return *this;
}

MemoryBlock::~MemoryBlock() {
    if (!m_pointer) return;
    // A destructor cannot raise: an overrun found here is shown instead of being lost.
    try {
        MemoryManager.FreeAndNillMem(m_pointer);
    } catch (const EVDBException& e) {
        ShowErrorMessage(e.what());
    }
}

void VDBMove(const void* source, void* destination, size_t count) {
    auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(destination);
    ptrdiff_t distance = to - from;
    if (distance >= 1 && distance <= 3) {
        for (size_t i = count; i-- > 0;) to[i] = from[i];
    } else if (distance >= -3 && distance <= -1) {
        for (size_t i = 0; i < count; ++i) to[i] = from[i];
    } else if (count > 0) {
        std::memmove(to, from, count);
    }
}

}  // namespace vyn
