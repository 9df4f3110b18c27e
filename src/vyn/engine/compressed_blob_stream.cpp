#include "vyn/engine/compressed_blob_stream.h"

#include <algorithm>
#include <cstring>

#include "vyn/engine/definitions/field_defs.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"

namespace vyn {
namespace {

constexpr const char* kPositionText = "Cannot set stream position to %d. Position = %d, Size = %d";
constexpr const char* kTooSmallText = "Stream size = %d too small. Should be at least = %d";
constexpr const char* kWriteText =
    "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d";

void EncodeHeader(const TVDBCompressedStreamBlockHeader& h, uint8_t* bytes) {
    std::memcpy(bytes, &h.CompressedSize, 4);
    std::memcpy(bytes + 4, &h.UncompressedSize, 4);
    std::memcpy(bytes + 8, &h.Crc32, 4);
    std::memcpy(bytes + 12, &h.NextHeaderOffset, 8);
}

TVDBCompressedStreamBlockHeader DecodeHeader(const uint8_t* bytes) {
    TVDBCompressedStreamBlockHeader h;
    std::memcpy(&h.CompressedSize, bytes, 4);
    std::memcpy(&h.UncompressedSize, bytes + 4, 4);
    std::memcpy(&h.Crc32, bytes + 8, 4);
    std::memcpy(&h.NextHeaderOffset, bytes + 12, 8);
    return h;
}

// Moves the stream and raises code when it did not get there.
void MoveTo(TVDBStream& stream, int64_t position, int32_t code) {
    const int64_t reached = stream.Seek(position, soFromBeginning);
    if (reached != position) throw EVDBException(code, kPositionText, {position, reached, stream.Size()});
}

// A buffer of the memory manager, released on every way out.
class OwnedOutput {
public:
    OwnedOutput() = default;
    ~OwnedOutput() {
        if (pointer) MemoryManager.FreeAndNillMem(pointer);
    }
    OwnedOutput(const OwnedOutput&) = delete;
    OwnedOutput& operator=(const OwnedOutput&) = delete;
    void* pointer = nullptr;
};

}  // namespace

int32_t InternalGetBlockSize(uint8_t compressionMode) {
    if (compressionMode == 0) return DefaultBLOBBlockSize;
    if (compressionMode <= 3) return BlockSizeForFastest;
    if (compressionMode <= 6) return BlockSizeForNormal;
    return BlockSizeForMax;
}

TVDBCompressedBLOBStream::TVDBCompressedBLOBStream(TVDBStream& underlying, const TVDBBLOBDescriptor& descriptor,
                                                   bool isNew, bool tolerant)
    : m_underlying(underlying),
      m_descriptor(descriptor),
      m_tolerant(tolerant),
      m_algorithm(descriptor.CompressionAlgorithm),
      m_mode(descriptor.CompressionMode),
      m_startPosition(descriptor.StartPosition) {
    MoveTo(m_underlying, m_startPosition, 10103);
    BlockSize = m_descriptor.BlockSize;
    if (Compressed()) {
        InternalCreate(isNew);
        return;
    }
    MoveTo(m_underlying, m_startPosition, 10079);
    if (isNew) {
        m_descriptor.UncompressedSize = 0;
        return;
    }
    m_uncompressedSize = m_compressedSize = m_descriptor.UncompressedSize;
    const int64_t held = m_underlying.Size() - m_startPosition;
    if (m_uncompressedSize < 0 || held < m_uncompressedSize) {
        if (!m_tolerant)
            throw EVDBException(10081, kTooSmallText, {m_underlying.Size(), m_startPosition + m_uncompressedSize});
        m_uncompressedSize = m_compressedSize = m_descriptor.UncompressedSize =
            std::clamp<int64_t>(m_uncompressedSize, 0, held);
    }
}

void TVDBCompressedBLOBStream::InternalCreate(bool isNew) {
    if (isNew) {
        if (BlockSize == 0) BlockSize = InternalGetBlockSize(m_mode);
        m_descriptor.BlockCount = 0;
    }
    // Every position of the value is divided by the block size.
    if (BlockSize <= 0) throw EVDBException(30511, "Invalid BLOB block size = %d", {BlockSize});
    m_descriptor.BlockSize = BlockSize;
    LoadHeaders();
    m_position = 0;
    CalculateRate();
}

void TVDBCompressedBLOBStream::LoadHeaders() {
    const int64_t at = m_underlying.Position();
    if (at != m_startPosition) throw EVDBException(10080, kPositionText, {m_startPosition, at, m_underlying.Size()});
    m_headers.SetSize(0);
    m_uncompressedSize = m_compressedSize = 0;
    const int64_t size = m_underlying.Size();
    for (int64_t block = 0; block < m_descriptor.BlockCount; ++block) {
        const int64_t position = m_underlying.Position();
        uint8_t bytes[kCompressedBlockHeaderSize];
        const bool headerThere = size - position >= kCompressedBlockHeaderSize &&
                                 m_underlying.Read(bytes, kCompressedBlockHeaderSize) == kCompressedBlockHeaderSize;
        TVDBCompressedStreamBlockHeader header;
        if (headerThere) header = DecodeHeader(bytes);
        // A header is believed only as far as the stream holds its data and its sizes fit a block.
        const bool sane = headerThere && header.CompressedSize >= 0 && header.UncompressedSize > 0 &&
                          header.UncompressedSize <= BlockSize &&
                          header.NextHeaderOffset == header.CompressedSize + kCompressedBlockHeaderSize;
        const bool dataThere = sane && size - position >= header.NextHeaderOffset;
        if (!dataThere) {
            if (m_tolerant) {
                m_descriptor.BlockCount = block;
                break;
            }
            if (headerThere && !sane)
                throw EVDBException(30512, "Invalid compressed block header %d at position %d", {block, position});
            const int64_t needed = position + (headerThere ? header.NextHeaderOffset : kCompressedBlockHeaderSize);
            throw EVDBException(10082, kTooSmallText, {size, needed});
        }
        m_uncompressedSize += header.UncompressedSize;
        m_compressedSize += header.CompressedSize;
        m_headers.AppendItem(header, position);
        MoveTo(m_underlying, position + header.NextHeaderOffset, 10083);
    }
    m_descriptor.UncompressedSize = m_uncompressedSize;
}

std::vector<uint8_t> TVDBCompressedBLOBStream::LoadBlock(int64_t block) {
    const TVDBCompressedStreamBlockHeader& header = m_headers.Header(block);
    const int64_t position = m_headers.Position(block) + kCompressedBlockHeaderSize;
    std::vector<uint8_t> packed(static_cast<size_t>(header.CompressedSize));
    m_underlying.Seek(position, soFromBeginning);
    const int64_t read = m_underlying.Read(packed.data(), header.CompressedSize);
    if (read != header.CompressedSize)
        throw EVDBException(
            10086, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d",
            {position, m_underlying.Size(), header.CompressedSize, read});
    int64_t size = header.UncompressedSize;
    OwnedOutput output;
    if (!VDBInternalDecompressBuffer(m_algorithm, packed.data(), header.CompressedSize, size, output.pointer))
        throw EVDBException(10087, "Decompress buffer failed. CompAlg = %d, InSize = %d, OutSize = %d",
                            {static_cast<int32_t>(m_algorithm), header.CompressedSize, header.UncompressedSize});
    if (size != header.UncompressedSize)
        throw EVDBException(10088, "Decompress buffer failed. UncompSize = %d, Header.UncompSize = %d",
                            {size, header.UncompressedSize});
    const auto* bytes = static_cast<const uint8_t*>(output.pointer);
    const uint32_t crc = CRC32(0, bytes, size);
    if (crc != header.Crc32)
        throw EVDBException(10089, "Decompress buffer failed. CheckSum = %d, Header.Crc32 = %d",
                            {static_cast<int32_t>(crc), static_cast<int32_t>(header.Crc32)});
    return {bytes, bytes + size};
}

int64_t TVDBCompressedBLOBStream::Read(void* buffer, int64_t count) {
    if (count < 1 || m_position >= m_uncompressedSize) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    if (!Compressed()) {
        m_underlying.Seek(m_startPosition + m_position, soFromBeginning);
        const int64_t read = m_underlying.Read(out, std::min(count, m_uncompressedSize - m_position));
        m_position = m_underlying.Position() - m_startPosition;
        return read;
    }
    int64_t read = 0;
    while (m_position < m_uncompressedSize && read < count) {
        const int64_t block = m_position / BlockSize;
        if (block >= m_headers.Count()) throw EVDBException(10090, "Cannot read from stream. ReadSize = %d", {0});
        const std::vector<uint8_t> bytes = LoadBlock(block);
        const int64_t offset = m_position % BlockSize;
        int64_t n = std::min({BlockSize - offset, count - read, m_uncompressedSize - m_position,
                              static_cast<int64_t>(bytes.size()) - offset});
        if (n < 1) throw EVDBException(10090, "Cannot read from stream. ReadSize = %d", {n});
        std::memcpy(out + read, bytes.data() + offset, static_cast<size_t>(n));
        m_position += n;
        read += n;
    }
    return read;
}

void TVDBCompressedBLOBStream::PrepareBufferForWriting(int64_t block, const uint8_t* bytes, int64_t length,
                                                       std::vector<uint8_t>& packed) {
    TVDBCompressedStreamBlockHeader& header = m_headers.Header(block);
    header.UncompressedSize = static_cast<int32_t>(length);
    header.Crc32 = CRC32(0, bytes, length);
    OwnedOutput output;
    int64_t outputSize = 0;
    if (!VDBInternalCompressBuffer(m_algorithm, m_mode, bytes, length, output.pointer, outputSize))
        throw EVDBException(10085, "Compress buffer failed. CompAlg = %d, CompMode = %d, InSize = %d, OutSize = %d",
                            {static_cast<int32_t>(m_algorithm), static_cast<int32_t>(m_mode), length, outputSize});
    const auto* out = static_cast<const uint8_t*>(output.pointer);
    packed.assign(out, out + outputSize);
    header.CompressedSize = static_cast<int32_t>(outputSize);
    header.NextHeaderOffset = outputSize + kCompressedBlockHeaderSize;
}

void TVDBCompressedBLOBStream::InternalWriteBlock(int64_t block, const uint8_t* bytes, int64_t length) {
    std::vector<uint8_t> packed;
    PrepareBufferForWriting(block, bytes, length, packed);
    const int64_t position = m_headers.Position(block);
    MoveTo(m_underlying, position, 10099);
    uint8_t header[kCompressedBlockHeaderSize];
    EncodeHeader(m_headers.Header(block), header);
    int64_t written = m_underlying.Write(header, kCompressedBlockHeaderSize);
    if (written != kCompressedBlockHeaderSize)
        throw EVDBException(10100, kWriteText, {position, m_underlying.Size(), BlockSize, written});
    written = m_underlying.Write(packed.data(), static_cast<int64_t>(packed.size()));
    if (written != static_cast<int64_t>(packed.size()))
        throw EVDBException(10101, kWriteText, {position, m_underlying.Size(), BlockSize, written});
}

int64_t TVDBCompressedBLOBStream::EndOfBlocks() const {
    const int64_t last = m_headers.Count() - 1;
    return last < 0 ? m_startPosition : m_headers.Position(last) + m_headers.Header(last).NextHeaderOffset;
}

void TVDBCompressedBLOBStream::CutAfterLastBlock() {
    if (m_underlying.Size() > EndOfBlocks()) m_underlying.SetSize(EndOfBlocks());
}

void TVDBCompressedBLOBStream::InternalWriteBeyondEOF() {
    const int64_t target = m_position;
    InternalSetSize(target);
    m_position = target;
    if (m_uncompressedSize != target)
        throw EVDBException(10092, "Invalid stream size = %d. Should be = %d", {m_uncompressedSize, target});
}

int64_t TVDBCompressedBLOBStream::Write(const void* buffer, int64_t count) {
    const auto* in = static_cast<const uint8_t*>(buffer);
    if (!Compressed()) {
        if (count < 1) return 0;
        m_underlying.Seek(m_startPosition + m_position, soFromBeginning);
        const int64_t written = m_underlying.Write(in, count);
        m_uncompressedSize = m_compressedSize = m_underlying.Size() - m_startPosition;
        m_position = m_underlying.Position() - m_startPosition;
        m_descriptor.UncompressedSize = m_uncompressedSize;
        CalculateRate();
        return written;
    }
    if (count < 1 || m_position < m_uncompressedSize) return 0;
    if (m_position > m_uncompressedSize) InternalWriteBeyondEOF();
    int64_t written = 0;
    const int64_t remainder = m_position % BlockSize;
    if (remainder > 0) {
        // The last block is partial: it is rewritten in place with the new bytes after its own.
        const int64_t last = m_headers.Count() - 1;
        std::vector<uint8_t> bytes = LoadBlock(last);
        bytes.resize(static_cast<size_t>(remainder));
        const int64_t added = std::min<int64_t>(count, BlockSize - remainder);
        bytes.insert(bytes.end(), in, in + added);
        InternalWriteBlock(last, bytes.data(), static_cast<int64_t>(bytes.size()));
        written = added;
    }
    int64_t at = EndOfBlocks();
    while (written < count) {
        const int64_t length = std::min<int64_t>(BlockSize, count - written);
        m_headers.AppendItem({}, at);
        InternalWriteBlock(m_headers.Count() - 1, in + written, length);
        at = EndOfBlocks();
        written += length;
    }
    CutAfterLastBlock();
    m_uncompressedSize += written;
    m_position += written;
    m_descriptor.BlockCount = m_headers.Count();
    m_descriptor.UncompressedSize = m_uncompressedSize;
    CalculateRate();
    return written;
}

void TVDBCompressedBLOBStream::SetSize(int64_t newSize) { InternalSetSize(std::max<int64_t>(newSize, 0)); }

void TVDBCompressedBLOBStream::InternalSetSize(int64_t newSize) {
    if (Compressed()) {
        if (newSize > m_uncompressedSize)
            InternalIncreaseSize(newSize);
        else if (newSize < m_uncompressedSize)
            InternalDecreaseSize(newSize);
    } else {
        m_underlying.SetSize(m_startPosition + newSize);
    }
    m_uncompressedSize = m_descriptor.UncompressedSize = newSize;
    CalculateRate();
    if (m_position > newSize) m_position = newSize;
}

void TVDBCompressedBLOBStream::InternalIncreaseSize(int64_t newSize) {
    m_position = m_uncompressedSize;
    const int64_t extension = newSize - m_uncompressedSize;
    if (extension <= 0)
        throw EVDBException(10098, "Invalid extension size. NewSize = %d, UncompressedSize = %d, ExtensionSize = %d",
                            {newSize, m_uncompressedSize, extension});
    const std::vector<uint8_t> zeros(static_cast<size_t>(std::min<int64_t>(BlockSize, extension)), 0);
    for (int64_t left = extension; left > 0;) {
        const int64_t piece = std::min<int64_t>(left, static_cast<int64_t>(zeros.size()));
        const int64_t written = Write(zeros.data(), piece);
        if (written != piece)
            throw EVDBException(10097, kWriteText, {m_position, m_underlying.Size(), BlockSize, written});
        left -= piece;
    }
}

void TVDBCompressedBLOBStream::InternalDecreaseSize(int64_t newSize) {
    const int64_t full = newSize / BlockSize;
    const int64_t remainder = newSize % BlockSize;
    const int64_t kept = full + (remainder > 0 ? 1 : 0);
    if (remainder > 0) {
        const std::vector<uint8_t> bytes = LoadBlock(full);
        std::vector<uint8_t> packed;
        PrepareBufferForWriting(full, bytes.data(), remainder, packed);
        const int64_t position = m_headers.Position(full);
        m_underlying.SetSize(position);
        if (m_underlying.Size() != position)
            throw EVDBException(10093, "Invalid stream size = %d. Should be = %d", {m_underlying.Size(), position});
        MoveTo(m_underlying, position, 10094);
        uint8_t header[kCompressedBlockHeaderSize];
        EncodeHeader(m_headers.Header(full), header);
        if (m_underlying.Write(header, kCompressedBlockHeaderSize) != kCompressedBlockHeaderSize)
            throw EVDBException(10095, "Error writing to stream");
        const int64_t size = static_cast<int64_t>(packed.size());
        if (m_underlying.Write(packed.data(), size) < size) throw EVDBException(10096, "Error writing to stream");
    }
    m_headers.SetSize(kept);
    m_descriptor.BlockCount = kept;
    // The blocks past the kept ones would only be stored again with the value.
    CutAfterLastBlock();
}

int64_t TVDBCompressedBLOBStream::Seek(int64_t offset, int origin) {
    switch (origin) {
        case soFromBeginning:
            InternalSeek(offset);
            break;
        case soFromCurrent:
            InternalSeek(m_position + offset);
            break;
        case soFromEnd:
            InternalSeek(m_uncompressedSize + offset);
            break;
        default:
            break;
    }
    return m_position;
}

void TVDBCompressedBLOBStream::InternalSeek(int64_t position) {
    position = std::max<int64_t>(position, 0);
    if (Compressed()) {
        m_position = position;
        return;
    }
    m_underlying.Seek(m_startPosition + position, soFromBeginning);
    m_position = m_underlying.Position() - m_startPosition;
}

void TVDBCompressedBLOBStream::CalculateRate() {
    if (Compressed() && m_uncompressedSize > 0) {
        m_compressedSize = 0;
        for (int64_t i = 0; i < m_headers.Count(); ++i) m_compressedSize += m_headers.Header(i).CompressedSize;
        m_rate = (1.0 - static_cast<double>(m_compressedSize) / static_cast<double>(m_uncompressedSize)) * 100.0;
    } else {
        m_compressedSize = m_uncompressedSize;
        m_rate = 0;
    }
}

}  // namespace vyn
