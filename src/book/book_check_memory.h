#pragma once
// The check's verdicts kept from one opening of a book to the next, so that a large book opened
// again unchanged is not read through again (6 s for a book of 100,000 games) before its first
// write. A verdict holds for one version of the file: its device, inode, size, and modification
// and change times to the nanosecond. The program stamps a book it wrote with the time of its
// closing to the nanosecond, so that a later write by anyone (which the system stamps with its
// coarser clock) gives another version; the change time, which no program can set, changes with
// any write or stamp. They are kept in "bookcheck.txt" in the program folder, a line a book:
// device, inode, size, modification time, change time (both in nanoseconds) and the verdict,
// "sound" (the program keeps no other) or "damaged" (taken as such when found).
#include <cstdint>
#include <optional>
#include <string>

struct BookFileVersion {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const BookFileVersion&) const = default;
};

// The version of the database file (a path in the system's form) when it is settled: its
// write-ahead log (walFile, empty for none) is missing or empty. Committed changes still in the
// log are not in the file, and a version without them is not the one a reader sees. Nothing
// when the file cannot be read or is not settled.
std::optional<BookFileVersion> SettledVersion(const std::string& file, const std::string& walFile);

// The verdict kept for the version: true sound, false damaged; nothing when none is kept.
std::optional<bool> RememberedVerdict(const BookFileVersion& version);

// Keeps "sound" for the version, in place of any verdict kept for the same file. Only a sound
// verdict is kept: a check also fails when it could not read the book (another program held it
// locked past the wait), and that must not leave a sound book unwritable until it changes; a
// damaged book is checked again at each opening. Nothing happens when the list cannot be
// written: the book is then checked again at its next opening.
void RememberSound(const BookFileVersion& version);

// Sets the file's modification time to the present to the nanosecond; false on failure.
bool StampModified(const std::string& file);
