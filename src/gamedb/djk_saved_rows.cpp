#include "gamedb/djk_saved_rows.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "platform/file_names.h"
#include "platform/positioned_file.h"
#include "platform/safe_file_writer.h"

namespace {

// The layout's name and version: a file of another layout is no saved file of this one.
constexpr std::string_view kMagic = "QVDJKRA3";
constexpr size_t kPreambleBytes = kMagic.size() + 8 + 8;  // magic, body length, checksum
// The whole file at most (some fifteen million rows). More rows are not saved, so the program
// folder never holds more than this.
constexpr size_t kMaxSavedBytes = 48u << 20;
// A game or row takes two numbers of at least a byte each.
constexpr size_t kMinItemBytes = 2;

// One 64-bit state mixed with each 8-byte word: every step is one-to-one in the state, so a
// single changed word always changes the result. It finds damage, not forgery, at memory speed.
std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t state = 0x9E3779B97F4A7C15ull ^ bytes.size();
    const auto mix = [&state](std::uint64_t word) {
        state = (state ^ word) * 0xFF51AFD7ED558CCDull;
        state ^= state >> 32;
    };
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        mix(word);
    }
    if (at < bytes.size()) {
        std::uint64_t tail = 0;
        std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
        mix(tail);
    }
    return state;
}

