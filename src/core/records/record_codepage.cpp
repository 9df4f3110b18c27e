#include "core/records/record_codepage.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/codepage.h"

namespace records {

namespace {

static_assert(std::endian::native == std::endian::little);

constexpr unsigned kCharacterSlots = 1u << 18;

const std::vector<std::uint16_t>& GbkOfCharacter() {
    static const std::vector<std::uint16_t> table = [] {
        // Every two-byte GBK character on a line of its own, converted in one call: a call for each
        // took as many instructions as reading a few hundred games.
        std::string gbk;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                if (trail != 0x7F) gbk += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
        const std::string utf8 = platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, gbk, "?");
        std::vector<std::uint16_t> made(kCharacterSlots, 0);
        size_t at = 0;
        for (size_t character = 0; character < gbk.size(); character += 3) {
            const size_t end = utf8.find('\n', at);
            if (end == std::string::npos) break;
            const std::string_view line(utf8.data() + at, end - at);
            at = end + 1;
            const auto byte = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(line[i])); };
            // A character of three UTF-8 bytes is one of the BMP above U+07FF: no "?" stands in it.
            if (line.size() != 3 || (byte(0) & 0xF0) != 0xE0) continue;
            const unsigned slot = Utf8CharacterSlot(byte(0), byte(2) << 8 | byte(1));
            const auto lead = static_cast<unsigned char>(gbk[character]),
                       trail = static_cast<unsigned char>(gbk[character + 1]);
            if (made[slot] == 0) made[slot] = static_cast<std::uint16_t>(trail << 8 | lead);
        }
        return made;
    }();
    return table;
}

// The table's GBK bytes of the three-byte character at `bytes[i]`; 0 when the bytes there are
// no such character or one the table lacks. Utf8MoveToGbk makes the same test four characters at
// once, so a move read in place gives the bytes of its line converted.
std::uint16_t TableGbkAt(const std::uint16_t* table, const unsigned char* bytes, size_t i, size_t size) {
    const unsigned lead = bytes[i];
    if ((lead & 0xF0) != 0xE0 || i + 2 >= size || (bytes[i + 1] & 0xC0) != 0x80 || (bytes[i + 2] & 0xC0) != 0x80)
        return 0;
    return table[Utf8CharacterSlot(lead, static_cast<unsigned>(bytes[i + 2]) << 8 | bytes[i + 1])];
}

// The length of the UTF-8 character whose first byte (0x80 or more) is bytes[i], and its code
// point; 0 when the bytes there are no character (a stray or missing continuation byte, a form
// longer than needed, a surrogate).
size_t Utf8CharacterAt(const unsigned char* bytes, size_t i, size_t size, char32_t& point) {
    const unsigned lead = bytes[i];
    size_t length;
    char32_t least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (size - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) return 0;
        point = point << 6 | (bytes[i + k] & 0x3Fu);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

bool IsUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    char32_t point;
    for (size_t i = 0; i < text.size();) {
        if (bytes[i] < 0x80) {
            ++i;
        } else if (const size_t length = Utf8CharacterAt(bytes, i, text.size(), point)) {
            i += length;
        } else {
            return false;
        }
    }
    return true;
}

// Characters of the texts records hold: Chinese ideographs, punctuation and full-width forms
// (digits among them), the general punctuation of dashes, dots and quotes, and the letters of
// the names of players of other countries (Latin with its marks, as Vietnamese writes them, Greek
// and Cyrillic). Signs such as "¼" and "¬", which GBK ideographs read as UTF-8 give, are not.
bool IsCommonCharacter(char32_t point) {
    const bool latinLetter =
        (point >= 0xC0 && point <= 0x24F && point != 0xD7 && point != 0xF7) || (point >= 0x1E00 && point <= 0x1EFF);
    return (point >= 0x4E00 && point <= 0x9FFF) || (point >= 0x3000 && point <= 0x303F) ||
           (point >= 0xFF00 && point <= 0xFFEF) || (point >= 0x2010 && point <= 0x206F) || latinLetter ||
           (point >= 0x370 && point <= 0x4FF);
}

