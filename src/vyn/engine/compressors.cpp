#include "vyn/engine/compressors.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

#include "vyn/engine/memory_manager.h"
#include "vyn/engine/ppm.h"

namespace vyn {
namespace {

// Model order and memory (megabytes) of the PPM coder by mode 1 to 9.
constexpr int PPM_MO[9] = {2, 3, 4, 5, 7, 8, 10, 13, 16};
constexpr int PPM_SA[9] = {2, 3, 7, 16, 22, 25, 40, 100, 100};

constexpr int64_t kGrowth = 256;
// A decoder's first output room when the block promises more: small enough that a damaged
// promise costs nothing, large enough that usual blocks decode without growing.
constexpr int64_t kFirstDecodeRoom = 64 * 1024;

int64_t RoundUp256(int64_t n) { return (n + 255) / 256 * 256; }

void CCheck(int code) {
    if (code < 0) throw ECompressionError("error");
}
void DCheck(int code) {
    if (code < 0) throw EDecompressionError("error");
}
void BZCCheck(int code) {
    if (code < 0) throw EBZCompressionError("error " + std::to_string(code));
}
void BZDCheck(int code) {
    if (code < 0) throw EBZDecompressionError("error " + std::to_string(code));
}

// The libraries count their buffers in 32-bit units; larger blocks are refused.
unsigned int LibrarySize(int64_t n) {
    if (n < 0 || n > std::numeric_limits<unsigned int>::max()) throw ECompressionError("error");
    return static_cast<unsigned int>(n);
}

// One output buffer of the memory manager that grows while a library writes into it and is cut
// to the bytes produced at the end.
class GrowingOutput {
public:
    explicit GrowingOutput(int64_t initial) : m_block(static_cast<uint64_t>(initial)), m_capacity(initial) {}
    uint8_t* At(int64_t offset) const { return m_block.data() + offset; }
    int64_t Capacity() const { return m_capacity; }
    void Grow(int64_t by) {
        MemoryManager.ReallocMem(m_block.pointer(), static_cast<uint64_t>(m_capacity + by));
        m_capacity += by;
    }
    // Doubles the room, never beyond limit; false when the room already reaches it. Doubling keeps
    // the copies of growing in proportion to the bytes decoded.
    bool GrowToward(int64_t limit) {
        if (m_capacity >= limit) return false;
        Grow(std::min(m_capacity, limit - m_capacity));
        return true;
    }
    void Hand(int64_t produced, void*& output, int64_t& outputSize) {
        MemoryManager.ReallocMem(m_block.pointer(), static_cast<uint64_t>(produced));
        outputSize = produced;
        output = m_block.release();
    }

private:
    MemoryBlock m_block;
    int64_t m_capacity;
};

class Deflater {
public:
    explicit Deflater(int level) { CCheck(deflateInit(&z, level)); }
    ~Deflater() { deflateEnd(&z); }
    z_stream z{};
};

class Inflater {
public:
    Inflater() { DCheck(inflateInit(&z)); }
    ~Inflater() { inflateEnd(&z); }
    z_stream z{};
};

class BzCompressor {
public:
    explicit BzCompressor(int blockSize) { BZCCheck(BZ2_bzCompressInit(&s, blockSize, 0, 0)); }
    ~BzCompressor() { BZ2_bzCompressEnd(&s); }
    bz_stream s{};
};

class BzDecompressor {
public:
    BzDecompressor() { BZDCheck(BZ2_bzDecompressInit(&s, 0, 0)); }
    ~BzDecompressor() { BZ2_bzDecompressEnd(&s); }
    bz_stream s{};
};

// The room a decoder starts with: the promised size when it is small, otherwise room for a
// good ratio on the input, so that memory follows the data decoded, not the promise.
int64_t FirstDecodeRoom(int64_t inputSize, int64_t expectedSize) {
    return std::min(expectedSize, std::max(kFirstDecodeRoom, RoundUp256(inputSize) * 4));
}

}  // namespace

TVDBCompressionAlgorithm GetCompressionAlgorithm(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < 4; ++i)
        if (upper == VDBCompressionAlgorithmNames[i]) return static_cast<TVDBCompressionAlgorithm>(i);
    return acaNone;
}