// Small signed numbers (the differences between neighbouring game numbers, results, moves) as
// small unsigned ones: 0, -1, 1, -2, ... become 0, 1, 2, 3, ...
std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t UnZigZag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// Numbers of fixed width little-endian; counts and row values as variable-length numbers of seven
// bits a byte. The game numbers of a position's rows mostly rise by a little, so a row takes about
// three bytes instead of twelve: 1.5 MB instead of 5.1 MB for 100,000 games, fewer pages to read
// at the opening.
class Writer {
public:
    void Fixed(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) m_bytes.push_back(static_cast<char>(value >> (8 * i)));
    }
    void Varying(std::uint64_t value) {
        for (; value >= 0x80; value >>= 7) m_bytes.push_back(static_cast<char>(value | 0x80));
        m_bytes.push_back(static_cast<char>(value));
    }
    void Text(std::string_view text) {
        Varying(text.size());
        m_bytes.append(text);
    }
    std::string& Bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads what Writer wrote; once a read runs past the end every later one fails too.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool Fixed(std::uint64_t& value, int bytes) {
        if (!Holds(static_cast<size_t>(bytes), 1)) return false;
        value = 0;
        for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(m_bytes[m_at++])} << (8 * i);
        return true;
    }
    bool Varying(std::uint64_t& value) {
        // One byte is the common case (a game number a little above the last one's).
        if (m_at < m_bytes.size() && static_cast<unsigned char>(m_bytes[m_at]) < 0x80) {
            value = static_cast<unsigned char>(m_bytes[m_at++]);
            return true;
        }
        value = 0;
        for (int shift = 0; shift < 64 && m_at < m_bytes.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(m_bytes[m_at++]);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if (byte < 0x80) return true;
        }
        return false;
    }
    bool Signed(std::int64_t& value) {
        std::uint64_t raw = 0;
        if (!Varying(raw)) return false;
        value = UnZigZag(raw);
        return true;
    }
    // A number that must fit an int to be one of ours.
    bool SignedInt(int& value) {
        std::int64_t wide = 0;
        if (!Signed(wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
        value = static_cast<int>(wide);
        return true;
    }
    bool Part(std::string_view& part) {
        std::uint64_t length = 0;
        if (!Varying(length) || !Holds(length, 1)) return false;
        part = m_bytes.substr(m_at, length);
        m_at += length;
        return true;
    }
    bool Text(std::string& text) {
        std::string_view part;
        if (!Part(part)) return false;
        text.assign(part);
        return true;
    }
    // True when `count` items of at least `bytes` each can still follow: a damaged count must not
    // reserve memory for items that are not there.
    bool Holds(std::uint64_t count, size_t bytes) const { return count <= (m_bytes.size() - m_at) / bytes; }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    std::string_view m_bytes;
    size_t m_at = 0;
};

void WriteStamp(Writer& out, const DjkFileStamp& stamp) {
    out.Text(stamp.path);
    out.Text(stamp.header);
    out.Fixed(static_cast<std::uint64_t>(stamp.size), 8);
    out.Fixed(static_cast<std::uint64_t>(stamp.modifiedNs), 8);
    out.Fixed(stamp.device, 8);
    out.Fixed(stamp.inode, 8);
}

bool ReadStamp(Reader& in, DjkFileStamp& stamp) {
    std::uint64_t size = 0, modified = 0;
    if (!in.Text(stamp.path) || !in.Text(stamp.header) || !in.Fixed(size, 8) || !in.Fixed(modified, 8) ||
        !in.Fixed(stamp.device, 8) || !in.Fixed(stamp.inode, 8))
        return false;
    stamp.size = static_cast<std::int64_t>(size);
    stamp.modifiedNs = static_cast<std::int64_t>(modified);
    return true;
}

// Game numbers as differences to the one before, wrapping around like the unsigned numbers they
// are stored as, so that no pair of numbers overflows.
class NumberSteps {
public:
    std::uint64_t To(std::int64_t vno) {
        const auto difference =
            static_cast<std::int64_t>(static_cast<std::uint64_t>(vno) - static_cast<std::uint64_t>(m_last));
        m_last = vno;
        return ZigZag(difference);
    }

private:
    std::int64_t m_last = 0;
};

// Each part (the games, a position's rows) as its length in bytes and then its count and items,
// so that an opening can pass over the parts it does not decode yet.
void WritePart(Writer& out, const std::string& part) {
    out.Varying(part.size());
    out.Bytes().append(part);
}

// A part of numbered values: the games with their results, a position's rows with their moves.
template <typename NumberedValue>
std::string NumberedPart(const std::vector<NumberedValue>& items, int NumberedValue::*value) {
    Writer part;
    part.Varying(items.size());
    NumberSteps steps;
    for (const NumberedValue& item : items) {
        part.Varying(steps.To(item.vno));
        part.Varying(ZigZag(item.*value));
    }
    return std::move(part.Bytes());
}

std::optional<std::string> Encode(const DjkFileStamp& stamp, const std::vector<DjkGameResult>& games,
                                  const std::map<DjkPositionKey, DjkSharedRows>& positions) {
    Writer body;
    WriteStamp(body, stamp);
    WritePart(body, NumberedPart(games, &DjkGameResult::vresult));
    body.Varying(positions.size());
    const auto tooLarge = [&body] { return kPreambleBytes + body.Bytes().size() > kMaxSavedBytes; };
    for (const auto& [key, rows] : positions) {
        if (tooLarge()) return std::nullopt;
        body.Fixed(static_cast<std::uint32_t>(key.first), 4);
        body.Fixed(static_cast<std::uint32_t>(key.second), 4);
        WritePart(body, NumberedPart(*rows, &DjkPositionRow::vnextmove));
    }
    if (tooLarge()) return std::nullopt;
    Writer file;
    file.Bytes().append(kMagic);
    file.Fixed(body.Bytes().size(), 8);
    file.Fixed(Checksum(body.Bytes()), 8);
    file.Bytes().append(body.Bytes());
    return std::move(file.Bytes());
}

// The next game number from the difference to the last one, wrapping as Encode wrapped.
bool NextNumber(Reader& in, std::int64_t& last) {
    std::int64_t difference = 0;
    if (!in.Signed(difference)) return false;
    last = static_cast<std::int64_t>(static_cast<std::uint64_t>(last) + static_cast<std::uint64_t>(difference));
    return true;
}

// Games and position rows are both kept as a game number and one integer. Filled by push_back
// into reserved room: sizing the vector first would write all its memory twice. The whole part
// must be used.
template <typename NumberedValue>
std::optional<std::vector<NumberedValue>> DecodeNumbered(std::string_view part) {
    Reader in(part);
    std::uint64_t count = 0;
    if (!in.Varying(count) || !in.Holds(count, kMinItemBytes)) return std::nullopt;
    std::vector<NumberedValue> items;
    items.reserve(count);
    std::int64_t last = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        int value = 0;
        if (!NextNumber(in, last) || !in.SignedInt(value)) return std::nullopt;
        items.push_back({last, value});
    }
    if (!in.AtEnd()) return std::nullopt;
    return items;
}

