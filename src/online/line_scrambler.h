#pragma once
// The platform's line form: every client line after the identification line goes out scrambled
// with the key the server's greeting gave and the platform's substitution table, then CR LF.
// Bytes from 0x80 up (the GBK text), control characters, "/" and "\" pass unchanged.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace online {

// Ten rows of 89 printable characters and a NUL. Row 0 is the reference alphabet in which each
// key byte is looked up; rows 1 to 9 give the substitute of the reference character at the
// same position.
struct SubstitutionTable {
    static constexpr std::size_t kRowLength = 89;
    std::array<std::array<char, kRowLength + 1>, 10> rows{};
};

using ScrambleKey = std::array<unsigned char, 4>;

// The longest line the platform's 256-byte line buffer takes with CR, LF and its NUL.
inline constexpr std::size_t kMaxPlatformLine = 253;

// The row of the table the key selects, 1 to 9. The key bytes count as signed; a negative sum's
// remainder is taken as non-negative, so every key selects a row.
int ScrambleRow(const ScrambleKey& key);

// The scrambled line followed by CR LF. Throws std::length_error for a line longer than
// kMaxPlatformLine bytes.
std::string ScrambleLine(std::string_view line, const ScrambleKey& key, const SubstitutionTable& table);

}  // namespace online
