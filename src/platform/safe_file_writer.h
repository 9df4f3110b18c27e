#pragma once
// Replaces a whole file so that a reader, a crash or a failure never sees half of it: the bytes go
// to a temporary file beside the target, are flushed and synced, and the temporary file is then
// renamed over the target. On any failure the old file stays as it was, byte for byte.
//
// A writer holds a lock on its temporary file until the file is renamed or removed. A writer that
// was killed leaves its temporary file behind unlocked: the next write of the same target removes
// it, and RemoveStaleTemporaries clears a whole folder's (the program folder's, at start-up).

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

}  // namespace platform