// The whole file in one read of its size, into memory that is not cleared first: read in pieces
// into a growing buffer it took 100-200 ms at the first opening of a program run here (every page
// of fresh memory is a fault, and the growing buffer touched each one twice or more).
struct SavedBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    std::string_view View() const { return {data.get(), size}; }
};

std::optional<SavedBytes> ReadSaved(const std::string& gbkPath) {
    const std::optional<std::filesystem::path> path = platform::ToOsPath(gbkPath);
    platform::PositionedFile file;
    if (!path || file.open(path->string(), platform::FileAccess::ReadOnly) != 0) return std::nullopt;
    int error = 0;
    const std::int64_t size = file.size(error);
    if (error || size < static_cast<std::int64_t>(kPreambleBytes) || static_cast<std::uint64_t>(size) > kMaxSavedBytes)
        return std::nullopt;
    SavedBytes bytes{std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size)), static_cast<size_t>(size)};
    const platform::IoResult read = file.readAt(bytes.data.get(), bytes.size, 0);
    if (read.failed() || read.bytes != size) return std::nullopt;
    return bytes;
}

}  // namespace

bool SaveDjkReadAhead(const std::string& gbkPath, const DjkFileStamp& stamp, const std::vector<DjkGameResult>& games,
                      const std::map<DjkPositionKey, DjkSharedRows>& positions) {
    const std::optional<std::string> bytes = Encode(stamp, games, positions);
    return bytes && platform::WriteFileSafely(gbkPath, *bytes);
}

std::optional<DjkSavedRows> DjkSavedRows::Load(const std::string& gbkPath, const DjkFileStamp& stamp) {
    std::optional<SavedBytes> saved = ReadSaved(gbkPath);
    if (!saved || saved->View().substr(0, kMagic.size()) != kMagic) return std::nullopt;
    Reader preamble(saved->View().substr(kMagic.size(), 16));
    std::uint64_t length = 0, checksum = 0;
    preamble.Fixed(length, 8);
    preamble.Fixed(checksum, 8);
    const std::string_view body = saved->View().substr(kPreambleBytes);
    if (length != body.size() || checksum != Checksum(body)) return std::nullopt;
    Reader in(body);
    DjkFileStamp savedFor;
    DjkSavedRows rows;
    std::uint64_t positions = 0;
    if (!ReadStamp(in, savedFor) || !(savedFor == stamp) || !in.Part(rows.m_games) || !in.Varying(positions))
        return std::nullopt;
    for (std::uint64_t i = 0; i < positions; ++i) {
        std::uint64_t keyh = 0, keyl = 0;
        std::string_view part;
        if (!in.Fixed(keyh, 4) || !in.Fixed(keyl, 4) || !in.Part(part)) return std::nullopt;
        rows.m_positions[{static_cast<std::int32_t>(keyh), static_cast<std::int32_t>(keyl)}] = part;
    }
    if (!in.AtEnd()) return std::nullopt;
    rows.m_bytes = std::move(saved->data);
    return rows;
}

std::optional<std::vector<DjkGameResult>> DjkSavedRows::Games() const { return DecodeNumbered<DjkGameResult>(m_games); }

std::optional<std::vector<DjkPositionRow>> DjkSavedRows::Rows(DjkPositionKey key) const {
    const auto part = m_positions.find(key);
    if (part == m_positions.end()) return std::nullopt;
    return DecodeNumbered<DjkPositionRow>(part->second);
}
