// Many positioned reads through one ring: the bytes of a real file at scattered places, a read
// past the end, a ring the kernel refuses, and the process's locks on the file kept when the ring
// lets go of it.
#include "platform/io_ring.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/io_uring_refusal.h"
#include "common/temp_folder.h"

namespace {

using platform::IoRing;

constexpr size_t kFileBytes = 1 << 20;

std::string Pattern() {
    std::string bytes(kFileBytes, '\0');
    std::mt19937 random(7);
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// Asks a child process whether some process holds a write lock on the file's first bytes: a
// lock is invisible to the process that holds it.
bool OthersSeeALock(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(path.c_str(), O_RDWR);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_len = 16;
        const bool locked = fd >= 0 && fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        _exit(locked ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class IoRingTest : public ::testing::Test {
protected:
    IoRingTest() { WriteBytes(File(), m_bytes); }
    void SetUp() override {
        if (!KernelGivesIoUring()) GTEST_SKIP() << "the kernel refuses io_uring here";
    }
    std::string File() const { return (m_folder / "pages.bin").string(); }

    TempFolder m_folder;
    const std::string m_bytes = Pattern();
};

}  // namespace

TEST_F(IoRingTest, ReadsScatteredPiecesInBatchesLargerAndSmallerThanTheRing) {
    const std::unique_ptr<IoRing> ring = IoRing::Open(File(), 16);
    ASSERT_TRUE(ring);
    std::mt19937 random(11);
    for (const size_t count : {1, 15, 16, 17, 300}) {
        std::vector<std::string> pieces(count);
        std::vector<IoRing::Read> reads;
        std::vector<size_t> offsets;
        for (std::string& piece : pieces) {
            const size_t length = 1 + random() % 5000;
            const size_t offset = random() % (kFileBytes - length);
            piece.assign(length, '\0');
            reads.push_back({static_cast<std::int64_t>(offset), piece.data(), static_cast<unsigned>(length)});
            offsets.push_back(offset);
        }
        ASSERT_TRUE(ring->ReadAll(reads)) << count;
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(pieces[i], m_bytes.substr(offsets[i], pieces[i].size())) << i;
    }
}

TEST_F(IoRingTest, AReadPastTheEndFailsAndTheRingReadsOnAfterwards) {
    const std::unique_ptr<IoRing> ring = IoRing::Open(File(), 8);
    ASSERT_TRUE(ring);
    std::string tail(4096, '\0'), head(4096, '\0');
    const std::vector<IoRing::Read> pastTheEnd = {{0, head.data(), 4096},
                                                  {static_cast<std::int64_t>(kFileBytes) - 100, tail.data(), 4096}};
    EXPECT_FALSE(ring->ReadAll(pastTheEnd));
    const std::vector<IoRing::Read> inside = {{4096, head.data(), 4096}};
    ASSERT_TRUE(ring->ReadAll(inside));
    EXPECT_EQ(head, m_bytes.substr(4096, 4096));
}

TEST_F(IoRingTest, NoRingForAFileThatIsNotThere) { EXPECT_FALSE(IoRing::Open((m_folder / "none").string(), 8)); }

TEST_F(IoRingTest, NoRingWhereTheKernelRefusesIt) {
    std::thread filtered([&] {
        ASSERT_TRUE(RefuseIoUringOnThisThread());
        EXPECT_FALSE(IoRing::Open(File(), 8));
    });
    filtered.join();
    // The refusal stayed on that thread.
    EXPECT_TRUE(IoRing::Open(File(), 8));
}

TEST_F(IoRingTest, TheProcessKeepsItsLockOnTheFileWhenTheRingLetsGo) {
    const int fd = open(File().c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 16;
    ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
    ASSERT_TRUE(OthersSeeALock(File()));
    {
        const std::unique_ptr<IoRing> ring = IoRing::Open(File(), 8);
        ASSERT_TRUE(ring);
        std::string page(4096, '\0');
        const IoRing::Read read{0, page.data(), 4096};
        ASSERT_TRUE(ring->ReadAll(std::span(&read, 1)));
    }
    EXPECT_TRUE(OthersSeeALock(File()));
    // What a descriptor of the process's own does when it closes, which the ring must not do.
    close(open(File().c_str(), O_RDONLY));
    EXPECT_FALSE(OthersSeeALock(File()));
    close(fd);
}
