#include "platform/io_ring.h"

#include <fcntl.h>
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The slot of the ring's file table that holds the file.
constexpr int kFileSlot = 0;

int SetUpRing(unsigned entries, io_uring_params& params) {
    return static_cast<int>(syscall(__NR_io_uring_setup, entries, &params));
}

int EnterRing(int fd, unsigned submit, unsigned wait) {
    return static_cast<int>(
        syscall(__NR_io_uring_enter, fd, submit, wait, wait > 0 ? IORING_ENTER_GETEVENTS : 0u, nullptr, 0));
}

void* MapRing(int fd, size_t bytes, off_t part) {
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, part);
    return mapped == MAP_FAILED ? nullptr : mapped;
}

unsigned* At(void* ring, unsigned offset) { return reinterpret_cast<unsigned*>(static_cast<char*>(ring) + offset); }

// The kernel reads the tails we write and writes the heads we read (and the reverse for the
// completions): each crossing is an acquire or a release on the shared word.
unsigned LoadAcquire(unsigned* word) { return std::atomic_ref<unsigned>(*word).load(std::memory_order_acquire); }
void StoreRelease(unsigned* word, unsigned value) {
    std::atomic_ref<unsigned>(*word).store(value, std::memory_order_release);
}

bool Transient(int error) { return error == EINTR || error == EAGAIN || error == EBUSY; }

}  // namespace

std::unique_ptr<IoRing> IoRing::Open(const std::string& osPath, unsigned entries) {
    std::unique_ptr<IoRing> ring(new IoRing);
    if (!ring->SetUp(entries) || !ring->OpenFile(osPath)) return nullptr;
    return ring;
}

IoRing::~IoRing() {
    if (m_sqes) munmap(m_sqes, m_sqesBytes);
    if (m_cqRing && m_cqRing != m_sqRing) munmap(m_cqRing, m_cqRingBytes);
    if (m_sqRing) munmap(m_sqRing, m_sqRingBytes);
    // Releases the ring's file as well, without touching the process's locks on it.
    if (m_fd >= 0) ::close(m_fd);
}

bool IoRing::SetUp(unsigned entries) {
    io_uring_params params{};
    m_fd = SetUpRing(entries, params);
    if (m_fd < 0) return false;
    m_entries = params.sq_entries;
    m_sqRingBytes = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    m_cqRingBytes = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    const bool single = (params.features & IORING_FEAT_SINGLE_MMAP) != 0;
    if (single) m_sqRingBytes = m_cqRingBytes = std::max(m_sqRingBytes, m_cqRingBytes);
    m_sqRing = MapRing(m_fd, m_sqRingBytes, IORING_OFF_SQ_RING);
    if (!m_sqRing) return false;
    m_cqRing = single ? m_sqRing : MapRing(m_fd, m_cqRingBytes, IORING_OFF_CQ_RING);
    m_sqesBytes = params.sq_entries * sizeof(io_uring_sqe);
    m_sqes = MapRing(m_fd, m_sqesBytes, IORING_OFF_SQES);
    if (!m_cqRing || !m_sqes) return false;
    m_sqHead = At(m_sqRing, params.sq_off.head);
    m_sqTail = At(m_sqRing, params.sq_off.tail);
    m_sqMask = At(m_sqRing, params.sq_off.ring_mask);
    m_sqArray = At(m_sqRing, params.sq_off.array);
    m_cqHead = At(m_cqRing, params.cq_off.head);
    m_cqTail = At(m_cqRing, params.cq_off.tail);
    m_cqMask = At(m_cqRing, params.cq_off.ring_mask);
    m_cqes = static_cast<char*>(m_cqRing) + params.cq_off.cqes;
    // An empty file table of one slot, for the file the ring opens itself.
    int slots[1] = {-1};
    return syscall(__NR_io_uring_register, m_fd, IORING_REGISTER_FILES, slots, 1) == 0;
}

bool IoRing::OpenFile(const std::string& osPath) {
    return Run(
        1,
        [&](size_t, io_uring_sqe& sqe) {
            sqe.opcode = IORING_OP_OPENAT;
            sqe.fd = AT_FDCWD;
            sqe.addr = reinterpret_cast<std::uint64_t>(osPath.c_str());
            // No O_CLOEXEC: the kernel refuses it for a file that never gets a descriptor.
            sqe.open_flags = O_RDONLY;
            sqe.file_index = kFileSlot + 1;  // counted from 1: 0 asks for a descriptor of the process
        },
        [](size_t, int result) { return result == 0; });
}

bool IoRing::ReadAll(std::span<const Read> reads) {
    return Run(
        reads.size(),
        [&](size_t i, io_uring_sqe& sqe) {
            sqe.opcode = IORING_OP_READ;
            sqe.flags = IOSQE_FIXED_FILE;
            sqe.fd = kFileSlot;
            sqe.addr = reinterpret_cast<std::uint64_t>(reads[i].buffer);
            sqe.len = reads[i].length;
            sqe.off = static_cast<std::uint64_t>(reads[i].offset);
        },
        [&](size_t i, int result) { return result >= 0 && static_cast<unsigned>(result) == reads[i].length; });
}

template <typename Fill, typename Good>
bool IoRing::Run(size_t count, Fill fill, Good good) {
    bool allGood = true;
    for (size_t first = 0; first < count;) {
        const auto batch = static_cast<unsigned>(std::min<size_t>(count - first, m_entries));
        const unsigned mask = *m_sqMask;
        unsigned tail = *m_sqTail;
        auto* sqes = static_cast<io_uring_sqe*>(m_sqes);
        for (unsigned i = 0; i < batch; ++i, ++tail) {
            io_uring_sqe& sqe = sqes[tail & mask];
            std::memset(&sqe, 0, sizeof sqe);
            fill(first + i, sqe);
            sqe.user_data = first + i;
            m_sqArray[tail & mask] = tail & mask;
        }
        StoreRelease(m_sqTail, tail);
        const bool entered = Enter(batch);
        const unsigned cqMask = *m_cqMask;
        unsigned head = *m_cqHead;
        const unsigned cqTail = LoadAcquire(m_cqTail);
        auto* cqes = static_cast<io_uring_cqe*>(m_cqes);
        for (; head != cqTail; ++head) {
            const io_uring_cqe& cqe = cqes[head & cqMask];
            allGood = allGood && cqe.user_data < count && good(static_cast<size_t>(cqe.user_data), cqe.res);
        }
        StoreRelease(m_cqHead, head);
        if (!entered) return false;
        first += batch;
    }
    return allGood;
}

bool IoRing::Enter(unsigned queued) {
    // Returns only once every entry the kernel took has completed: the kernel writes into the
    // callers' buffers until then.
    unsigned toSubmit = queued, expected = queued;
    bool entered = true;
    for (;;) {
        const unsigned completed = LoadAcquire(m_cqTail) - *m_cqHead;
        if (toSubmit == 0 && completed >= expected) return entered;
        // The kernel waits only when it took every entry offered, so this never waits for
        // entries it left in the queue.
        const int result = EnterRing(m_fd, toSubmit, expected - completed);
        if (result >= 0) {
            toSubmit -= std::min(toSubmit, static_cast<unsigned>(result));
            continue;
        }
        if (Transient(errno)) continue;
        // What the kernel did not take is taken back; what it took is still waited for.
        StoreRelease(m_sqTail, LoadAcquire(m_sqHead));
        expected -= toSubmit;
        toSubmit = 0;
        entered = false;
    }
}

}  // namespace platform
