#pragma once
// Replaces a whole file so that a reader, a crash or a failure never sees half of it: the bytes go
// to a temporary file beside the target, are flushed and synced, and the temporary file is then
// renamed over the target. On any failure the old file stays as it was, byte for byte. Only a
// regular file is replaced, or a name that is free (see file_replacement.h): anything else standing
// there, or at the end of a link there, is refused before a byte is written.
//
// A writer holds a lock on its temporary file until the file is renamed or removed. A writer that
// was killed leaves its temporary file behind unlocked: the next write of the same target removes
// it, and RemoveStaleTemporaries clears a whole folder's (the program folder's, at start-up).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The file named by the program's GBK path. On failure, `error` (when given) says why.
bool WriteFileSafely(std::string_view gbkPath, std::string_view bytes, std::string* error = nullptr);

// The same for a path already in the operating system's form.
bool WriteOsFileSafely(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// Removes the temporary files killed writers left in the folder (a folder in the system's form).
void RemoveStaleTemporaries(const std::filesystem::path& folder);

// The mode a new file gets from the usual creation of files: read and write for everyone, less
// what the process's umask takes away (0644 under the common umask 022).
mode_t UsualNewFileMode();

// For a replacement written elsewhere (the builder's databases): a temporary file is made private
// (mode 0600) so that nobody reads it half written, and renamed over the old file it would keep
// that mode, so that a book a group shared (0664) became its owner's alone. This gives `file` the
// permission bits and, where the system allows it, the owner and group of the file at `replaced`;
// when there is none, UsualNewFileMode. 0 or errno.
int GiveReplacedFilesMode(const std::filesystem::path& file, const std::filesystem::path& replaced);

}  // namespace platform