void ZLIBCompressBuf(const void* input, int64_t size, void*& output, int64_t& outputSize, int level) {
    Deflater d(level);
    GrowingOutput out(RoundUp256(size + size / 10 + 12));
    d.z.next_in = static_cast<Bytef*>(const_cast<void*>(input));
    d.z.avail_in = LibrarySize(size);
    for (;;) {
        d.z.next_out = out.At(static_cast<int64_t>(d.z.total_out));
        d.z.avail_out = LibrarySize(out.Capacity() - static_cast<int64_t>(d.z.total_out));
        int code = deflate(&d.z, Z_FINISH);
        CCheck(code);
        if (code == Z_STREAM_END) break;
        out.Grow(kGrowth);
    }
    out.Hand(static_cast<int64_t>(d.z.total_out), output, outputSize);
}

void ZLIBDecompressBuf(const void* input, int64_t size, int64_t expectedSize, int64_t& outputSize, void*& output) {
    output = nullptr;
    outputSize = 0;
    if (expectedSize <= 0) throw EDecompressionError("error");
    Inflater inflater;
    auto& z = inflater.z;
    GrowingOutput out(FirstDecodeRoom(size, expectedSize));
    z.next_in = static_cast<Bytef*>(const_cast<void*>(input));
    z.avail_in = LibrarySize(size);
    for (;;) {
        z.next_out = out.At(static_cast<int64_t>(z.total_out));
        z.avail_out = LibrarySize(out.Capacity() - static_cast<int64_t>(z.total_out));
        int code = inflate(&z, Z_NO_FLUSH);
        DCheck(code);
        if (code == Z_STREAM_END) break;
        if (code == Z_NEED_DICT) throw EDecompressionError("error");
        if (z.avail_out != 0) throw EDecompressionError("error");  // the input ended inside the stream
        if (out.GrowToward(expectedSize)) continue;
        // The promised size is reached: the stream may only end now, its last codes needing no room.
        Bytef probe;
        z.next_out = &probe;
        z.avail_out = 1;
        if (inflate(&z, Z_NO_FLUSH) != Z_STREAM_END || z.avail_out != 1) throw EDecompressionError("error");
        break;
    }
    out.Hand(static_cast<int64_t>(z.total_out), output, outputSize);
}

void BZCompressBuf(const void* input, int64_t size, void*& output, int64_t& outputSize, int blockSize) {
    BzCompressor c(blockSize);
    GrowingOutput out(RoundUp256(size + size / 10 + 12));
    c.s.next_in = static_cast<char*>(const_cast<void*>(input));
    c.s.avail_in = LibrarySize(size);
    int64_t produced = 0;
    for (;;) {
        c.s.next_out = reinterpret_cast<char*>(out.At(produced));
        c.s.avail_out = LibrarySize(out.Capacity() - produced);
        unsigned int before = c.s.avail_out;
        int code = BZ2_bzCompress(&c.s, BZ_FINISH);
        BZCCheck(code);
        produced += before - c.s.avail_out;
        if (code == BZ_STREAM_END) break;
        out.Grow(kGrowth);
    }
    out.Hand(produced, output, outputSize);
}

void BZDecompressBuf(const void* input, int64_t size, int64_t expectedSize, int64_t& outputSize, void*& output) {
    output = nullptr;
    outputSize = 0;
    if (expectedSize <= 0) throw EBZDecompressionError("error 0");
    BzDecompressor d;
    GrowingOutput out(FirstDecodeRoom(size, expectedSize));
    d.s.next_in = static_cast<char*>(const_cast<void*>(input));
    d.s.avail_in = LibrarySize(size);
    int64_t produced = 0;
    for (;;) {
        d.s.next_out = reinterpret_cast<char*>(out.At(produced));
        d.s.avail_out = LibrarySize(out.Capacity() - produced);
        unsigned int before = d.s.avail_out;
        int code = BZ2_bzDecompress(&d.s);
        BZDCheck(code);
        produced += before - d.s.avail_out;
        if (code == BZ_STREAM_END) break;
        if (d.s.avail_out != 0) throw EBZDecompressionError("error 0");  // the input ended inside the stream
        if (out.GrowToward(expectedSize)) continue;
        // The promised size is reached: the stream may only end now, without another byte.
        char probe;
        d.s.next_out = &probe;
        d.s.avail_out = 1;
        if (BZ2_bzDecompress(&d.s) != BZ_STREAM_END || d.s.avail_out != 1) throw EBZDecompressionError("error 0");
        break;
    }
    out.Hand(produced, output, outputSize);
}

