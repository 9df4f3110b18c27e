#include "platform/file_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The lock file the descriptor holds is still the one the name leads to: a holder that ended
// removes its lock file before it drops the lock, so one that waited on the old file would
// otherwise hold a lock nobody else can find.
bool StillNamed(int fd, const std::filesystem::path& file) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

FileClaim::Outcome FileClaim::Take(const std::filesystem::path& lockFile, std::string* error) {
    Release();
    // Another holder may remove the file between the open and the lock; a few tries settle it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            *error = std::strerror(errno);
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EWOULDBLOCK) return Outcome::Busy;
            *error = std::strerror(code);
            return Outcome::Failed;
        }
        if (StillNamed(fd, lockFile)) {
            m_fd = fd;
            m_file = lockFile;
            return Outcome::Taken;
        }
        ::close(fd);
    }
    return Outcome::Busy;
}

void FileClaim::Release() {
    if (m_fd < 0) return;
    ::unlink(m_file.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_file.clear();
}

}  // namespace platform
