#include "core/records/xqf_format.h"

#include <algorithm>

#include "platform/codepage.h"

namespace records::xqf {

namespace {

// The format's mixing function: ((b² × 54) − 35) × b, on bytes.
uint8_t Mix(uint8_t b, uint8_t factor) {
    return static_cast<uint8_t>((static_cast<uint8_t>(b * b * 54) - 35) * factor);
}

// Reads the record stream after the header, removing the running key from every byte.
class RecordStream {
public:
    RecordStream(std::string_view bytes, const Keys* keys) : m_bytes(bytes), m_keys(keys) {}
    bool AtEnd() const { return m_pos >= m_bytes.size(); }
    size_t Left() const { return m_bytes.size() - m_pos; }
    bool Byte(uint8_t& out) {
        if (AtEnd()) return false;
        out = static_cast<uint8_t>(m_bytes[m_pos++]);
        if (m_keys != nullptr) {
            out = static_cast<uint8_t>(out - m_keys->key[m_k]);
            m_k = (m_k + 1) & 31;
        }
        return true;
    }
    bool Word(uint32_t& out) {
        uint8_t b[4];
        for (uint8_t& x : b)
            if (!Byte(x)) return false;
        out = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
        return true;
    }

private:
    std::string_view m_bytes;
    const Keys* m_keys;
    size_t m_pos = kHeaderSize;
    int m_k = 0;
};

bool ReadComment(RecordStream& stream, const Keys* keys, std::string& comment, std::string& error) {
    uint32_t length;
    if (!stream.Word(length)) {
        error = "XQF record cut short in a comment length";
        return false;
    }
    if (keys != nullptr) length -= keys->commentOff;
    if (length > stream.Left()) {
        error = "XQF comment length beyond the end of the file";
        return false;
    }
    comment.resize(length);
    for (char& c : comment) {
        uint8_t b = 0;
        stream.Byte(b);
        c = static_cast<char>(b);
    }
    return true;
}

void DecodePositions(const uint8_t* header, int version, const Keys& keys, std::array<uint8_t, 32>& out) {
    for (int i = 0; i < 32; ++i) {
        uint8_t value = static_cast<uint8_t>(header[16 + i] - keys.pieceOff);
        int slot = version >= 12 ? (keys.pieceOff + 1 + i) & 31 : i;
        out[slot] = value;
    }
}

void DecodeTexts(const uint8_t* header, std::array<std::string, TEXT_FIELD_COUNT>& texts) {
    for (int f = 0; f < TEXT_FIELD_COUNT; ++f) {
        const FieldPlace place = kTextFields[f];
        int length = std::min<int>(header[place.offset], place.width - 1);
        texts[f].assign(reinterpret_cast<const char*>(header + place.offset + 1), length);
    }
}

}  // namespace

Keys ComputeKeys(const uint8_t* h) {
    Keys keys;
    keys.pieceOff = Mix(h[13], h[13]);
    keys.srcOff = Mix(h[14], keys.pieceOff);
    keys.dstOff = Mix(h[15], keys.srcOff);
    keys.commentOff = (h[12] * 256u + h[13]) % 32000u + 767u;
    uint8_t keyBytes[4];
    for (int i = 0; i < 4; ++i) keyBytes[i] = static_cast<uint8_t>((h[12 + i] & h[3]) | h[8 + i]);
    for (int j = 0; j < 32; ++j) keys.key[j] = keyBytes[j & 3] & static_cast<uint8_t>(kKeyText[j]);
    return keys;
}

bool Parse(std::string_view bytes, File& out, std::string& error, std::size_t maxMoves) {
    if (bytes.size() < kHeaderSize || bytes[0] != 'X' || bytes[1] != 'Q') {
        error = "not an XQF file";
        return false;
    }
    const auto* header = reinterpret_cast<const uint8_t*>(bytes.data());
    out = File();
    out.version = header[2];
    const bool scrambled = out.version >= 11;
    const Keys keys = scrambled ? ComputeKeys(header) : Keys();
    DecodePositions(header, out.version, keys, out.positions);
    out.resultByte = header[51];
    out.blackToMove = header[50] == 1;
    DecodeTexts(header, out.texts);

    RecordStream stream(bytes, scrambled ? &keys : nullptr);
    bool root = true;
    for (;;) {
        uint8_t from, to, flags, reserved;
        if (!stream.Byte(from) || !stream.Byte(to) || !stream.Byte(flags) || !stream.Byte(reserved)) {
            if (root && stream.AtEnd()) return true;  // a header alone: no moves
            error = "XQF move record cut short";
            return false;
        }
        std::string comment;
        const bool hasComment = !scrambled || (flags & 0x20) != 0;
        if (hasComment && !ReadComment(stream, scrambled ? &keys : nullptr, comment, error)) return false;
        if (root) {
            out.rootComment = std::move(comment);
            root = false;
        } else {
            Move move;
            move.from = static_cast<uint8_t>(from - 24 - keys.srcOff);
            move.to = static_cast<uint8_t>(to - 32 - keys.dstOff);
            if (move.from >= kOffBoard || move.to >= kOffBoard) {
                error = "XQF move record names a square off the board";
                return false;
            }
            move.comment = std::move(comment);
            out.mainLine.push_back(std::move(move));
            if (out.mainLine.size() >= maxMoves) return true;
        }
        const bool more = scrambled ? (flags & 0x80) != 0 : (flags & 0xF0) != 0;
        if (!more) return true;
    }
}

namespace {

void PutRecord(std::string& out, int from, int to, uint8_t flags, uint8_t reserved, const std::string& comment) {
    out += static_cast<char>(from);
    out += static_cast<char>(to);
    out += static_cast<char>(flags);
    out += static_cast<char>(reserved);
    const uint32_t length = static_cast<uint32_t>(comment.size());
    for (int i = 0; i < 4; ++i) out += static_cast<char>(length >> (8 * i));
    out += comment;
}

}  // namespace

std::string EncodeVersion10(const File& file) {
    std::string out(kHeaderSize, '\0');
    out[0] = 'X';
    out[1] = 'Q';
    out[2] = 10;
    int onBoard = 0;
    for (int i = 0; i < 32; ++i) {
        out[16 + i] = static_cast<char>(file.positions[i]);
        if (file.positions[i] < kOffBoard) ++onBoard;
    }
    out[50] = file.blackToMove ? 1 : 0;
    out[51] = static_cast<char>(file.resultByte);
    out[64] = onBoard < 32 ? 1 : 0;
    for (int f = 0; f < TEXT_FIELD_COUNT; ++f) {
        const FieldPlace place = kTextFields[f];
        // Cut to the field without leaving half a character behind.
        const size_t length = platform::GbkPrefixLength(file.texts[f], place.width - 1);
        out[place.offset] = static_cast<char>(length);
        out.replace(place.offset + 1, length, file.texts[f], 0, length);
    }
    const bool hasMoves = !file.mainLine.empty();
    PutRecord(out, 24, 32, hasMoves ? 0xF0 : 0, 255, file.rootComment);
    for (size_t k = 0; k < file.mainLine.size(); ++k) {
        const Move& move = file.mainLine[k];
        const bool last = k + 1 == file.mainLine.size();
        PutRecord(out, move.from + 24, move.to + 32, last ? 0 : 0xF0, 0, move.comment);
    }
    return out;
}

}  // namespace records::xqf
