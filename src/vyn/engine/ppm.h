// The engine's PPM coder: prediction by partial matching in the PPMd variant G form (information
// inheritance, secondary escape estimation, binary-context modelling) over a carry-less range
// coder. A coded buffer starts with a 4-byte header word naming the variant, order and memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vyn::ppm {

// The variant letter G as G - A, in bits 12 to 31 of the header word.
constexpr uint32_t kVariantG = 6;

// What one call did besides coding, for callers that watch the model (tests, statistics).
struct CodingStats {
    int restarts = 0;  // times the model memory ran out and the model started afresh
};

// Where things lie in a model memory of modelBytes (offsets from its start): the reserve of 128
// blocks of 128 units first, then the units area to the last whole unit, in which contexts are
// taken from the top and statistics from the bottom. The model memory holds nothing else, so the
// model restarts only when its units run out. The text of the symbols coded since the last
// restart (the raw successors of contexts not yet made) lives in a separate area of textBytes
// before it; a text area that fills up also restarts the model.
struct ModelLayout {
    uint32_t reserveOffset = 0;
    uint32_t unitsOffset = 0;
    uint32_t unitsBytes = 0;
    uint32_t textBytes = 0;
};
ModelLayout ModelLayoutOf(uint32_t modelBytes);

// Codes size bytes with the given maximum order (2 to 16) and model memory (megabytes) into
// out[0, capacity): the header word, then the coder's bytes. Answers the length written, or
// nothing when the output would not fit or the model memory cannot be had.
std::optional<size_t> Encode(const uint8_t* in, size_t size, int maxOrder, int memoryMegabytes, uint8_t* out,
                             size_t capacity, CodingStats* stats = nullptr);

// Where decoded bytes go. The decoder asks for room only when the bytes come, so a caller can
// grow its buffer with the data instead of reserving the whole size a block promises.
class DecodeOutput {
public:
    virtual ~DecodeOutput() = default;
    // Room for the bytes after the first `decoded` ones (which stay as written, though the buffer
    // may have moved); an empty span when no more bytes are allowed.
    virtual std::span<uint8_t> Room(size_t decoded) = 0;
};

// Decodes a coded buffer into out. Answers the number of bytes decoded, or nothing when the
// header names another variant, the model memory cannot be had, the coded bytes are not a valid
// coding, or out gives no room for a decoded byte. A coding never needs a byte past its end
// (the coder closes with its full state), so a decoder that asks for one has a cut or damaged
// block and fails: work stays in proportion to the input, and nothing outside it is touched.
std::optional<size_t> Decode(const uint8_t* in, size_t size, DecodeOutput& out, CodingStats* stats = nullptr);

// Decodes into out[0, capacity), with the same refusals; more than capacity bytes fail.
std::optional<size_t> Decode(const uint8_t* in, size_t size, uint8_t* out, size_t capacity,
                             CodingStats* stats = nullptr);

}  // namespace vyn::ppm
