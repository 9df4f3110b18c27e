#include "book/book_check_memory.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/program_folder.h"
#include "platform/file_names.h"
#include "platform/own_file_reader.h"
#include "platform/positioned_file.h"
#include "platform/safe_file_writer.h"

namespace {

// The newest entries kept; an older book is checked again at its next opening.
constexpr std::size_t kMostEntries = 200;

// The longest line an entry makes: five numbers of at most 20 characters each (a sign and 19
// digits, or 20 digits), the longer verdict and six separators. A list larger than the entries
// kept make is no list this program wrote, and is not read.
constexpr std::size_t kLongestLine = 5 * 20 + 7 + 6;
constexpr std::size_t kLargestList = kMostEntries * kLongestLine;

constexpr const char* kSound = "sound";
constexpr const char* kDamaged = "damaged";

struct Entry {
    BookFileVersion version;
    bool sound = false;
};

std::optional<std::string> ListFile() {
    try {
        return ProgramFolder() + "bookcheck.txt";
    } catch (const std::runtime_error&) {
        return std::nullopt;  // the program folder cannot be read: nothing is kept
    }
}

std::optional<Entry> ParsedEntry(const std::string& line) {
    std::istringstream in(line);
    Entry entry;
    std::string verdict;
    BookFileVersion& v = entry.version;
    if (!(in >> v.device >> v.inode >> v.size >> v.modifiedNs >> v.changedNs >> verdict)) return std::nullopt;
    if (verdict != kSound && verdict != kDamaged) return std::nullopt;
    entry.sound = verdict == kSound;
    return entry;
}

std::string EntryLine(const Entry& entry) {
    const BookFileVersion& v = entry.version;
    std::ostringstream out;
    out << v.device << ' ' << v.inode << ' ' << v.size << ' ' << v.modifiedNs << ' ' << v.changedNs << ' '
        << (entry.sound ? kSound : kDamaged) << '\n';
    return out.str();
}

// The kept entries, oldest first; a line that is not an entry is dropped. The list is read at
// start-up on the window's thread, so what stands under its name is not trusted: a FIFO, a
// device or a list too large to be one is passed over, and the books are checked as if no
// verdict were kept.
std::vector<Entry> ReadEntries() {
    std::vector<Entry> entries;
    const std::optional<std::string> list = ListFile();
    const std::optional<std::filesystem::path> file = list ? platform::ToOsPath(*list) : std::nullopt;
    if (!file) return entries;
    const platform::OwnFileContents contents = platform::ReadOwnFile(*file, kLargestList);
    std::istringstream in(contents.bytes);
    for (std::string line; std::getline(in, line);)
        if (const std::optional<Entry> entry = ParsedEntry(line)) entries.push_back(*entry);
    return entries;
}

bool SameFile(const BookFileVersion& a, const BookFileVersion& b) { return a.device == b.device && a.inode == b.inode; }

}  // namespace

std::optional<BookFileVersion> SettledVersion(const std::string& file, const std::string& walFile) {
    if (!walFile.empty())
        if (const std::optional<platform::FileStatus> wal = platform::fileStatus(walFile); wal && wal->size != 0)
            return std::nullopt;
    const std::optional<platform::FileStatus> book = platform::fileStatus(file);
    if (!book) return std::nullopt;
    return BookFileVersion{book->identity.device, book->identity.inode, book->size, book->modifiedNs, book->changedNs};
}

std::optional<bool> RememberedVerdict(const BookFileVersion& version) {
    for (const Entry& entry : ReadEntries())
        if (entry.version == version) return entry.sound;
    return std::nullopt;
}

void RememberSound(const BookFileVersion& version) {
    std::vector<Entry> entries = ReadEntries();
    const Entry kept{version, true};
    if (!entries.empty() && entries.back().version == version && entries.back().sound) return;
    std::erase_if(entries, [&](const Entry& entry) { return SameFile(entry.version, version); });
    entries.push_back(kept);
    const std::size_t dropped = entries.size() > kMostEntries ? entries.size() - kMostEntries : 0;
    std::string text;
    for (auto entry = entries.begin() + static_cast<std::ptrdiff_t>(dropped); entry != entries.end(); ++entry)
        text += EntryLine(*entry);
    if (const std::optional<std::string> list = ListFile()) platform::WriteFileSafely(*list, text);
}

bool StampModified(const std::string& file) { return platform::stampModifiedNow(file) == 0; }
