// Damaged compressed blocks and bit-array streams: every decoder must answer with a failure or a
// result inside the promised size, never touch memory outside its buffers and never hang.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "common/test_paths.h"
#include "vyn/engine/compressors.h"
#include "vyn/engine/containers.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/streams.h"

namespace vyn {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Sample() {
    std::ifstream in(DataFolder() + "/pgn/chinese-notation-utf8.pgn", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One damaged copy: flipped bits, a cut, or a run of noise, chosen by the generator.
Bytes Mutate(const Bytes& original, std::mt19937& g) {
    Bytes b = original;
    switch (g() % 3) {
        case 0:
            for (unsigned n = 1 + g() % 8; n > 0; --n) b[g() % b.size()] ^= static_cast<uint8_t>(1u << (g() % 8));
            break;
        case 1:
            b.resize(1 + g() % b.size());
            break;
        default: {
            size_t at = g() % b.size();
            for (size_t i = at; i < std::min(b.size(), at + 1 + g() % 32); ++i) b[i] = static_cast<uint8_t>(g());
        }
    }
    return b;
}

TEST(CompressorsFuzz, DamagedBlocksNeverDecodeOutsideTheirBuffers) {
    const Bytes data = Sample();
    const auto expected = static_cast<int64_t>(data.size());
    std::mt19937 g(20261213);
    for (auto algorithm : {acaZLIB, acaBZIP, acaPPM}) {
        void* packed = nullptr;
        int64_t packedSize = 0;
        ASSERT_TRUE(VDBInternalCompressBuffer(algorithm, 2, data.data(), expected, packed, packedSize));
        Bytes block(static_cast<uint8_t*>(packed), static_cast<uint8_t*>(packed) + packedSize);
        MemoryManager.FreeMem(packed);
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = Mutate(block, g);
            // The header word of a PPM block names the model memory; keep it small so the run stays short.
            if (algorithm == acaPPM && damaged.size() >= 2) damaged[1] = 0x60;
            int64_t size = expected;
            void* out = nullptr;
            bool ok =
                VDBInternalDecompressBuffer(algorithm, damaged.data(), static_cast<int64_t>(damaged.size()), size, out);
            if (ok) {
                EXPECT_LE(size, expected);
                MemoryManager.FreeMem(out);
            } else {
                EXPECT_EQ(out, nullptr);
            }
        }
    }
}

TEST(CompressorsFuzz, DamagedBitArrayStreamsGiveEngineErrors) {
    TVDBBitsArray bits(300);
    for (int i = 0; i < 300; i += 7) bits.SetBit(i, true);
    TVDBMemoryStream saved;
    bits.SaveToStream(saved);
    Bytes form(saved.Memory(), saved.Memory() + saved.Size());
    std::mt19937 g(7);
    for (int round = 0; round < 500; ++round) {
        Bytes damaged = Mutate(form, g);
        TVDBMemoryStream s;
        s.Write(damaged.data(), static_cast<int64_t>(damaged.size()));
        s.SetPosition(0);
        TVDBBitsArray loaded;
        try {
            loaded.LoadFromStream(s);
        } catch (const EVDBException&) {
            continue;
        }
        EXPECT_EQ(loaded.SetBitCount(), loaded.GetNonZeroBitCount());
        if (loaded.SetBitCount() > 0) {
            int32_t last = loaded.GetBitNoByBitPosition(loaded.SetBitCount() - 1);
            EXPECT_EQ(loaded.GetBitPositionByBitNo(last), loaded.SetBitCount() - 1);
        }
    }
}

}  // namespace
}  // namespace vyn
