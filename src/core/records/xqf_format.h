#pragma once
// Byte layout of XQF records: the 1024-byte header, the chain of move records and the
// scrambling of format versions 11 and above.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace records::xqf {

inline constexpr size_t kHeaderSize = 1024;
// The format's fixed key text; scrambled versions mix it into the record keys.
inline constexpr char kKeyText[] = "[(C) Copyright Mr. Dong Shiwei.]";
inline constexpr int kOffBoard = 90;  // positions of 90 and above: piece not on the board

// Header text fields: a length byte followed by the text, inside a field of fixed width.
enum TextField {
    TITLE,
    EVENT,
    DATE,
    SITE,
    RED,
    BLACK,
    TIME_CONTROL,
    RED_TIME,
    BLACK_TIME,
    COMMENTER,
    AUTHOR,
    TEXT_FIELD_COUNT
};
struct FieldPlace {
    int offset;
    int width;
};
inline constexpr FieldPlace kTextFields[TEXT_FIELD_COUNT] = {{80, 128}, {208, 64}, {272, 16}, {288, 16},
                                                             {304, 16}, {320, 16}, {336, 64}, {400, 16},
                                                             {416, 16}, {464, 16}, {480, 16}};

// Keys of a scrambled file, all derived from header bytes 3 and 8 to 15.
struct Keys {
    uint8_t pieceOff = 0;
    uint8_t srcOff = 0;
    uint8_t dstOff = 0;
    uint32_t commentOff = 0;
    std::array<uint8_t, 32> key{};
};
Keys ComputeKeys(const uint8_t* header);

// One move of the main line; squares are x * 10 + y (x file 0-8 from red's left, y rank 0-9
// from red's side).
struct Move {
    int from = 0;
    int to = 0;
    std::string comment;
};

struct File {
    int version = 10;
    std::array<uint8_t, 32> positions{};  // by piece slot; kOffBoard or more: not on the board
    int resultByte = 0;
    // Header byte 50, 1 when black moves first. The first move tells it as well, so it matters
    // only for a position without moves.
    bool blackToMove = false;
    std::array<std::string, TEXT_FIELD_COUNT> texts;
    std::string rootComment;
    std::vector<Move> mainLine;
};

// Decodes a file; false with `error` set for a file that is not XQF or is cut short or garbled.
// Reading stops after maxMoves moves of the main line: a game keeps no more, and a crafted file
// of millions of move records would otherwise all be decoded and held.
bool Parse(std::string_view bytes, File& out, std::string& error,
           std::size_t maxMoves = std::numeric_limits<std::size_t>::max());
// Encodes `file` as an unscrambled version-10 file (positions, texts, result and main line).
std::string EncodeVersion10(const File& file);

}  // namespace records::xqf
