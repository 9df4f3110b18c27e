#include "vyn/engine/compressed_blob_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine_error_matchers.h"
#include "platform/random_source.h"
#include "vyn/engine/exceptions.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace compressed_blob_stream_cases {

using testing::ExpectErrors;

std::vector<uint8_t> Bytes(int64_t size, uint64_t seed = 1) {
    platform::RandomSource random(seed);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // Runs of a few letters: compressible, but not trivially.
    for (auto& b : bytes) b = static_cast<uint8_t>('a' + random.between(0, 5));
    return bytes;
}

std::vector<uint8_t> ReadAll(TVDBStream& stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
    stream.Seek(0, soFromBeginning);
    EXPECT_EQ(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size())), static_cast<int64_t>(bytes.size()));
    return bytes;
}

TVDBBLOBDescriptor Descriptor(TVDBCompressionAlgorithm algorithm, int32_t blockSize = 1000) {
    TVDBBLOBDescriptor d;
    d.BlockSize = blockSize;
    d.CompressionAlgorithm = algorithm;
    d.CompressionMode = 6;
    return d;
}

class CompressedStreamTest : public ::testing::TestWithParam<TVDBCompressionAlgorithm> {};

// Values written in pieces of every shape, read back through a new stream over the stored form.
TEST_P(CompressedStreamTest, ValuesWrittenInPiecesReadBackWhole) {
    for (int64_t size : {0, 1, 999, 1000, 1001, 3000, 7777}) {
        SCOPED_TRACE(size);
        const auto value = Bytes(size, static_cast<uint64_t>(size));
        TVDBMemoryStream stored;
        TVDBCompressedBLOBStream writer(stored, Descriptor(GetParam()), true, false);
        for (int64_t at = 0; at < size;) {
            const int64_t piece = std::min<int64_t>(size - at, 1 + at % 700);
            ASSERT_EQ(writer.Write(value.data() + at, piece), piece);
            at += piece;
        }
        EXPECT_EQ(writer.Size(), size);
        const TVDBBLOBDescriptor written = writer.Descriptor();
        EXPECT_EQ(written.UncompressedSize, size);
        if (GetParam() != acaNone) {
            EXPECT_EQ(written.BlockCount, (size + 999) / 1000);
        }
        TVDBCompressedBLOBStream reader(stored, written, false, false);
        EXPECT_EQ(ReadAll(reader), value);
        // A read from the middle across a block edge.
        if (size > 1500) {
            std::vector<uint8_t> part(600);
            reader.Seek(700, soFromBeginning);
            ASSERT_EQ(reader.Read(part.data(), 600), 600);
            EXPECT_TRUE(std::equal(part.begin(), part.end(), value.begin() + 700));
        }
    }
}

TEST_P(CompressedStreamTest, GrowingAndShrinkingKeepTheValue) {
    auto value = Bytes(2500);
    TVDBMemoryStream stored;
    TVDBCompressedBLOBStream blob(stored, Descriptor(GetParam()), true, false);
    blob.Write(value.data(), 2500);
    blob.SetSize(1700);
    value.resize(1700);
    EXPECT_EQ(ReadAll(blob), value);
    blob.SetSize(4100);  // zeros appended
    value.resize(4100, 0);
    EXPECT_EQ(ReadAll(blob), value);
    blob.Seek(0, soFromEnd);
    blob.Write("xyz", 3);
    value.insert(value.end(), {'x', 'y', 'z'});
    TVDBCompressedBLOBStream again(stored, blob.Descriptor(), false, false);
    EXPECT_EQ(ReadAll(again), value);
    blob.SetSize(0);
    EXPECT_EQ(blob.Size(), 0);
    if (GetParam() != acaNone) {
        EXPECT_EQ(blob.Descriptor().BlockCount, 0);
    }
    EXPECT_EQ(stored.Size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Algorithms, CompressedStreamTest, ::testing::Values(acaNone, acaZLIB, acaBZIP, acaPPM));

TEST(CompressedStream, BlocksAppendingAndPositions) {
    TVDBMemoryStream stored;
    TVDBCompressedBLOBStream blob(stored, Descriptor(acaZLIB, 100), true, false);
    const auto value = Bytes(300);
    blob.Write(value.data(), 300);
    EXPECT_EQ(blob.Descriptor().BlockCount, 3);
    blob.Write("!", 1);  // exactly k blocks: one more block of 1 byte
    EXPECT_EQ(blob.Descriptor().BlockCount, 4);
    blob.Write("??", 2);  // the partial last block is rewritten in place
    EXPECT_EQ(blob.Descriptor().BlockCount, 4);
    blob.Seek(10, soFromBeginning);
    EXPECT_EQ(blob.Write("zz", 2), 0);  // inside the value nothing is written
    EXPECT_EQ(blob.Size(), 303);
    EXPECT_EQ(blob.Seek(-50, soFromBeginning), 0);
    EXPECT_EQ(blob.Seek(-3, soFromEnd), 300);
    EXPECT_EQ(blob.Seek(5, 9), 300);  // an unknown origin leaves the position
    blob.Seek(310, soFromBeginning);  // beyond the end: zeros up to the position first
    blob.Write("e", 1);
    EXPECT_EQ(blob.Size(), 311);
    std::vector<uint8_t> tail(8);
    blob.Seek(303, soFromBeginning);
    blob.Read(tail.data(), 8);
    EXPECT_EQ(tail, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 'e'}));
    // Default block sizes by mode for a new stream given none.
    EXPECT_EQ(InternalGetBlockSize(0), 102400);
    EXPECT_EQ(InternalGetBlockSize(3), 524288);
    EXPECT_EQ(InternalGetBlockSize(6), 1048576);
    EXPECT_EQ(InternalGetBlockSize(9), 1572864);
    TVDBMemoryStream other;
    TVDBBLOBDescriptor none = Descriptor(acaBZIP, 0);
    none.CompressionMode = 2;
    EXPECT_EQ(TVDBCompressedBLOBStream(other, none, true, false).Descriptor().BlockSize, 524288);
}

