// The named block and lock that other processes open: shared contents, the lock held by its
// creator until release, and the names gone afterwards. The test opens the names with the
// system's own calls, as another process would.
#include "platform/named_shared_memory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::string Unique(const char* word) { return std::string("Qorvel ") + word + " " + std::to_string(::getpid()); }

TEST(NamedSharedMemory, AnotherOpenerSeesTheBlockAndWaitsForTheLockUntilRelease) {
    const std::string lockName = Unique("Lock"), blockName = Unique("Block");
    sem_t* otherLock = nullptr;
    {
        platform::NamedSharedMemory shared(lockName, blockName, 65536);
        ASSERT_TRUE(shared.IsOpen());
        EXPECT_EQ(shared.Size(), 65536u);
        auto* bytes = static_cast<unsigned char*>(shared.Data());
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[65535], 0);
        std::memcpy(bytes + 100, "qorvel", 6);

        const int fd = shm_open(("/" + blockName).c_str(), O_RDWR, 0);
        ASSERT_GE(fd, 0);
        void* view = mmap(nullptr, 65536, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        ASSERT_NE(view, MAP_FAILED);
        EXPECT_EQ(std::memcmp(static_cast<char*>(view) + 100, "qorvel", 6), 0);
        static_cast<char*>(view)[200] = 'x';
        EXPECT_EQ(bytes[200], 'x');
        munmap(view, 65536);

        otherLock = sem_open(("/" + lockName).c_str(), 0);
        ASSERT_NE(otherLock, SEM_FAILED);
        EXPECT_EQ(sem_trywait(otherLock), -1) << "the creator holds the lock";

        // A second opener in this process shares the block but not the lock.
        platform::NamedSharedMemory second(lockName, blockName, 65536);
        ASSERT_TRUE(second.IsOpen());
        EXPECT_EQ(static_cast<char*>(second.Data())[200], 'x');
    }
    EXPECT_EQ(sem_trywait(otherLock), 0) << "released with the block";
    EXPECT_EQ(sem_trywait(otherLock), -1) << "released once: the second opener never held it";
    sem_close(otherLock);
    EXPECT_EQ(shm_open(("/" + blockName).c_str(), O_RDWR, 0), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(sem_open(("/" + lockName).c_str(), 0), SEM_FAILED);
}

TEST(NamedSharedMemory, AnUnusableNameOpensNothing) {
    platform::NamedSharedMemory shared("bad/lock", Unique("Block"), 4096);
    EXPECT_FALSE(shared.IsOpen());
    EXPECT_EQ(shm_open(("/" + Unique("Block")).c_str(), O_RDWR, 0), -1) << "no block left behind";
}

}  // namespace
