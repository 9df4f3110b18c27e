// A BLOB value seen as a plain seekable stream while it is kept, in an underlying stream, as
// independently compressed blocks, each behind a 20-byte header with its sizes and a CRC32 of
// its bytes. With no compression the underlying stream holds the bytes as they are. Writing
// appends only: a write inside a compressed value changes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "vyn/engine/compressors.h"
#include "vyn/engine/containers.h"
#include "vyn/engine/streams.h"

namespace vyn {

constexpr int32_t BlockSizeForFastest = 524288;
constexpr int32_t BlockSizeForNormal = 1048576;
constexpr int32_t BlockSizeForMax = 1572864;
constexpr int64_t kCompressedBlockHeaderSize = 20;

struct TVDBBLOBDescriptor {
    int32_t BlockSize = 0;
    int64_t BlockCount = 0;
    int64_t UncompressedSize = 0;
    int64_t StartPosition = 0;
    TVDBCompressionAlgorithm CompressionAlgorithm = acaNone;
    uint8_t CompressionMode = 0;
};

// The block size a new stream takes when it is given none.
int32_t InternalGetBlockSize(uint8_t compressionMode);

class TVDBCompressedBLOBStream : public TVDBStream {
public:
    // isNew starts an empty value; tolerant cuts a stored form that ends early back to the
    // blocks that are there instead of raising.
    TVDBCompressedBLOBStream(TVDBStream& underlying, const TVDBBLOBDescriptor& descriptor, bool isNew, bool tolerant);

    void SetSize(int64_t newSize) override;
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    int64_t Size() override { return m_uncompressedSize; }

    const TVDBBLOBDescriptor& Descriptor() const { return m_descriptor; }
    int64_t BlockCount() const { return m_headers.Count(); }

private:
    bool Compressed() const { return m_algorithm != acaNone; }
    void InternalCreate(bool isNew);
    void LoadHeaders();
    std::vector<uint8_t> LoadBlock(int64_t block);
    void PrepareBufferForWriting(int64_t block, const uint8_t* bytes, int64_t length, std::vector<uint8_t>& packed);
    void InternalWriteBlock(int64_t block, const uint8_t* bytes, int64_t length);
    void InternalWriteBeyondEOF();
    void InternalSetSize(int64_t newSize);
    void InternalIncreaseSize(int64_t newSize);
    void InternalDecreaseSize(int64_t newSize);
    void InternalSeek(int64_t position);
    // The underlying stream ends where the last kept block ends.
    void CutAfterLastBlock();
    int64_t EndOfBlocks() const;
    void CalculateRate();

    TVDBStream& m_underlying;
    TVDBBLOBDescriptor m_descriptor;
    bool m_tolerant;
    TVDBCompressionAlgorithm m_algorithm;
    uint8_t m_mode;
    int64_t m_startPosition;
    TVDBCompressedStreamBlockHeadersArray m_headers;
    int64_t m_uncompressedSize = 0;
    int64_t m_compressedSize = 0;
    int64_t m_position = 0;
    double m_rate = 0;
};

}  // namespace vyn
