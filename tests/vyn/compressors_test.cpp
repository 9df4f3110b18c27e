#include "vyn/engine/compressors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/ppm.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace compressors_cases {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& name) {
    std::ifstream in(DataFolder() + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Random(size_t n, uint32_t seed) {
    std::mt19937 generator(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(generator());
    return b;
}

// Owns what the block functions hand out.
struct Block {
    void* data = nullptr;
    int64_t size = 0;
    ~Block() {
        if (data) MemoryManager.FreeMem(data);
    }
    Bytes bytes() const { return Bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size); }
};

bool Compress(TVDBCompressionAlgorithm algorithm, int mode, const Bytes& in, Block& out) {
    return VDBInternalCompressBuffer(algorithm, mode, in.data(), static_cast<int64_t>(in.size()), out.data, out.size);
}

bool Decompress(TVDBCompressionAlgorithm algorithm, const Bytes& in, int64_t expected, Block& out) {
    out.size = expected;
    return VDBInternalDecompressBuffer(algorithm, in.data(), static_cast<int64_t>(in.size()), out.size, out.data);
}

struct Sample {
    const char* name;
    Bytes data;
};

std::vector<Sample> Samples() {
    Bytes pgn = ReadFile("pgn/iccs-1125-games.pgn");
    return {
        {"one byte", Bytes{0x41}},
        {"zeros", Bytes(70000, 0)},
        {"random", Random(50000, 7)},
        {"game records (xqf)", ReadFile("xqf/FiveGoatsTest.xqf")},
        {"game records (pgn)", Bytes(pgn.begin(), pgn.begin() + 200000)},
    };
}

TEST(BlockCompressors, AlgorithmNames) {
    struct Case {
        const char* name;
        TVDBCompressionAlgorithm algorithm;
    };
    for (auto [name, algorithm] : std::vector<Case>{{"NONE", acaNone},
                                                    {"zlib", acaZLIB},
                                                    {"Bzip", acaBZIP},
                                                    {"ppm", acaPPM},
                                                    {"lzma", acaNone},
                                                    {"", acaNone}})
        EXPECT_EQ(GetCompressionAlgorithm(name), algorithm) << name;
}

TEST(BlockCompressors, EveryAlgorithmRoundTripsAtLowMiddleAndHighModes) {
    const auto samples = Samples();
    ASSERT_GT(samples[3].data.size(), 100000u);
    for (auto algorithm : {acaZLIB, acaBZIP, acaPPM}) {
        for (int mode : {1, 5, 9}) {
            for (const auto& sample : samples) {
                SCOPED_TRACE(::testing::Message()
                             << "algorithm " << int(algorithm) << " mode " << mode << " " << sample.name);
                Block packed, unpacked;
                ASSERT_TRUE(Compress(algorithm, mode, sample.data, packed));
                ASSERT_TRUE(Decompress(algorithm, packed.bytes(), static_cast<int64_t>(sample.data.size()), unpacked));
                EXPECT_EQ(unpacked.bytes(), sample.data);
                if (std::string(sample.name) == "game records (pgn)") {
                    EXPECT_LT(packed.size, static_cast<int64_t>(sample.data.size()) / 2) << "text compresses";
                }
            }
        }
    }
}

TEST(BlockCompressors, ZlibAndBzip2WriteTheirLibrariesStreamFormats) {
    Bytes data = ReadFile("pgn/chinese-notation-gbk.pgn");
    Block z, b;
    ASSERT_TRUE(Compress(acaZLIB, 6, data, z));
    ASSERT_TRUE(Compress(acaBZIP, 9, data, b));
    Bytes zb = z.bytes(), bb = b.bytes();
    EXPECT_EQ(zb[0], 0x78) << "zlib header: deflate with a 32 KiB window";
    EXPECT_EQ((zb[0] * 256 + zb[1]) % 31, 0);
    EXPECT_EQ(std::string(bb.begin(), bb.begin() + 4), "BZh9");
}

TEST(BlockCompressors, RefusalsAnswerFalseWithoutOutput) {
    Bytes data = Random(1000, 3);
    struct Case {
        const char* name;
        TVDBCompressionAlgorithm algorithm;
        int mode;
        Bytes input;
    };
    const std::vector<Case> cases = {
        {"empty input", acaZLIB, 5, {}},
        {"algorithm none", acaNone, 5, data},
        {"zlib level 10", acaZLIB, 10, data},
        {"bzip2 block size 0", acaBZIP, 0, data},
        {"bzip2 block size 10", acaBZIP, 10, data},
        {"ppm mode 0", acaPPM, 0, data},
        {"ppm mode 10", acaPPM, 10, data},
    };
    uint64_t before = MemoryManager.AllocatedSize();
    for (const auto& c : cases) {
        Block out;
        EXPECT_FALSE(Compress(c.algorithm, c.mode, c.input, out)) << c.name;
        EXPECT_EQ(out.data, nullptr) << c.name;
        EXPECT_EQ(out.size, 0) << c.name;
    }
    EXPECT_EQ(MemoryManager.AllocatedSize(), before) << "nothing is left allocated by a refusal";
}

TEST(BlockCompressors, DecompressionNeverGoesBeyondThePromisedSize) {
    Bytes data = ReadFile("pgn/chinese-notation-utf8.pgn");
    const auto size = static_cast<int64_t>(data.size());
    for (auto algorithm : {acaZLIB, acaBZIP, acaPPM}) {
        SCOPED_TRACE(int(algorithm));
        Block packed;
        ASSERT_TRUE(Compress(algorithm, 5, data, packed));
        Block exact, larger, smaller, none;
        EXPECT_TRUE(Decompress(algorithm, packed.bytes(), size, exact));
        EXPECT_EQ(exact.bytes(), data);
        EXPECT_TRUE(Decompress(algorithm, packed.bytes(), size + 5000, larger));
        EXPECT_EQ(larger.size, size) << "a shorter result is answered; the caller compares sizes";
        EXPECT_FALSE(Decompress(algorithm, packed.bytes(), size - 1, smaller)) << "one byte more than promised fails";
        EXPECT_EQ(smaller.data, nullptr);
        EXPECT_FALSE(Decompress(algorithm, packed.bytes(), 0, none));
    }
}

// A block header may promise up to 2 GB. The output grows with the data decoded, so a damaged
// block fails after little work and a sound one costs about its real size.
TEST(BlockCompressors, AHugePromiseCostsOnlyWhatTheDataDecodesTo) {
    constexpr int64_t kPromise = 0x7FFFFFFF;
    constexpr uint64_t kBound = 4u << 20;  // the 2 MB model of PPM mode 1 and a little output
    Bytes data = ReadFile("pgn/chinese-notation-utf8.pgn");
    for (auto algorithm : {acaZLIB, acaBZIP, acaPPM}) {
        SCOPED_TRACE(int(algorithm));
        Block packed;
        ASSERT_TRUE(Compress(algorithm, 1, data, packed));
        const Bytes whole = packed.bytes();
        Bytes cut(whole.begin(), whole.begin() + 24);
        cut[12] ^= 0x41;
        Bytes noise = Random(28, 13);
        noise.insert(noise.begin(), whole.begin(), whole.begin() + 4);  // the stream's own header
        struct Case {
            const char* name;
            const Bytes& block;
        };
        for (const auto& [name, block] : {Case{"cut and damaged", cut}, Case{"noise behind the header", noise}}) {
            uint64_t before = MemoryManager.AllocatedSize();
            MemoryManager.ResetPeakAllocatedSize();
            Block out;
            EXPECT_FALSE(Decompress(algorithm, block, kPromise, out)) << name;
            EXPECT_EQ(out.data, nullptr) << name;
            EXPECT_EQ(out.size, 0) << name;
            EXPECT_EQ(MemoryManager.AllocatedSize(), before) << name;
            EXPECT_LT(MemoryManager.PeakAllocatedSize() - before, kBound) << name;
        }
        uint64_t before = MemoryManager.AllocatedSize();
        MemoryManager.ResetPeakAllocatedSize();
        Block out;
        ASSERT_TRUE(Decompress(algorithm, whole, kPromise, out));
        EXPECT_EQ(out.bytes(), data);
        EXPECT_LT(MemoryManager.PeakAllocatedSize() - before, kBound) << "a sound block under a huge promise";
    }
}

TEST(BlockCompressors, TruncatedOrDamagedBlocksFail) {
    Bytes data = ReadFile("pgn/chinese-notation-utf8.pgn");
    for (auto algorithm : {acaZLIB, acaBZIP}) {
        SCOPED_TRACE(int(algorithm));
        Block packed;
        ASSERT_TRUE(Compress(algorithm, 9, data, packed));
        Bytes cut = packed.bytes();
        cut.resize(cut.size() / 2);
        Block out;
        EXPECT_FALSE(Decompress(algorithm, cut, static_cast<int64_t>(data.size()), out));
        Bytes damaged = packed.bytes();
        damaged[damaged.size() / 2] ^= 0x55;
        EXPECT_FALSE(Decompress(algorithm, damaged, static_cast<int64_t>(data.size()), out));
        Bytes noise = Random(500, 11);
        EXPECT_FALSE(Decompress(algorithm, noise, 100000, out));
    }
}

TEST(PpmCoder, HeaderWordNamesVariantOrderAndMemory) {
    Bytes data(100, 'x');
    struct Case {
        int mode;
        Bytes header;
    };
    for (const auto& [mode, header] :
         std::vector<Case>{{9, {0x3F, 0x66, 0, 0}}, {1, {0x11, 0x60, 0, 0}}, {4, {0xF4, 0x60, 0, 0}}}) {
        Block packed;
        ASSERT_TRUE(Compress(acaPPM, mode, data, packed));
        Bytes coded = packed.bytes();
        EXPECT_EQ(Bytes(coded.begin(), coded.begin() + 4), header) << mode;
    }
    Block packed, out;
    ASSERT_TRUE(Compress(acaPPM, 1, data, packed));
    Bytes otherVariant = packed.bytes();
    otherVariant[1] = 0x70;  // variant H
    EXPECT_FALSE(Decompress(acaPPM, otherVariant, 100, out));
}

TEST(PpmCoder, ModelRestartsWhenItsMemoryRunsOutAndCodingGoesOn) {
    // Game records followed by noise overflow a 2 MB model of order 2 several times.
    Bytes data = ReadFile("pgn/iccs-1125-games.pgn");
    Bytes noise = Random(400000, 5);
    data.insert(data.end(), noise.begin(), noise.end());
    Bytes packed(data.size() + data.size() / 20 + 50);
    ppm::CodingStats encoding, decoding;
    auto length = ppm::Encode(data.data(), data.size(), 2, 2, packed.data(), packed.size(), &encoding);
    ASSERT_TRUE(length);
    EXPECT_GE(encoding.restarts, 1);
    Bytes back(data.size());
    auto decoded = ppm::Decode(packed.data(), *length, back.data(), back.size(), &decoding);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, data.size());
    EXPECT_EQ(back, data);
    EXPECT_EQ(decoding.restarts, encoding.restarts);
}

