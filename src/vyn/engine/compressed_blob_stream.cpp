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
    : underlying_(underlying),
      descriptor_(descriptor),
      tolerant_(tolerant),
      algorithm_(descriptor.CompressionAlgorithm),
      mode_(descriptor.CompressionMode),
      startPosition_(descriptor.StartPosition) {
    MoveTo(underlying_, startPosition_, 10103);
    BlockSize = descriptor_.BlockSize;
    if (Compressed()) {
        InternalCreate(isNew);
        return;
    }
    MoveTo(underlying_, startPosition_, 10079);
    if (isNew) {
        descriptor_.UncompressedSize = 0;
        return;
    }
    uncompressedSize_ = compressedSize_ = descriptor_.UncompressedSize;
    const int64_t held = underlying_.Size() - startPosition_;
    if (uncompressedSize_ < 0 || held < uncompressedSize_) {
        if (!tolerant_)
            throw EVDBException(10081, kTooSmallText, {underlying_.Size(), startPosition_ + uncompressedSize_});
        uncompressedSize_ = compressedSize_ = descriptor_.UncompressedSize =
            std::clamp<int64_t>(uncompressedSize_, 0, held);
    }
}

void TVDBCompressedBLOBStream::InternalCreate(bool isNew) {
    if (isNew) {
        if (BlockSize == 0) BlockSize = InternalGetBlockSize(mode_);
        descriptor_.BlockCount = 0;
    }
    // Every position of the value is divided by the block size.
    if (BlockSize <= 0) throw EVDBException(30511, "Invalid BLOB block size = %d", {BlockSize});
    descriptor_.BlockSize = BlockSize;
    LoadHeaders();
    position_ = 0;
    CalculateRate();
}

void TVDBCompressedBLOBStream::LoadHeaders() {
    const int64_t at = underlying_.Position();
    if (at != startPosition_) throw EVDBException(10080, kPositionText, {startPosition_, at, underlying_.Size()});
    headers_.SetSize(0);
    uncompressedSize_ = compressedSize_ = 0;
    const int64_t size = underlying_.Size();
    for (int64_t block = 0; block < descriptor_.BlockCount; ++block) {
        const int64_t position = underlying_.Position();
        uint8_t bytes[kCompressedBlockHeaderSize];
        const bool headerThere = size - position >= kCompressedBlockHeaderSize &&
                                 underlying_.Read(bytes, kCompressedBlockHeaderSize) == kCompressedBlockHeaderSize;
        TVDBCompressedStreamBlockHeader header;
        if (headerThere) header = DecodeHeader(bytes);
        // A header is believed only as far as the stream holds its data and its sizes fit a block.
        const bool sane = headerThere && header.CompressedSize >= 0 && header.UncompressedSize > 0 &&
                          header.UncompressedSize <= BlockSize &&
                          header.NextHeaderOffset == header.CompressedSize + kCompressedBlockHeaderSize;
        const bool dataThere = sane && size - position >= header.NextHeaderOffset;
        if (!dataThere) {
            if (tolerant_) {
                descriptor_.BlockCount = block;
                break;
            }
            if (headerThere && !sane)
                throw EVDBException(30512, "Invalid compressed block header %d at position %d", {block, position});
            const int64_t needed = position + (headerThere ? header.NextHeaderOffset : kCompressedBlockHeaderSize);
            throw EVDBException(10082, kTooSmallText, {size, needed});
        }
        uncompressedSize_ += header.UncompressedSize;
        compressedSize_ += header.CompressedSize;
        headers_.AppendItem(header, position);
        MoveTo(underlying_, position + header.NextHeaderOffset, 10083);
    }
    descriptor_.UncompressedSize = uncompressedSize_;
}