// The stored form's bytes: a header of compressed size, size, CRC32 from 0 without inversion and
// the distance to the next header.
TEST(CompressedStream, StoredFormAndItsDamage) {
    TVDBMemoryStream stored;
    TVDBCompressedBLOBStream blob(stored, Descriptor(acaZLIB, 100), true, false);
    const auto value = Bytes(250);
    blob.Write(value.data(), 250);
    const TVDBBLOBDescriptor d = blob.Descriptor();
    int32_t compressed, size;
    uint32_t crc;
    int64_t next;
    std::memcpy(&compressed, stored.Memory(), 4);
    std::memcpy(&size, stored.Memory() + 4, 4);
    std::memcpy(&crc, stored.Memory() + 8, 4);
    std::memcpy(&next, stored.Memory() + 12, 8);
    EXPECT_EQ(size, 100);
    EXPECT_EQ(crc, CRC32(0, value.data(), 100));
    EXPECT_EQ(next, compressed + 20);
    const std::vector<uint8_t> good(stored.Memory(), stored.Memory() + stored.Size());

    auto reopen = [&](const std::vector<uint8_t>& bytes, bool tolerant) {
        TVDBMemoryStream copy;
        copy.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        TVDBCompressedBLOBStream damaged(copy, d, false, tolerant);
        return std::make_pair(damaged.Size(), ReadAll(damaged));
    };
    auto badCrc = good;
    std::memcpy(badCrc.data() + 8, "\x01\x00\x00\x00", 4);
    // Cut in the middle of the third block's header: a tolerant stream keeps two blocks.
    const std::vector<uint8_t> cut(good.begin(), good.begin() + 2 * (20 + compressed) + 10);
    auto [cutSize, cutBytes] = reopen(cut, true);
    EXPECT_EQ(cutSize, 200);
    EXPECT_TRUE(std::equal(cutBytes.begin(), cutBytes.end(), value.begin()));
    auto hugeSize = good;
    const int32_t huge = 0x7FFFFFF0;
    std::memcpy(hugeSize.data() + 4, &huge, 4);
    ExpectErrors({{"checksum", [&] { reopen(badCrc, false); }, 10089,
                   "Decompress buffer failed. CheckSum = " + std::to_string(static_cast<int32_t>(crc)) +
                       ", Header.Crc32 = 1 - Native error: 10089"},
                  {"cut", [&] { reopen(cut, false); }, 10082,
                   "Stream size = " + std::to_string(cut.size()) + " too small. Should be at least = " +
                       std::to_string(2 * (20 + compressed) + 20) + " - Native error: 10082"},
                  {"header beyond the block size", [&] { reopen(hugeSize, false); }, 30512,
                   "Invalid compressed block header 0 at position 0 - Native error: 30512"}});
}

}  // namespace compressed_blob_stream_cases
}  // namespace
}  // namespace vyn
