#pragma once
// The claim of one builder run on its output file. Two copies of the program building the same
// book or game database would otherwise each write a file and rename it over the other's, so the
// one reporting success could leave the other's half-built file in place. The claim is a lock on
// "<output>.building" that the system drops when the holder ends, however it ends: a killed run
// never blocks the next one.
#include <filesystem>
#include <string>

class OutputClaim {
public:
    enum class Outcome { Taken, Busy, Failed };

    OutputClaim() = default;
    ~OutputClaim() { Release(); }
    OutputClaim(const OutputClaim&) = delete;
    OutputClaim& operator=(const OutputClaim&) = delete;

    // Takes the lock without waiting; Busy when another run holds it, Failed (error says why)
    // when the lock file cannot be made.
    Outcome Take(const std::filesystem::path& lockFile, std::string* error);
    // Removes the lock file, then drops the lock.
    void Release();

private:
    int m_fd = -1;
    std::filesystem::path m_file;
};
