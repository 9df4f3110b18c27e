#include "platform/safe_file_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/file_names.h"
#include "platform/file_replacement.h"

namespace platform {

namespace {

bool Fail(std::string* error, const std::filesystem::path& file, const std::string& why) {
    if (error) *error = "cannot write " + file.string() + ": " + why;
    return false;
}

bool Fail(std::string* error, const std::filesystem::path& file, int code) {
    return Fail(error, file, std::strerror(code));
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

// A temporary file's name is the target's, hidden, then this tag and six letters or digits of its
// own: the tag tells the writer's files from a user's that only look alike (".notes.backup").
constexpr std::string_view kTag = ".qorvel-";
constexpr std::string_view kUnique = "XXXXXX";
constexpr std::string_view kShortName = ".qorvel-save";

// The hidden name a temporary file of the target starts with; a name already near the system's
// limit of 255 bytes gets a short one instead.
std::string TemporaryPrefix(const std::filesystem::path& file) {
    constexpr std::size_t kNameLimit = 255;
    const std::string name = file.filename().string();
    return name.size() + 1 + kTag.size() + kUnique.size() <= kNameLimit ? "." + name : std::string(kShortName);
}

std::string TemporaryPattern(const std::filesystem::path& file) {
    return (file.parent_path() / (TemporaryPrefix(file) + std::string(kTag) + std::string(kUnique))).string();
}

bool IsUniqueTail(std::string_view tail) {
    if (tail.size() != kTag.size() + kUnique.size() || !tail.starts_with(kTag)) return false;
    for (const char c : tail.substr(kTag.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Whether the folder entry is a temporary file a writer makes: the prefix given, or any
// writer's when it is empty.
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    const std::size_t tailSize = kTag.size() + kUnique.size();
    if (name.size() <= tailSize + 1 || name.front() != '.') return false;
    const std::string_view head = name.substr(0, name.size() - tailSize);
    return IsUniqueTail(name.substr(head.size())) && (prefix.empty() || head == prefix);
}

// A temporary file whose lock can be taken has no writer any more.
void RemoveIfAbandoned(const std::filesystem::path& temporary) {
    FileDescriptor fd(::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    ::unlink(temporary.c_str());
}

void RemoveTemporaries(const std::filesystem::path& folder, std::string_view prefix) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (IsTemporaryName(name, prefix) && entries->is_regular_file(error)) RemoveIfAbandoned(entries->path());
    }
}

// Makes the rename itself durable. By then the new file is in place, so a failure here changes
// nothing the caller could act on.
void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

constexpr mode_t kCommonUmask = 022;

// The process's umask as the system reports it ("Umask:" of /proc/self/status, Linux 4.7 on).
// Setting the umask to learn it and setting it back would change it for a moment for every
// thread of the program, some of which create files.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) != 0) continue;
        try {
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
        } catch (const std::exception&) {
            break;
        }
    }
    return kCommonUmask;
}

}  // namespace

bool WriteOsFileSafely(const std::filesystem::path& requested, std::string_view bytes, std::string* error) {
    const std::filesystem::path file = ResolveLink(requested);
    // Refused before anything is written: a device or FIFO is never replaced, nor written through.
    if (const std::optional<std::string> why = WhyNotReplaceable(file)) return Fail(error, file, *why);
    struct stat existing {};
    const bool exists = ::stat(file.c_str(), &existing) == 0;
    RemoveTemporaries(file.parent_path(), TemporaryPrefix(file));
    std::string temporary = TemporaryPattern(file);
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) return Fail(error, file, errno);
    // The sign that this file is being written, held by a second descriptor until after the rename
    // (the first one is closed before it, to learn whether the writes reached the disk).
    ::flock(fd.get(), LOCK_EX);
    const FileDescriptor lockHolder(::dup(fd.get()));
    // The replacement keeps the old file's permissions and, where allowed, its owner (only a
    // privileged writer may give a file away; otherwise the file becomes the writer's own).
    if (exists) {
        [[maybe_unused]] const int owned = ::fchown(fd.get(), existing.st_uid, existing.st_gid);
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : UsualNewFileMode();
    if (::fchmod(fd.get(), mode) != 0 || !WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.Close()) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return Fail(error, file, code);
    }
    if (!ReplaceByRename(temporary, file, error)) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

void RemoveStaleTemporaries(const std::filesystem::path& folder) { RemoveTemporaries(folder, {}); }

mode_t UsualNewFileMode() { return 0666 & ~CurrentUmask(); }

int GiveReplacedFilesMode(const std::filesystem::path& file, const std::filesystem::path& replaced) {
    struct stat old {};
    if (::stat(replaced.c_str(), &old) != 0) return ::chmod(file.c_str(), UsualNewFileMode()) == 0 ? 0 : errno;
    // Only a privileged writer may give a file away; otherwise the file stays the writer's own.
    [[maybe_unused]] const int owned = ::chown(file.c_str(), old.st_uid, old.st_gid);
    return ::chmod(file.c_str(), old.st_mode & 07777) == 0 ? 0 : errno;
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
