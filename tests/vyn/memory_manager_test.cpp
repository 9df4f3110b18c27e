#include "vyn/engine/memory_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "engine_error_matchers.h"

namespace vyn {
namespace {

using testing::ErrorCase;
using testing::ExpectErrors;
using testing::RaisedBy;

TEST(MemoryManager, ErrorsOfTheAllocator) {
    // A buffer of our own, so that the bytes before a foreign pointer are readable.
    static std::vector<uint8_t> foreign(64, 0xAB);
    void* foreignPointer = foreign.data() + 32;
    ExpectErrors({
        {"zero bytes",
         [] {
             TVDBMemoryManager m;
             m.GetMem(0);
         },
         30286, "Cannot allocate 0 bytes - Native error: 30286"},
        {"limit",
         [] {
             TVDBMemoryManager m(1000);
             void* p = m.GetMem(600);
             try {
                 m.GetMem(600);
             } catch (...) {
                 m.FreeMem(p);
                 throw;
             }
         },
         30004, "Memory limit exceeded (Limit = 1000 bytes) - Native error: 30004"},
        {"the system refuses",
         [] {
             TVDBMemoryManager m;
             m.GetMem(uint64_t{1} << 60);
         },
         30015, "GetMem error: std::bad_alloc - Native error: 30015"},
        {"damaged block header",
         [] {
             TVDBMemoryManager m;
             auto* p = static_cast<uint8_t*>(m.GetMem(4));
             p[-5] = 7;  // the allocation method byte
             void* pointer = p;
             m.FreeAndNillMem(pointer);
         },
         30138, "FreeAndNillMem error: Unknown allocation method - Native error: 30138"},
        {"foreign release",
         [&] {
             TVDBMemoryManager m;
             m.FreeAndNillMem(foreignPointer);
         },
         30001, "Invalid pointer - Native error: 30001"},
        {"foreign size",
         [&] {
             TVDBMemoryManager m;
             m.GetMemoryBufferSize(foreignPointer);
         },
         30005, "Invalid pointer - Native error: 30005"},
        {"foreign realloc",
         [&] {
             TVDBMemoryManager m;
             void* p = foreignPointer;
             m.ReallocMem(p, 8);
         },
         30014, "ReallocMem error: Invalid pointer - Native error: 30002 - Native error: 30014"},
        {"realloc beyond the limit",
         [] {
             TVDBMemoryManager m(100);
             void* p = m.GetMem(10);
             try {
                 m.ReallocMem(p, 200);
             } catch (...) {
                 m.FreeMem(p);
                 throw;
             }
         },
         30014,
         "ReallocMem error: Memory limit exceeded (Limit = 100 bytes) - Native error: 30004 - Native error: 30014"},
    });
}

TEST(MemoryManager, BlocksAreCountedAndZeroFilledOnRequest) {
    TVDBMemoryManager m;
    auto* p = static_cast<uint8_t*>(m.AllocMem(5));
    EXPECT_EQ(std::vector<uint8_t>(p, p + 5), std::vector<uint8_t>(5, 0));
    EXPECT_EQ(m.GetMemoryBufferSize(p), 5u);
    EXPECT_EQ(m.GetMemoryBufferSize(nullptr), 0u);
    EXPECT_EQ(m.AllocatedSize(), 5u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << "user bytes stay aligned for wide reads";
    void* q = p;
    m.FreeAndNillMem(q);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(m.AllocatedSize(), 0u);
}

TEST(MemoryManager, PeakFigureKeepsTheHighestTotalUntilReset) {
    TVDBMemoryManager m;
    void* kept = m.GetMem(100);
    void* dropped = m.GetMem(50);
    m.FreeMem(dropped);
    EXPECT_EQ(m.AllocatedSize(), 100u);
    EXPECT_EQ(m.PeakAllocatedSize(), 150u);
    m.ResetPeakAllocatedSize();
    EXPECT_EQ(m.PeakAllocatedSize(), 100u);
    m.ReallocMem(kept, 30);
    EXPECT_EQ(m.PeakAllocatedSize(), 130u) << "a reallocation holds both blocks for a moment";
    m.FreeMem(kept);
    EXPECT_EQ(m.PeakAllocatedSize(), 130u);
}

TEST(MemoryManager, OverrunIsReportedAfterTheBlockIsReleased) {
    TVDBMemoryManager m;
    void* keep = m.GetMem(3);
    auto* p = static_cast<uint8_t*>(m.GetMem(10));
    p[10] = 0x5A;  // one byte past the end, into the trail guard
    void* pointer = p;
    auto raised = RaisedBy([&] { m.FreeAndNillMem(pointer); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30137);
    EXPECT_EQ(raised->message, "Memory overrun detected - Native error: 30137");
    EXPECT_EQ(pointer, nullptr);
    EXPECT_EQ(m.AllocatedSize(), 3u);
    m.FreeMem(keep);
}

TEST(MemoryManager, LimitRefusesWithoutCountingTheRefusedBlock) {
    TVDBMemoryManager m(1000);
    void* first = m.GetMem(600);
    EXPECT_EQ(RaisedBy([&] { m.GetMem(600); })->code, 30004);
    EXPECT_EQ(m.AllocatedSize(), 600u);
    EXPECT_EQ(m.GetFreeMemorySize(), 1000u);
    m.FreeMem(first);
}

TEST(MemoryManager, ReallocKeepsContentAndClearsTheTailOnRequest) {
    TVDBMemoryManager m;
    void* p = m.GetMem(4);
    std::memcpy(p, "\x01\x02\x03\x04", 4);
    m.ReallocMemAndClearTail(p, 8);
    EXPECT_EQ(std::memcmp(p, "\x01\x02\x03\x04\0\0\0\0", 8), 0);
    EXPECT_EQ(m.GetMemoryBufferSize(p), 8u);
    m.ReallocMem(p, 4);
    EXPECT_EQ(std::memcmp(p, "\x01\x02\x03\x04", 4), 0);
    EXPECT_EQ(m.AllocatedSize(), 4u);
    m.FreeMem(p);
}

TEST(MemoryManager, VDBMoveHandlesEveryOverlap) {
    for (int shift : {-3, -2, -1, 1, 2, 3, 8, -8}) {
        std::vector<uint8_t> buffer(32);
        std::iota(buffer.begin(), buffer.end(), 0);
        std::vector<uint8_t> expected = buffer;
        std::memmove(expected.data() + 12 + shift, expected.data() + 12, 10);
        VDBMove(buffer.data() + 12, buffer.data() + 12 + shift, 10);
        EXPECT_EQ(buffer, expected) << "shift " << shift;
    }
}

TEST(MemoryManager, MemoryBlockReleasesItsBlock) {
    uint64_t before = MemoryManager.AllocatedSize();
    {
        MemoryBlock block(100, true);
        EXPECT_EQ(block.size(), 100u);
        EXPECT_EQ(block.data()[99], 0);
        EXPECT_EQ(MemoryManager.AllocatedSize(), before + 100);
    }
    EXPECT_EQ(MemoryManager.AllocatedSize(), before);
}

}  // namespace
}  // namespace vyn
