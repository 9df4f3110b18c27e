#pragma once
// Code-page conversions the record readers and their tools need.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace records {

// The mark a file saved as UTF-8 by a Windows editor begins with; it says the file is UTF-8.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// GBK to UTF-8 and back for tools and tests; a byte that does not convert becomes "?".
std::string GbkToUtf8(std::string_view text);
std::string Utf8ToGbk(std::string_view text);
// The same, telling whether the text was valid UTF-8 (`valid` false when it was not).
std::string Utf8ToGbk(std::string_view text, bool& valid);
// Whether a text that says nothing of its encoding is UTF-8: valid UTF-8 that holds characters
// of more than one byte, with no reading as GBK that is more plausible (one with fewer of the
// characters that Chinese text seldom holds). A game is told by it when its moves do not tell.
bool ReadsAsUtf8(std::string_view text);
// Where the table of Utf8CharacterTable keeps the character of the three UTF-8 bytes b0 b1 b2
// (1110xxxx 10xxxxxx 10xxxxxx): the bits of its code point, b2's above b1's, so that the last two
// bytes are taken with one load of two bytes as they lie in the text. The code point itself, put
// together byte by byte, cost a move read in place a third more instructions in the conversion.
inline unsigned Utf8CharacterSlot(unsigned b0, unsigned lastTwo) { return (b0 & 0x0Fu) << 14 | (lastTwo & 0x3F3Fu); }

// The GBK bytes of every character that UTF-8 writes in three bytes and GBK in two, at its slot,
// as they lie in the text (trail << 8 | lead: the lead byte first in memory); 0 for the others.
// Made once, on first use, from the converter itself, so that the fast paths give the
// converter's own bytes.
const std::uint16_t* Utf8CharacterTable();

// The eight bytes Utf8ToGbk makes of the twelve at `utf8` when they are four characters of three
// bytes each that GBK writes in two bytes of 0x80 or more, as every character of a Chinese move;
// false for any other bytes. `table` is Utf8CharacterTable(). UTF-8 move text is read in place
// with it, a move a call: inline, where a call of its own was a fifth of its instructions.
inline bool Utf8MoveToGbk(const std::uint16_t* table, const char* utf8, char* gbk) {
    static_assert(std::endian::native == std::endian::little);
    // A lead byte 1110xxxx at 0, 3, 6 and 9, each followed by two bytes 10xxxxxx (the bytes in
    // the order a little-endian load puts them): the test of each character at once.
    std::uint64_t first;
    std::uint32_t last;
    std::memcpy(&first, utf8, 8);
    std::memcpy(&last, utf8 + 8, 4);
    if ((first & 0xC0F0C0C0F0C0C0F0u) != 0x80E08080E08080E0u || (last & 0xC0C0F0C0u) != 0x8080E080u) return false;
    // Each character's bytes from the two loads: b0 and the two after it.
    const auto code = [table](unsigned b0, unsigned lastTwo) -> std::uint64_t {
        return table[Utf8CharacterSlot(b0, lastTwo)];
    };
    const std::uint64_t eight = code(static_cast<unsigned>(first), static_cast<unsigned>(first >> 8)) |
                                code(static_cast<unsigned>(first >> 24), static_cast<unsigned>(first >> 32)) << 16 |
                                code(static_cast<unsigned>(first >> 48), static_cast<unsigned>(first >> 56 | last << 8))
                                    << 32 |
                                code(last >> 8, last >> 16) << 48;
    // A character the table lacks has no second byte; one below 0x80 would make the move text of
    // the converted line read otherwise.
    if ((eight & 0x8000800080008000u) != 0x8000800080008000u) return false;
    std::memcpy(gbk, &eight, 8);
    return true;
}

}  // namespace records