namespace {

bool PPMCompress(int mode, const void* input, int64_t inputSize, void*& output, int64_t& outputSize) {
    if (mode < 1 || mode > 9) return false;
    MemoryBlock out(static_cast<uint64_t>(inputSize + inputSize / 20 + 50));
    auto length = ppm::Encode(static_cast<const uint8_t*>(input), static_cast<size_t>(inputSize), PPM_MO[mode - 1],
                              PPM_SA[mode - 1], out.data(), static_cast<size_t>(out.size()));
    if (!length) return false;
    outputSize = static_cast<int64_t>(*length);
    output = out.release();
    return true;
}

// The PPM decoder's output: room that grows with the decoded bytes up to the promised size.
class PPMOutput : public ppm::DecodeOutput {
public:
    PPMOutput(int64_t inputSize, int64_t expectedSize)
        : m_out(FirstDecodeRoom(inputSize, expectedSize)), m_limit(expectedSize) {}
    std::span<uint8_t> Room(size_t decoded) override {
        auto at = static_cast<int64_t>(decoded);
        if (at == m_out.Capacity() && !m_out.GrowToward(m_limit)) return {};
        return {m_out.At(at), static_cast<size_t>(m_out.Capacity() - at)};
    }
    void Hand(int64_t produced, void*& output, int64_t& outputSize) { m_out.Hand(produced, output, outputSize); }

private:
    GrowingOutput m_out;
    int64_t m_limit;
};

bool PPMDecompress(const void* input, int64_t inputSize, int64_t expectedSize, void*& output, int64_t& outputSize) {
    if (expectedSize <= 0) return false;
    PPMOutput out(inputSize, expectedSize);
    auto length = ppm::Decode(static_cast<const uint8_t*>(input), static_cast<size_t>(inputSize), out);
    if (!length || *length == 0) return false;
    out.Hand(static_cast<int64_t>(*length), output, outputSize);
    return true;
}

void Discard(void*& output, int64_t& outputSize) {
    if (output) MemoryManager.FreeAndNillMem(output);
    outputSize = 0;
}

}  // namespace

bool VDBInternalCompressBuffer(TVDBCompressionAlgorithm algorithm, int mode, const void* input, int64_t inputSize,
                               void*& output, int64_t& outputSize) {
    output = nullptr;
    outputSize = 0;
    if (algorithm == acaNone || inputSize <= 0 || !input) return false;
    try {
        switch (algorithm) {
            case acaZLIB:
                ZLIBCompressBuf(input, inputSize, output, outputSize, mode);
                break;
            case acaBZIP:
                BZCompressBuf(input, inputSize, output, outputSize, mode);
                break;
            case acaPPM:
                PPMCompress(mode, input, inputSize, output, outputSize);
                break;
            default:
                return false;
        }
    } catch (const std::exception&) {
        Discard(output, outputSize);
        return false;
    }
    if (outputSize > 0) return true;
    Discard(output, outputSize);
    return false;
}

bool VDBInternalDecompressBuffer(TVDBCompressionAlgorithm algorithm, const void* input, int64_t inputSize,
                                 int64_t& size, void*& output) {
    int64_t expectedSize = size;
    output = nullptr;
    size = 0;
    if (algorithm == acaNone || inputSize <= 0 || !input) return false;
    try {
        switch (algorithm) {
            case acaZLIB:
                ZLIBDecompressBuf(input, inputSize, expectedSize, size, output);
                break;
            case acaBZIP:
                BZDecompressBuf(input, inputSize, expectedSize, size, output);
                break;
            case acaPPM:
                PPMDecompress(input, inputSize, expectedSize, output, size);
                break;
            default:
                return false;
        }
    } catch (const std::exception&) {
        Discard(output, size);
        return false;
    }
    if (size > 0) return true;
    Discard(output, size);
    return false;
}

}  // namespace vyn