std::vector<uint8_t> TVDBCompressedBLOBStream::LoadBlock(int64_t block) {
    const TVDBCompressedStreamBlockHeader& header = headers_.Header(block);
    const int64_t position = headers_.Position(block) + kCompressedBlockHeaderSize;
    std::vector<uint8_t> packed(static_cast<size_t>(header.CompressedSize));
    underlying_.Seek(position, soFromBeginning);
    const int64_t read = underlying_.Read(packed.data(), header.CompressedSize);
    if (read != header.CompressedSize)
        throw EVDBException(
            10086, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d",
            {position, underlying_.Size(), header.CompressedSize, read});
    int64_t size = header.UncompressedSize;
    OwnedOutput output;
    if (!VDBInternalDecompressBuffer(algorithm_, packed.data(), header.CompressedSize, size, output.pointer))
        throw EVDBException(10087, "Decompress buffer failed. CompAlg = %d, InSize = %d, OutSize = %d",
                            {static_cast<int32_t>(algorithm_), header.CompressedSize, header.UncompressedSize});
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
    if (count < 1 || position_ >= uncompressedSize_) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    if (!Compressed()) {
        underlying_.Seek(startPosition_ + position_, soFromBeginning);
        const int64_t read = underlying_.Read(out, std::min(count, uncompressedSize_ - position_));
        position_ = underlying_.Position() - startPosition_;
        return read;
    }
    int64_t read = 0;
    while (position_ < uncompressedSize_ && read < count) {
        const int64_t block = position_ / BlockSize;
        if (block >= headers_.Count()) throw EVDBException(10090, "Cannot read from stream. ReadSize = %d", {0});
        const std::vector<uint8_t> bytes = LoadBlock(block);
        const int64_t offset = position_ % BlockSize;
        int64_t n = std::min({BlockSize - offset, count - read, uncompressedSize_ - position_,
                              static_cast<int64_t>(bytes.size()) - offset});
        if (n < 1) throw EVDBException(10090, "Cannot read from stream. ReadSize = %d", {n});
        std::memcpy(out + read, bytes.data() + offset, static_cast<size_t>(n));
        position_ += n;
        read += n;
    }
    return read;
}

void TVDBCompressedBLOBStream::PrepareBufferForWriting(int64_t block, const uint8_t* bytes, int64_t length,
                                                       std::vector<uint8_t>& packed) {
    TVDBCompressedStreamBlockHeader& header = headers_.Header(block);
    header.UncompressedSize = static_cast<int32_t>(length);
    header.Crc32 = CRC32(0, bytes, length);
    OwnedOutput output;
    int64_t outputSize = 0;
    if (!VDBInternalCompressBuffer(algorithm_, mode_, bytes, length, output.pointer, outputSize))
        throw EVDBException(10085, "Compress buffer failed. CompAlg = %d, CompMode = %d, InSize = %d, OutSize = %d",
                            {static_cast<int32_t>(algorithm_), static_cast<int32_t>(mode_), length, outputSize});
    const auto* out = static_cast<const uint8_t*>(output.pointer);
    packed.assign(out, out + outputSize);
    header.CompressedSize = static_cast<int32_t>(outputSize);
    header.NextHeaderOffset = outputSize + kCompressedBlockHeaderSize;
}

void TVDBCompressedBLOBStream::InternalWriteBlock(int64_t block, const uint8_t* bytes, int64_t length) {
    std::vector<uint8_t> packed;
    PrepareBufferForWriting(block, bytes, length, packed);
    const int64_t position = headers_.Position(block);
    MoveTo(underlying_, position, 10099);
    uint8_t header[kCompressedBlockHeaderSize];
    EncodeHeader(headers_.Header(block), header);
    int64_t written = underlying_.Write(header, kCompressedBlockHeaderSize);
    if (written != kCompressedBlockHeaderSize)
        throw EVDBException(10100, kWriteText, {position, underlying_.Size(), BlockSize, written});
    written = underlying_.Write(packed.data(), static_cast<int64_t>(packed.size()));
    if (written != static_cast<int64_t>(packed.size()))
        throw EVDBException(10101, kWriteText, {position, underlying_.Size(), BlockSize, written});
}

int64_t TVDBCompressedBLOBStream::EndOfBlocks() const {
    const int64_t last = headers_.Count() - 1;
    return last < 0 ? startPosition_ : headers_.Position(last) + headers_.Header(last).NextHeaderOffset;
}

void TVDBCompressedBLOBStream::CutAfterLastBlock() {
    if (underlying_.Size() > EndOfBlocks()) underlying_.SetSize(EndOfBlocks());
}

void TVDBCompressedBLOBStream::InternalWriteBeyondEOF() {
    const int64_t target = position_;
    InternalSetSize(target);
    position_ = target;
    if (uncompressedSize_ != target)
        throw EVDBException(10092, "Invalid stream size = %d. Should be = %d", {uncompressedSize_, target});
}

