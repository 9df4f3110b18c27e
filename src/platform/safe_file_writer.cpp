#include "platform/safe_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_names.h"

namespace platform {

namespace {

// Owns a file descriptor and closes it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now, to learn whether the last writes reached the file.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool Fail(std::string* error, const std::filesystem::path& file, int code) {
    if (error) *error = "cannot write " + file.string() + ": " + std::strerror(code);
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// A link to the file stays a link: the file it points to is the one replaced.
std::filesystem::path ResolveLink(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) return file;
    std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    return error ? file : target;
}

// A hidden name beside the target that says whose it is; a name already near the system's limit
// of 255 bytes gets a short one instead.
std::string TemporaryPattern(const std::filesystem::path& file) {
    constexpr std::size_t kNameLimit = 255;
    const std::string name = file.filename().string();
    const std::string hidden = name.size() + 8 <= kNameLimit ? "." + name + ".XXXXXX" : ".qorvel-save.XXXXXX";
    return (file.parent_path() / hidden).string();
}

// Makes the rename itself durable. By then the new file is in place, so a failure here changes
// nothing the caller could act on.
void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

bool WriteOsFileSafely(const std::filesystem::path& requested, std::string_view bytes, std::string* error) {
    const std::filesystem::path file = ResolveLink(requested);
    struct stat existing {};
    const bool exists = ::stat(file.c_str(), &existing) == 0;
    std::string temporary = TemporaryPattern(file);
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) return Fail(error, file, errno);
    // The replacement keeps the old file's permissions and, where allowed, its owner (only a
    // privileged writer may give a file away; otherwise the file becomes the writer's own).
    if (exists) {
        [[maybe_unused]] const int owned = ::fchown(fd.get(), existing.st_uid, existing.st_gid);
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : 0644;
    if (::fchmod(fd.get(), mode) != 0 || !WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.Close() ||
        ::rename(temporary.c_str(), file.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return Fail(error, file, code);
    }
    SyncFolder(file.parent_path());
    return true;
}

bool WriteFileSafely(std::string_view gbkPath, std::string_view bytes, std::string* error) {
    const std::optional<std::filesystem::path> file = ToOsPath(gbkPath);
    if (!file) {
        if (error) *error = "cannot write " + std::string(gbkPath) + ": the name holds bytes that are no character";
        return false;
    }
    return WriteOsFileSafely(*file, bytes, error);
}

}  // namespace platform