TEST(PpmCoder, ModelMemoryIsTheReserveThenTheUnitsArea) {
    // Where the units run out decides where the model restarts, so the model memory holds the
    // reserve and the units and nothing else.
    for (uint32_t megabytes : {2u, 7u, 100u}) {
        const uint32_t modelBytes = megabytes << 20;
        const ppm::ModelLayout layout = ppm::ModelLayoutOf(modelBytes);
        EXPECT_EQ(layout.reserveOffset, 0u);
        EXPECT_EQ(layout.unitsOffset, 196608u);
        EXPECT_EQ(layout.unitsBytes % 12, 0u);
        EXPECT_LE(layout.unitsOffset + layout.unitsBytes, modelBytes);
        EXPECT_GT(layout.unitsOffset + layout.unitsBytes + 12, modelBytes);
    }
}

TEST(PpmCoder, OutputThatWouldNotFitFails) {
    Bytes data = Random(1000, 9);
    Bytes small(500);
    EXPECT_FALSE(ppm::Encode(data.data(), data.size(), 4, 7, small.data(), small.size()));
    Bytes fits(1100);
    EXPECT_TRUE(ppm::Encode(data.data(), data.size(), 4, 7, fits.data(), fits.size()));
}

TEST(PpmCoder, DecoderStaysInsideItsInputAndOutput) {
    Bytes data = ReadFile("pgn/chinese-notation-utf8.pgn");
    Bytes packed(data.size() + data.size() / 20 + 50);
    auto length = ppm::Encode(data.data(), data.size(), 5, 16, packed.data(), packed.size());
    ASSERT_TRUE(length);
    // Every cut of the coded bytes decodes to a failure or to a prefix-sized result, never more
    // than the room given; the input is copied to an exact-size buffer so that a read past it
    // would be caught by the sanitizer build.
    for (size_t cut : {size_t{4}, size_t{5}, *length / 3, *length - 1}) {
        Bytes input(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(cut));
        Bytes out(data.size());
        auto decoded = ppm::Decode(input.data(), input.size(), out.data(), out.size());
        EXPECT_FALSE(decoded) << cut << ": a cut coding asks for bytes past its end";
        if (decoded) {
            EXPECT_LE(*decoded, out.size()) << cut;
        }
    }
    EXPECT_FALSE(ppm::Decode(packed.data(), 3, nullptr, 0)) << "shorter than its header";
}

}  // namespace compressors_cases
}  // namespace
}  // namespace vyn
