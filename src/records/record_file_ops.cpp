#include "records/record_file_ops.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "platform/codepage.h"
#include "platform/safe_file_writer.h"

namespace records {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxNameTries = 10000;

fs::path NumberedName(const fs::path& wanted, int number) {
    if (number == 1) return wanted;
    fs::path name = wanted.stem();
    name += " (" + std::to_string(number) + ")";
    name += wanted.extension();
    return wanted.parent_path() / name;
}

// A name in the target's folder for a file being made, which no other writer picks.
fs::path PartialName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    return target.parent_path() /
           (".qorvel-" + std::to_string(seed) + "-" + std::to_string(counter.fetch_add(1)) + ".partial");
}

// Gives the file `existing` the first free numbered name of `wanted`. A hard link is refused when
// its name is taken, so claiming the name cannot replace a file that appeared meanwhile; where the
// file system has no hard links, a rename after a look stands in for it.
std::optional<fs::path> LinkToFreeName(const fs::path& existing, const fs::path& wanted) {
    for (int number = 1; number <= kMaxNameTries; ++number) {
        const fs::path candidate = NumberedName(wanted, number);
        std::error_code error;
        fs::create_hard_link(existing, candidate, error);
        if (!error) {
            fs::remove(existing, error);
            return candidate;
        }
        if (error == std::errc::file_exists) continue;
        if (fs::exists(candidate, error)) continue;
        fs::rename(existing, candidate, error);
        if (!error) return candidate;
        return std::nullopt;
    }
    return std::nullopt;
}

// Whether both files can be read and hold the same bytes.
bool SameFileContent(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const auto size = fs::file_size(a, error);
    if (error || fs::file_size(b, error) != size || error) return false;
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    if (!first || !second) return false;
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

bool FileHolds(const fs::path& file, std::string_view bytes) {
    std::error_code error;
    if (fs::file_size(file, error) != bytes.size() || error) return false;
    std::ifstream in(file, std::ios::binary);
    std::string content(bytes.size(), '\0');
    return in.read(content.data(), static_cast<std::streamsize>(content.size())) && content == bytes;
}

}  // namespace

std::string TextOfPath(const fs::path& path) {
    return platform::ConvertLossy(platform::Encoding::Utf8, platform::Encoding::Gbk, path.string(), "?");
}

bool MakeFolders(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    return fs::is_directory(folder, error);
}

std::optional<fs::path> CopyToFreeName(const fs::path& from, const fs::path& wanted) {
    const fs::path partial = PartialName(wanted);
    std::error_code error;
    fs::copy_file(from, partial, fs::copy_options::none, error);
    if (error) {
        fs::remove(partial, error);
        return std::nullopt;
    }
    std::optional<fs::path> placed = LinkToFreeName(partial, wanted);
    if (!placed) fs::remove(partial, error);
    return placed;
}

std::optional<fs::path> MoveToFreeName(const fs::path& from, const fs::path& wanted) {
    return LinkToFreeName(from, wanted);
}

std::optional<fs::path> WriteToFreeName(const fs::path& wanted, std::string_view bytes) {
    const fs::path partial = PartialName(wanted);
    std::error_code error;
    if (!platform::WriteOsFileSafely(partial, bytes)) {
        fs::remove(partial, error);
        return std::nullopt;
    }
    std::optional<fs::path> placed = LinkToFreeName(partial, wanted);
    if (!placed) fs::remove(partial, error);
    return placed;
}

std::optional<fs::path> CopyUnlessPresent(const fs::path& from, const fs::path& wanted) {
    std::error_code error;
    for (int number = 1; number <= kMaxNameTries; ++number) {
        const fs::path candidate = NumberedName(wanted, number);
        if (!fs::exists(candidate, error)) break;
        if (SameFileContent(from, candidate)) return candidate;
    }
    return CopyToFreeName(from, wanted);
}

std::optional<fs::path> WriteUnlessPresent(const fs::path& wanted, std::string_view bytes) {
    std::error_code error;
    for (int number = 1; number <= kMaxNameTries; ++number) {
        const fs::path candidate = NumberedName(wanted, number);
        if (!fs::exists(candidate, error)) break;
        if (FileHolds(candidate, bytes)) return candidate;
    }
    return WriteToFreeName(wanted, bytes);
}

}  // namespace records
