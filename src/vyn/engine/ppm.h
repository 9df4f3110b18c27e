// The engine's PPM coder: prediction by partial matching in the PPMd variant G form (information
// inheritance, secondary escape estimation, binary-context modelling) over a carry-less range
// coder. A coded buffer starts with a 4-byte header word naming the variant, order and memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vyn::ppm {

// The variant letter G as G - A, in bits 12 to 31 of the header word.
constexpr uint32_t kVariantG = 6;

// What one call did besides coding, for callers that watch the model (tests, statistics).
struct CodingStats {
  int restarts = 0;  // times the model memory ran out and the model started afresh
};

// Codes size bytes with the given maximum order (2 to 16) and model memory (megabytes) into
// out[0, capacity): the header word, then the coder's bytes. Answers the length written, or
// nothing when the output would not fit or the model memory cannot be had.
std::optional<size_t> Encode(const uint8_t* in, size_t size, int maxOrder, int memoryMegabytes, uint8_t* out,
                             size_t capacity, CodingStats* stats = nullptr);

// Decodes a coded buffer into out[0, capacity). Answers the number of bytes decoded, or nothing
// when the header names another variant, the model memory cannot be had, the coded bytes are not
// a valid coding, or the data would decode to more than capacity bytes. Bytes past the end of
// the input read as all bits set; nothing outside the input is ever touched.
std::optional<size_t> Decode(const uint8_t* in, size_t size, uint8_t* out, size_t capacity,
                             CodingStats* stats = nullptr);

}  // namespace vyn::ppm
