// Block compression of one memory buffer by the engine's algorithms: zlib, bzip2 and the PPM
// coder. Output buffers come from the engine's memory manager; the caller releases them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vyn {

enum TVDBCompressionAlgorithm : uint8_t { acaNone = 0, acaZLIB = 1, acaBZIP = 2, acaPPM = 3 };
enum TVDBCompressionLevel : uint8_t { aclNone, aclFastest, aclNormal, aclMaximum };

inline constexpr const char* VDBCompressionAlgorithmNames[4] = {"NONE", "ZLIB", "BZIP", "PPM"};

// The algorithm named (in any case); acaNone for an unknown name.
TVDBCompressionAlgorithm GetCompressionAlgorithm(const std::string& name);

// Failures of the library wrappers; the block functions below turn them into a false answer.
class ECompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EDecompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EBZCompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EBZDecompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A zlib stream (header, deflate data, Adler-32) at the given level (0 stores).
void ZLIBCompressBuf(const void* input, int64_t size, void*& output, int64_t& outputSize, int level);
// Inflates a zlib stream into at most expectedSize bytes: data that would decode to more, or a
// stream that ends early, is an error and gives no output.
void ZLIBDecompressBuf(const void* input, int64_t size, int64_t expectedSize, int64_t& outputSize, void*& output);
// A bzip2 stream with blocks of blockSize × 100 000 bytes (1 to 9).
void BZCompressBuf(const void* input, int64_t size, void*& output, int64_t& outputSize, int blockSize);
// Decompresses a bzip2 stream into at most expectedSize bytes, with the same refusals as zlib.
void BZDecompressBuf(const void* input, int64_t size, int64_t expectedSize, int64_t& outputSize, void*& output);

// Compresses a buffer with an algorithm at a mode (1 to 9). Answers true with a new output
// buffer when the compression succeeded and produced bytes; every failure answers false.
bool VDBInternalCompressBuffer(TVDBCompressionAlgorithm algorithm, int mode, const void* input, int64_t inputSize,
                               void*& output, int64_t& outputSize);
// Decompresses a buffer; size gives the uncompressed size the block promises and receives the
// bytes produced, which never exceed that promise. Every failure answers false with no output.
bool VDBInternalDecompressBuffer(TVDBCompressionAlgorithm algorithm, const void* input, int64_t inputSize,
                                 int64_t& size, void*& output);

}  // namespace vyn
