#pragma once
// Many positioned reads of one file for one system call: Linux's io_uring, through its raw
// system calls. In a virtual machine a system call is dear (a pread of a cached 4 KB page measured
// half of its cost in entering and leaving the kernel), and a reader that knows thousands of
// scattered pages it will want reads them here in batches instead.
//
// The file is opened into the ring's own file table, never into the process's descriptor table:
// closing a descriptor of a file drops every POSIX lock the process holds on it (SQLite's
// connections' locks too), and releasing the ring's file does not.
//
// A ring cannot always be had: a container's system-call filter, a kernel without io_uring or
// with it switched off refuse it, and the caller then reads as it did without.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

class IoRing {
public:
    struct Read {
        std::int64_t offset = 0;
        void* buffer = nullptr;
        unsigned length = 0;
    };

    // A ring of `entries` reads at a time (rounded up to a power of two by the kernel) reading
    // the file at the operating system's path `osPath`, opened read-only; null when the kernel
    // refuses the ring or the file cannot be opened.
    static std::unique_ptr<IoRing> Open(const std::string& osPath, unsigned entries);
    IoRing(const IoRing&) = delete;
    IoRing& operator=(const IoRing&) = delete;
    ~IoRing();

    // Fills every read's buffer from the file; false when any read failed or came short (a read
    // past the file's end), the buffers' contents are then unspecified.
    bool ReadAll(std::span<const Read> reads);

private:
    IoRing() = default;
    bool SetUp(unsigned entries);
    bool OpenFile(const std::string& osPath);
    // Queues the operations of `fill` (one per call, up to `count`) and waits for them all;
    // false when the kernel refused or any one's result failed `good`.
    template <typename Fill, typename Good>
    bool Run(size_t count, Fill fill, Good good);
    // Hands `queued` entries to the kernel and waits for their completions; false when the kernel
    // refused some (those are taken back).
    bool Enter(unsigned queued);

    int m_fd = -1;
    void* m_sqRing = nullptr;
    size_t m_sqRingBytes = 0;
    void* m_cqRing = nullptr;
    size_t m_cqRingBytes = 0;
    void* m_sqes = nullptr;
    size_t m_sqesBytes = 0;
    unsigned m_entries = 0;
    // Pointers into the mapped rings.
    unsigned* m_sqHead = nullptr;
    unsigned* m_sqTail = nullptr;
    unsigned* m_sqMask = nullptr;
    unsigned* m_sqArray = nullptr;
    unsigned* m_cqHead = nullptr;
    unsigned* m_cqTail = nullptr;
    unsigned* m_cqMask = nullptr;
    void* m_cqes = nullptr;
};

}  // namespace platform
