#pragma once
// Reads one of the program's own small files (its settings, its window layout) without trusting
// what now stands under the name. The open never waits: a FIFO put in the file's place would
// otherwise hold the start for good. Only a regular file is read: a link to /dev/zero never
// ends. The size is bounded: megabytes of garbage would be parsed again at every setting read.

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

enum class OwnFileState {
    Missing,     // no such file: the defaults stand, no error
    Read,        // bytes holds the whole file
    NotRegular,  // a FIFO, device, folder or socket stands under the name
    TooLarge,    // larger than the bound given
    Unreadable,  // open or read failed (permissions, I/O)
};

struct OwnFileContents {
    OwnFileState state = OwnFileState::Missing;
    std::string bytes;  // the file's bytes when state is Read
    std::string error;  // why the file could not be read, naming it; empty for Missing and Read
};

OwnFileContents ReadOwnFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace platform