// The same in GBK: the ideographs of GB 2312 and its rows of punctuation and full-width forms.
bool IsCommonGbkCharacter(unsigned lead, unsigned trail) {
    return trail >= 0xA1 && trail <= 0xFE && ((lead >= 0xB0 && lead <= 0xF7) || lead == 0xA1 || lead == 0xA3);
}

}  // namespace

bool ReadsAsUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t characters = 0, uncommonAsUtf8 = 0;
    char32_t point;
    for (size_t i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t length = Utf8CharacterAt(bytes, i, size, point);
        if (length == 0) return false;
        ++characters;
        uncommonAsUtf8 += IsCommonCharacter(point) ? 0 : 1;
        i += length;
    }
    if (characters == 0) return false;
    size_t uncommonAsGbk = 0;
    for (size_t i = 0; i < size;) {
        const unsigned lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Not GBK at all: a byte that leads no character, or one without its second byte.
        if (lead == 0x80 || lead == 0xFF || i + 1 == size) return true;
        const unsigned trail = bytes[i + 1];
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return true;
        uncommonAsGbk += IsCommonGbkCharacter(lead, trail) ? 0 : 1;
        i += 2;
    }
    return uncommonAsUtf8 <= uncommonAsGbk;
}

std::string GbkToUtf8(std::string_view text) {
    return platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, text, "?");
}

std::string Utf8ToGbk(std::string_view text) {
    bool valid;
    return Utf8ToGbk(text, valid);
}

std::string Utf8ToGbk(std::string_view text, bool& valid) {
    // Records are converted whole, every UTF-8 PGN game before it is read: through the converter
    // alone that took a third of the instructions of reading such a game. ASCII and the
    // three-byte characters of the table (every Chinese character and full-width digit of move
    // text among them) are taken here; whatever else lies between them goes to the converter as
    // it stands, broken sequences too: none of the bytes taken here can belong to one.
    const std::uint16_t* table = GbkOfCharacter().data();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    // GBK takes no more bytes than UTF-8 for what is taken here; the converter's runs are
    // appended after the part written so far.
    std::string out(size, '\0');
    char* to = out.data();
    size_t written = 0;
    size_t runStart = std::string_view::npos;
    // Called only while a run is open: most texts have none. Only a run can hold bytes that are
    // not UTF-8: those taken here are.
    valid = true;
    auto endRun = [&](size_t end) {
        const std::string_view run = text.substr(runStart, end - runStart);
        valid = valid && IsUtf8(run);
        const std::string converted =
            platform::ConvertLossy(platform::Encoding::Utf8, platform::Encoding::Gbk, run, "?");
        out.resize(written);
        out += converted;
        written = out.size();
        out.resize(written + size - end);
        to = out.data();
        runStart = std::string_view::npos;
    };
    size_t i = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            if (runStart != std::string_view::npos) endRun(i);
            // Eight bytes at a time while all are ASCII (the room is there: `to` keeps the
            // input's size). Move text changes between ASCII and Chinese every few bytes, and a
            // library copy for each stretch cost more than the copying.
            for (std::uint64_t eight; i + 8 <= size; i += 8, written += 8) {
                std::memcpy(&eight, bytes + i, 8);
                if ((eight & 0x8080808080808080u) != 0) break;
                std::memcpy(to + written, &eight, 8);
            }
            while (i < size && bytes[i] < 0x80) to[written++] = static_cast<char>(bytes[i++]);
            continue;
        }
        if (const std::uint16_t gbk = TableGbkAt(table, bytes, i, size); gbk != 0) {
            if (runStart != std::string_view::npos) endRun(i);
            std::memcpy(to + written, &gbk, 2);
            written += 2;
            i += 3;
            continue;
        }
        if (runStart == std::string_view::npos) runStart = i;
        ++i;
    }
    if (runStart != std::string_view::npos) endRun(size);
    out.resize(written);
    return out;
}

const std::uint16_t* Utf8CharacterTable() { return GbkOfCharacter().data(); }

}  // namespace records
