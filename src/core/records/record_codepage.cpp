#include "core/records/record_codepage.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/codepage.h"

namespace records {

namespace {

// The GBK bytes (lead << 8 | trail) of every character that UTF-8 writes in three bytes and GBK
// in two, by code point; 0 for the others. Made once from the converter itself, so the fast path
// gives the converter's own bytes.
const std::vector<std::uint16_t>& GbkOfCodePoint() {
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> made(0x10000, 0);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                const char gbk[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::optional<std::string> utf8 = platform::GbkToUtf8(std::string_view(gbk, 2));
                if (!utf8 || utf8->size() != 3) continue;
                const auto byte = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>((*utf8)[i])); };
                const unsigned codePoint = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
                if (made[codePoint] == 0) made[codePoint] = static_cast<std::uint16_t>(lead << 8 | trail);
            }
        return made;
    }();
    return table;
}

}  // namespace

std::string GbkToUtf8(std::string_view text) {
    return platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, text, "?");
}

std::string Utf8ToGbk(std::string_view text) {
    // Records are converted whole, every UTF-8 PGN game before it is read: through the converter
    // alone that took a third of the instructions of reading such a game. ASCII and the
    // three-byte characters of the table (every Chinese character and full-width digit of move
    // text among them) are taken here; whatever else lies between them goes to the converter as
    // it stands, broken sequences too: none of the bytes taken here can belong to one.
    const std::uint16_t* table = GbkOfCodePoint().data();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    // GBK takes no more bytes than UTF-8 for what is taken here; the converter's runs are
    // appended after the part written so far.
    std::string out(size, '\0');
    char* to = out.data();
    size_t written = 0;
    size_t runStart = std::string_view::npos;
    // Called only while a run is open: most texts have none.
    auto endRun = [&](size_t end) {
        const std::string converted = platform::ConvertLossy(platform::Encoding::Utf8, platform::Encoding::Gbk,
                                                             text.substr(runStart, end - runStart), "?");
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
        const unsigned lead = bytes[i];
        if ((lead & 0xF0) == 0xE0 && i + 2 < size && (bytes[i + 1] & 0xC0) == 0x80 && (bytes[i + 2] & 0xC0) == 0x80) {
            const unsigned codePoint = (lead & 0x0F) << 12 | (bytes[i + 1] & 0x3Fu) << 6 | (bytes[i + 2] & 0x3Fu);
            if (const std::uint16_t gbk = table[codePoint]; gbk != 0) {
                if (runStart != std::string_view::npos) endRun(i);
                to[written] = static_cast<char>(gbk >> 8);
                to[written + 1] = static_cast<char>(gbk & 0xFF);
                written += 2;
                i += 3;
                continue;
            }
        }
        if (runStart == std::string_view::npos) runStart = i;
        ++i;
    }
    if (runStart != std::string_view::npos) endRun(size);
    out.resize(written);
    return out;
}

}  // namespace records
