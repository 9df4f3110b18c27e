#pragma once
// A file handle for programs that address a file by absolute byte offsets: positioned reads and
// writes that never move a shared position, flush, truncation and size. Errors come back as errno
// values, so callers keep their own error codes and texts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

enum class FileAccess { ReadOnly, ReadWrite };

// What other openers of the same file may do while this handle is open, as Windows' share modes
// decide it: an open that the handles already open refuse (or that would refuse them) fails with
// EBUSY, in this process as in any other.
enum class FileShare { Exclusive, DenyWrite, DenyNone };

// The result of one transfer: the bytes moved and the errno of a failure (0 when none).
struct IoResult {
    std::int64_t bytes = 0;
    int error = 0;
    bool failed() const { return error != 0; }
};

// Identifies the file behind a handle (device and inode), whatever name it was opened by.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class PositionedFile {
public:
    PositionedFile() = default;
    ~PositionedFile();
    PositionedFile(const PositionedFile&) = delete;
    PositionedFile& operator=(const PositionedFile&) = delete;

    // Opens an existing file; returns 0 or the errno of the failure.
    int open(const std::string& path, FileAccess access, FileShare share = FileShare::DenyNone);
    // Creates the file (replacing any file of that name) for reading and writing; 0 or errno.
    int create(const std::string& path, FileShare share = FileShare::DenyNone);
    // Closes the handle; the byte ranges this handle locked are released with it. 0 or errno.
    int close();

    bool isOpen() const { return m_fd >= 0; }
    FileAccess access() const { return m_access; }
    int descriptor() const { return m_fd; }
    const FileIdentity& identity() const { return m_identity; }

    // Reads up to count bytes at offset; stops early only at the end of the file.
    IoResult readAt(void* buffer, std::size_t count, std::int64_t offset) const;
    // Writes all count bytes at offset.
    IoResult writeAt(const void* buffer, std::size_t count, std::int64_t offset) const;
    int sync() const;
    int truncate(std::int64_t size) const;
    // The file's size, or -1 with error set.
    std::int64_t size(int& error) const;

private:
    int adopt(int fd, FileAccess access, FileShare share);

    int m_fd = -1;
    FileAccess m_access = FileAccess::ReadOnly;
    FileIdentity m_identity;
};

// The system's text for an errno value.
std::string systemErrorText(int error);

bool fileExists(const std::string& path);
// What the file system tells of a file without opening it: opening a file that another part of
// this process holds POSIX locks on (an SQLite database) and closing it would drop those locks.
struct FileStatus {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // nanoseconds since 1970
    std::int64_t changedNs = 0;   // the status change time, which no program can set
    FileIdentity identity;
};
// Nothing when there is no such file or it cannot be looked at.
std::optional<FileStatus> fileStatus(const std::string& path);
// True when nobody may write the file by its permission bits (the Windows read-only attribute).
bool fileHasReadOnlyAttribute(const std::string& path);
// Both return 0 or errno. A rename replaces a regular file at `to` and nothing else (EPERM).
int removeFile(const std::string& path);
int renameFile(const std::string& from, const std::string& to);
// Creates an empty file with a unique name that starts with prefix in the system's temporary
// folder (TMPDIR, else /tmp); answers its path, or "" with error set.
std::string createTemporaryFile(const std::string& prefix, int& error);
// The same beside other files: the path is pathPrefix and six characters of the file's own.
std::string createUniqueFile(const std::string& pathPrefix, int& error);
// Sets the file's modification time to the present to the nanosecond, keeping its access time;
// 0 or errno.
int stampModifiedNow(const std::string& path);

}  // namespace platform
