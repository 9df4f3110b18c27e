#include "platform/positioned_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/byte_range_lock.h"
#include "platform/file_replacement.h"

namespace platform {
namespace {

// Share modes live as open-file-description read locks on four bytes far beyond any data: each
// handle marks what it does (reads, writes) and what it refuses to others (reading, writing).
// A lock of another description on a byte is seen by asking for a write lock there.
constexpr off_t kShareMarks = 0x7FFFFFFF00000000;
enum ShareMark : off_t { kReads = 0, kWrites = 1, kDeniesReading = 2, kDeniesWriting = 3 };

int markLock(int fd, short type, ShareMark mark, bool probe) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = kShareMarks + mark;
    request.l_len = 1;
    return ::fcntl(fd, probe ? F_OFD_GETLK : F_OFD_SETLK, &request) == 0
               ? (probe && request.l_type != F_UNLCK ? EBUSY : 0)
               : errno;
}

bool othersHold(int fd, ShareMark mark) { return markLock(fd, F_WRLCK, mark, true) != 0; }

int claimShare(int fd, FileAccess access, FileShare share) {
    const bool writes = access == FileAccess::ReadWrite;
    const bool deniesReading = share == FileShare::Exclusive;
    const bool deniesWriting = share != FileShare::DenyNone;
    if (othersHold(fd, kDeniesReading) || (writes && othersHold(fd, kDeniesWriting)) ||
        (deniesReading && othersHold(fd, kReads)) || (deniesWriting && othersHold(fd, kWrites)))
        return EBUSY;
    for (auto [wanted, mark] : {std::pair{true, kReads}, std::pair{writes, kWrites},
                                std::pair{deniesReading, kDeniesReading}, std::pair{deniesWriting, kDeniesWriting}}) {
        if (!wanted) continue;
        if (int error = markLock(fd, F_RDLCK, mark, false)) return error;
    }
    return 0;
}

}  // namespace

PositionedFile::~PositionedFile() { close(); }

int PositionedFile::adopt(int fd, FileAccess access, FileShare share) {
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int error = errno;
        ::close(fd);
        return error;
    }
    if (int error = claimShare(fd, access, share)) {
        ::close(fd);
        return error;
    }
    m_fd = fd;
    m_access = access;
    m_identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return 0;
}

int PositionedFile::open(const std::string& path, FileAccess access, FileShare share) {
    if (isOpen()) return EBUSY;
    int flags = (access == FileAccess::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    return adopt(::open(path.c_str(), flags), access, share);
}

int PositionedFile::create(const std::string& path, FileShare share) {
    if (isOpen()) return EBUSY;
    // A file that another handle holds is not cut short under it.
    if (PositionedFile existing; existing.open(path, FileAccess::ReadWrite, FileShare::Exclusive) == EBUSY)
        return EBUSY;
    return adopt(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), FileAccess::ReadWrite, share);
}

int PositionedFile::close() {
    if (m_fd < 0) return 0;
    // Closing the descriptor drops its open-file-description locks; forget them in-process too.
    ByteRangeLocks::forgetHandle(*this);
    int result = ::close(m_fd) == 0 ? 0 : errno;
    m_fd = -1;
    m_identity = {};
    return result;
}

IoResult PositionedFile::readAt(void* buffer, std::size_t count, std::int64_t offset) const {
    IoResult result;
    if (m_fd < 0) return {0, EBADF};
    if (offset < 0) return {0, EINVAL};
    auto* out = static_cast<char*>(buffer);
    while (static_cast<std::size_t>(result.bytes) < count) {
        ssize_t n = ::pread(m_fd, out + result.bytes, count - result.bytes, offset + result.bytes);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = errno;
            break;
        }
        if (n == 0) break;  // end of file
        result.bytes += n;
    }
    return result;
}

IoResult PositionedFile::writeAt(const void* buffer, std::size_t count, std::int64_t offset) const {
    IoResult result;
    if (m_fd < 0) return {0, EBADF};
    if (offset < 0) return {0, EINVAL};
    const auto* in = static_cast<const char*>(buffer);
    while (static_cast<std::size_t>(result.bytes) < count) {
        ssize_t n = ::pwrite(m_fd, in + result.bytes, count - result.bytes, offset + result.bytes);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = errno;
            break;
        }
        if (n == 0) {
            result.error = EIO;
            break;
        }
        result.bytes += n;
    }
    return result;
}

int PositionedFile::sync() const {
    if (m_fd < 0) return EBADF;
    return ::fsync(m_fd) == 0 ? 0 : errno;
}

int PositionedFile::truncate(std::int64_t size) const {
    if (m_fd < 0) return EBADF;
    if (size < 0) return EINVAL;
    return ::ftruncate(m_fd, size) == 0 ? 0 : errno;
}

std::int64_t PositionedFile::size(int& error) const {
    struct stat st {};
    if (m_fd < 0) {
        error = EBADF;
        return -1;
    }
    if (::fstat(m_fd, &st) != 0) {
        error = errno;
        return -1;
    }
    error = 0;
    return st.st_size;
}

std::string systemErrorText(int error) {
    char text[256];
    // The GNU strerror_r may return a static string instead of filling the buffer.
    return ::strerror_r(error, text, sizeof text);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<FileStatus> fileStatus(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    FileStatus status;
    status.size = st.st_size;
    status.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    status.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    status.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return status;
}

bool fileHasReadOnlyAttribute(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int renameFile(const std::string& from, const std::string& to) {
    // Only a regular file is replaced (see file_replacement.h): anything else is not permitted.
    if (WhyNotReplaceable(to)) return EPERM;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string createTemporaryFile(const std::string& prefix, int& error) {
    const char* folder = std::getenv("TMPDIR");
    return createUniqueFile(std::string(folder && *folder ? folder : "/tmp") + "/" + prefix, error);
}

std::string createUniqueFile(const std::string& pathPrefix, int& error) {
    const std::string pattern = pathPrefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return {};
    }
    ::close(fd);
    error = 0;
    return name.data();
}

int stampModifiedNow(const std::string& path) {
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return errno;
    const timespec times[2] = {{0, UTIME_OMIT}, now};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : errno;
}

}  // namespace platform
