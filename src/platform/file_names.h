#pragma once
// File names between the program's GBK text and the operating system, which takes UTF-8. Every
// open, save, folder walk and database open of a GBK path goes through ToOsPath.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The path the operating system knows; nothing when the GBK text holds a byte sequence that is
// no character or a zero byte (such a name must open no file at all, not some other one).
// A byte kept by OsPathText (0xFF and two hex digits) becomes that very byte again.
std::optional<std::filesystem::path> ToOsPath(std::string_view gbkPath);

// The program's GBK text for any name the system gives, such as a command line's: its UTF-8 is
// turned to GBK, and each byte that is no UTF-8 (a GBK name copied from a Windows collection) is
// kept as 0xFF and two hex digits, which no GBK text holds, so ToOsPath opens exactly the file
// named and never the one whose UTF-8 name has the same characters.
std::string OsPathText(const std::filesystem::path& path);

// A path's text for showing: kept bytes are put back as they were, which shows a Windows
// collection's GBK name as its characters.
std::string ShownPath(std::string_view gbkPath);

// The program's GBK text for a path; nothing when the name is not valid UTF-8 (Linux allows any
// bytes in a file name).
std::optional<std::string> FromOsPath(const std::filesystem::path& path);

// Whether the GBK path names a regular file (not a folder, device or pipe); false for a name
// ToOsPath refuses.
bool IsRegularFile(std::string_view gbkPath);

// The running executable's full path, from /proc/self/exe; empty when it cannot be read.
std::filesystem::path ExecutablePath();

// Whether a text that becomes a file name (a game's title) holds none of the characters a file
// name may not hold where records travel: ? \ / : " < > * | and the control characters (Windows
// forbids them all; Linux only "/", but a name holding the others cannot be copied back). Tested
// byte by byte: exact for UTF-8, whose multi-byte characters hold no byte below 0x80; in GBK a
// character whose second byte equals "\" or "|" counts as unsafe too.
bool IsFileNameSafe(std::string_view text);

// The text with each such character replaced by "_", byte by byte as above (give it UTF-8).
std::string FileNameSafeText(std::string_view text);

}  // namespace platform
