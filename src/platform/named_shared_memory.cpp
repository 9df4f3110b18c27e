#include "platform/named_shared_memory.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

namespace {

// Opens the named object exclusively first, so this process knows whether it made it.
sem_t* OpenLock(const std::string& name, bool& created) {
    sem_t* lock = sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 0);
    created = lock != SEM_FAILED;
    if (!created && errno == EEXIST) lock = sem_open(name.c_str(), 0);
    return lock == SEM_FAILED ? nullptr : lock;
}

int OpenBlock(const std::string& name, bool& created) {
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    created = fd >= 0;
    if (!created && errno == EEXIST) fd = shm_open(name.c_str(), O_RDWR, 0600);
    return fd;
}

}  // namespace

NamedSharedMemory::NamedSharedMemory(const std::string& lockName, const std::string& blockName, std::size_t size)
    : m_lockName("/" + lockName), m_blockName("/" + blockName), m_size(size) {
    m_lock = OpenLock(m_lockName, m_createdLock);
    // A lock made here starts taken, as by its creator (its count is 0).
    m_ownsLock = m_createdLock;
    const int fd = OpenBlock(m_blockName, m_createdBlock);
    if (fd >= 0) {
        struct stat info {};
        // A block someone else made keeps its size unless it is too small for ours.
        const bool sized = (!m_createdBlock && fstat(fd, &info) == 0 && info.st_size >= static_cast<off_t>(size)) ||
                           ftruncate(fd, static_cast<off_t>(size)) == 0;
        if (sized) {
            void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (view != MAP_FAILED) m_view = view;
        }
        close(fd);
    }
    if (!m_view || !m_lock) Release();
}

NamedSharedMemory::~NamedSharedMemory() { Release(); }

void NamedSharedMemory::Release() {
    if (m_view) munmap(m_view, m_size);
    m_view = nullptr;
    if (m_createdBlock) shm_unlink(m_blockName.c_str());
    m_createdBlock = false;
    if (m_lock) {
        sem_t* lock = static_cast<sem_t*>(m_lock);
        if (m_ownsLock) sem_post(lock);
        sem_close(lock);
    }
    m_lock = nullptr;
    m_ownsLock = false;
    if (m_createdLock) sem_unlink(m_lockName.c_str());
    m_createdLock = false;
}

}  // namespace platform
