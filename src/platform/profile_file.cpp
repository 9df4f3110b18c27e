#include "platform/profile_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/safe_file_writer.h"

namespace platform {

namespace {

// Windows serialises its profile functions too; without this, two threads writing different
// keys of one file could each write back a copy lacking the other's key.
std::mutex& ProfileMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string Describe(const std::filesystem::path& file, const char* what, int error) {
    return std::string(what) + " " + file.string() + ": " + std::strerror(error);
}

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

private:
    int m_fd;
};

ProfileFileContents ReadUnlocked(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return {};
        return {ProfileText(), true, Describe(file, "cannot open", errno)};
    }
    std::string bytes;
    char block[8192];
    while (true) {
        const ssize_t count = ::read(fd.get(), block, sizeof block);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return {ProfileText(), true, Describe(file, "cannot read", errno)};
        }
        bytes.append(block, static_cast<std::size_t>(count));
    }
    return {ProfileText(std::move(bytes)), true, {}};
}

bool BreaksLines(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

ProfileFileContents ReadProfileFile(const std::filesystem::path& file) {
    std::lock_guard lock(ProfileMutex());
    return ReadUnlocked(file);
}

std::optional<std::string> ReadProfileString(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key) {
    return ReadProfileFile(file).text.Find(section, key);
}

int ReadProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   int defaultValue) {
    const std::optional<std::string> value = ReadProfileString(file, section, key);
    return value ? ParseProfileInt(*value, defaultValue) : defaultValue;
}

bool WriteProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error) {
    if (BreaksLines(section) || BreaksLines(key) || BreaksLines(value)) {
        return Fail(error, "refused to write a line break or zero byte into " + file.string());
    }
    std::lock_guard lock(ProfileMutex());
    ProfileFileContents contents = ReadUnlocked(file);
    if (!contents.error.empty()) return Fail(error, std::move(contents.error));
    contents.text.Set(section, key, value);
    return WriteOsFileSafely(file, contents.text.Bytes(), error);
}

}  // namespace platform