int64_t TVDBCompressedBLOBStream::Write(const void* buffer, int64_t count) {
    const auto* in = static_cast<const uint8_t*>(buffer);
    if (!Compressed()) {
        if (count < 1) return 0;
        underlying_.Seek(startPosition_ + position_, soFromBeginning);
        const int64_t written = underlying_.Write(in, count);
        uncompressedSize_ = compressedSize_ = underlying_.Size() - startPosition_;
        position_ = underlying_.Position() - startPosition_;
        descriptor_.UncompressedSize = uncompressedSize_;
        CalculateRate();
        return written;
    }
    if (count < 1 || position_ < uncompressedSize_) return 0;
    if (position_ > uncompressedSize_) InternalWriteBeyondEOF();
    int64_t written = 0;
    const int64_t remainder = position_ % BlockSize;
    if (remainder > 0) {
        // The last block is partial: it is rewritten in place with the new bytes after its own.
        const int64_t last = headers_.Count() - 1;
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
        headers_.AppendItem({}, at);
        InternalWriteBlock(headers_.Count() - 1, in + written, length);
        at = EndOfBlocks();
        written += length;
    }
    CutAfterLastBlock();
    uncompressedSize_ += written;
    position_ += written;
    descriptor_.BlockCount = headers_.Count();
    descriptor_.UncompressedSize = uncompressedSize_;
    CalculateRate();
    return written;
}

void TVDBCompressedBLOBStream::SetSize(int64_t newSize) { InternalSetSize(std::max<int64_t>(newSize, 0)); }

void TVDBCompressedBLOBStream::InternalSetSize(int64_t newSize) {
    if (Compressed()) {
        if (newSize > uncompressedSize_)
            InternalIncreaseSize(newSize);
        else if (newSize < uncompressedSize_)
            InternalDecreaseSize(newSize);
    } else {
        underlying_.SetSize(startPosition_ + newSize);
    }
    uncompressedSize_ = descriptor_.UncompressedSize = newSize;
    CalculateRate();
    if (position_ > newSize) position_ = newSize;
}

void TVDBCompressedBLOBStream::InternalIncreaseSize(int64_t newSize) {
    position_ = uncompressedSize_;
    const int64_t extension = newSize - uncompressedSize_;
    if (extension <= 0)
        throw EVDBException(10098, "Invalid extension size. NewSize = %d, UncompressedSize = %d, ExtensionSize = %d",
                            {newSize, uncompressedSize_, extension});
    const std::vector<uint8_t> zeros(static_cast<size_t>(std::min<int64_t>(BlockSize, extension)), 0);
    for (int64_t left = extension; left > 0;) {
        const int64_t piece = std::min<int64_t>(left, static_cast<int64_t>(zeros.size()));
        const int64_t written = Write(zeros.data(), piece);
        if (written != piece)
            throw EVDBException(10097, kWriteText, {position_, underlying_.Size(), BlockSize, written});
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
        const int64_t position = headers_.Position(full);
        underlying_.SetSize(position);
        if (underlying_.Size() != position)
            throw EVDBException(10093, "Invalid stream size = %d. Should be = %d", {underlying_.Size(), position});
        MoveTo(underlying_, position, 10094);
        uint8_t header[kCompressedBlockHeaderSize];
        EncodeHeader(headers_.Header(full), header);
        if (underlying_.Write(header, kCompressedBlockHeaderSize) != kCompressedBlockHeaderSize)
            throw EVDBException(10095, "Error writing to stream");
        const int64_t size = static_cast<int64_t>(packed.size());
        if (underlying_.Write(packed.data(), size) < size) throw EVDBException(10096, "Error writing to stream");
    }
    headers_.SetSize(kept);
    descriptor_.BlockCount = kept;
    // The blocks past the kept ones would only be stored again with the value.
    CutAfterLastBlock();
}

int64_t TVDBCompressedBLOBStream::Seek(int64_t offset, int origin) {
    switch (origin) {
        case soFromBeginning:
            InternalSeek(offset);
            break;
        case soFromCurrent:
            InternalSeek(position_ + offset);
            break;
        case soFromEnd:
            InternalSeek(uncompressedSize_ + offset);
            break;
        default:
            break;
    }
    return position_;
}

void TVDBCompressedBLOBStream::InternalSeek(int64_t position) {
    position = std::max<int64_t>(position, 0);
    if (Compressed()) {
        position_ = position;
        return;
    }
    underlying_.Seek(startPosition_ + position, soFromBeginning);
    position_ = underlying_.Position() - startPosition_;
}

void TVDBCompressedBLOBStream::CalculateRate() {
    if (Compressed() && uncompressedSize_ > 0) {
        compressedSize_ = 0;
        for (int64_t i = 0; i < headers_.Count(); ++i) compressedSize_ += headers_.Header(i).CompressedSize;
        rate_ = (1.0 - static_cast<double>(compressedSize_) / static_cast<double>(uncompressedSize_)) * 100.0;
    } else {
        compressedSize_ = uncompressedSize_;
        rate_ = 0;
    }
}

double TVDBCompressedBLOBStream::GetCompressionRate() {
    CalculateRate();
    return rate_;
}

}  // namespace vyn
