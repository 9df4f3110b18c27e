#include "online/line_scrambler.h"

#include <stdexcept>

namespace online {
namespace {

int Signed(unsigned char byte) { return static_cast<signed char>(byte); }

bool Changeable(int c) { return c >= 32 && c != '/' && c != '\\'; }

// Each key byte looked up in the reference row (its NUL included) and replaced by the selected
// row's byte at that place; a byte the reference row lacks stays as it is.
ScrambleKey ScrambledKey(const ScrambleKey& key, const SubstitutionTable& table) {
    const auto& reference = table.rows[0];
    const auto& row = table.rows[static_cast<std::size_t>(ScrambleRow(key))];
    ScrambleKey scrambled = key;
    for (std::size_t i = 0; i < key.size(); ++i) {
        for (std::size_t j = 0; j < reference.size(); ++j) {
            if (static_cast<unsigned char>(reference[j]) == key[i]) {
                scrambled[i] = static_cast<unsigned char>(row[j]);
                break;
            }
        }
    }
    return scrambled;
}

}  // namespace

int ScrambleRow(const ScrambleKey& key) {
    int sum = 0;
    for (const unsigned char byte : key) sum += Signed(byte);
    const int row = (sum % 10 + 10) % 10;
    return row == 0 ? 1 : row;
}

std::string ScrambleLine(std::string_view line, const ScrambleKey& key, const SubstitutionTable& table) {
    if (line.size() > kMaxPlatformLine) throw std::length_error("platform line longer than 253 bytes");
    const ScrambleKey scrambled = ScrambledKey(key, table);
    std::string out;
    out.reserve(line.size() + 2);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const int c = Signed(static_cast<unsigned char>(line[i]));
        int sent = c;
        if (Changeable(c)) {
            const int x = c ^ Signed(scrambled[i % 4]);
            if (Changeable(x)) sent = x;
        }
        out.push_back(static_cast<char>(sent));
    }
    out += "\r\n";
    return out;
}

}  // namespace online
