#pragma once
// A claim one process holds on a piece of work, such as a builder run's on its output file (two
// copies of the program building the same book would otherwise each rename their file over the
// other's). The claim is a lock on a file of its own that the system drops when the holder ends,
// however it ends: a killed holder never blocks the next one.
#include <filesystem>
#include <string>

namespace platform {

class FileClaim {
public:
    enum class Outcome { Taken, Busy, Failed };

    FileClaim() = default;
    ~FileClaim() { Release(); }
    FileClaim(const FileClaim&) = delete;
    FileClaim& operator=(const FileClaim&) = delete;

    // Takes the lock without waiting; Busy when another run holds it, Failed (error says why)
    // when the lock file cannot be made.
    Outcome Take(const std::filesystem::path& lockFile, std::string* error);
    // Removes the lock file, then drops the lock.
    void Release();

private:
    int m_fd = -1;
    std::filesystem::path m_file;
};

}  // namespace platform
