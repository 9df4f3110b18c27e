#pragma once
// What may stand at a name where a writer must replace nothing: a FIFO, a folder, a character
// device, or a link to a FIFO or a device. Each is made in the test's own folder, the device as a
// node of its own with /dev/null's numbers, so a writer that wrongly replaced or wrote through one
// harms nothing outside that folder (the tests run as root, who could replace the system's /dev
// entries). A link's FIFO or device lies beside the name, under the name with ".planted" added.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>

enum class SpecialFile { Fifo, Folder, Device, LinkToFifo, LinkToDevice };

constexpr SpecialFile kSpecialFiles[] = {SpecialFile::Fifo, SpecialFile::Folder, SpecialFile::Device,
                                         SpecialFile::LinkToFifo, SpecialFile::LinkToDevice};

inline const char* SpecialFileName(SpecialFile kind) {
    switch (kind) {
        case SpecialFile::Fifo:
            return "a FIFO";
        case SpecialFile::Folder:
            return "a folder";
        case SpecialFile::Device:
            return "a device";
        case SpecialFile::LinkToFifo:
            return "a link to a FIFO";
        case SpecialFile::LinkToDevice:
            return "a link to a device";
    }
    return "";
}

// Makes the kind at the name; false where it cannot be made here (a device node needs the right
// to make one).
inline bool PlantSpecialFile(SpecialFile kind, const std::filesystem::path& at) {
    const std::filesystem::path planted = at.string() + ".planted";
    const auto fifo = [](const std::filesystem::path& file) { return ::mkfifo(file.c_str(), 0600) == 0; };
    const auto device = [](const std::filesystem::path& file) {
        return ::mknod(file.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    };
    const auto link = [&] {
        std::error_code error;
        std::filesystem::create_symlink(planted, at, error);
        return !error;
    };
    std::error_code error;
    switch (kind) {
        case SpecialFile::Fifo:
            return fifo(at);
        case SpecialFile::Folder:
            return std::filesystem::create_directory(at, error);
        case SpecialFile::Device:
            return device(at);
        case SpecialFile::LinkToFifo:
            return fifo(planted) && link();
        case SpecialFile::LinkToDevice:
            return device(planted) && link();
    }
    return false;
}

// Whether the name still holds what was planted there, the link's FIFO or device included.
inline bool SpecialFileStands(SpecialFile kind, const std::filesystem::path& at) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status name = fs::symlink_status(at, error);
    const fs::file_status named = fs::status(at, error);
    switch (kind) {
        case SpecialFile::Fifo:
            return fs::is_fifo(name);
        case SpecialFile::Folder:
            return fs::is_directory(name);
        case SpecialFile::Device:
            return fs::is_character_file(name);
        case SpecialFile::LinkToFifo:
            return fs::is_symlink(name) && fs::is_fifo(named);
        case SpecialFile::LinkToDevice:
            return fs::is_symlink(name) && fs::is_character_file(named);
    }
    return false;
}
