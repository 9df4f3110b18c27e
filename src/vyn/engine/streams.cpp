#include "vyn/engine/streams.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"

namespace vyn {
namespace {

constexpr const char* kReadFailure =
    "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d";
constexpr const char* kWriteFailure =
    "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d";

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Restores a stream's position when a copy ends, also when it ends by an error.
class PositionKeeper {
public:
    explicit PositionKeeper(TVDBStream& stream) : m_stream(stream), m_position(stream.Position()) {}
    ~PositionKeeper() { m_stream.Seek(m_position, soFromBeginning); }

private:
    TVDBStream& m_stream;
    int64_t m_position;
};

}  // namespace

int64_t TVDBStream::Size() {
    int64_t position = Seek(0, soFromCurrent);
    int64_t size = Seek(0, soFromEnd);
    Seek(position, soFromBeginning);
    return size;
}

void TVDBStream::DoOnProgress(double percent) {
    if (OnProgress) OnProgress(*this, percent);
}

void TVDBStream::SaveToStream(TVDBStream& destination) {
    if (BlockSize == 0) throw EVDBException(10418, "Stream block size = 0 is not allowed");
    PositionKeeper keepSource(*this);
    PositionKeeper keepDestination(destination);
    SetPosition(0);
    DoOnProgress(0);
    int64_t size = Size();
    int64_t copied = 0;
    if (size > 0) {
        MemoryBlock chunk(static_cast<uint64_t>(std::min<int64_t>(BlockSize, size)));
        while (copied < size) {
            int64_t want = std::min<int64_t>(BlockSize, size - copied);
            int64_t before = Position();
            int64_t got = Read(chunk.data(), want);
            if (got != want) throw EVDBException(10146, kReadFailure, {before, Size(), want, got});
            before = destination.Position();
            int64_t put = destination.Write(chunk.data(), want);
            if (put != want) throw EVDBException(10147, kWriteFailure, {before, destination.Size(), want, put});
            copied += want;
            DoOnProgress(static_cast<double>(copied) / static_cast<double>(size) * 100);
        }
    }
    DoOnProgress(100);
}

void TVDBStream::LoadFromStream(TVDBStream& source) { LoadFromStreamWithPosition(source, 0, source.Size()); }

void TVDBStream::LoadFromStreamWithPosition(TVDBStream& source, int64_t from, int64_t count) {
    if (BlockSize == 0) throw EVDBException(10419, "Stream block size = 0 is not allowed");
    PositionKeeper keepSource(source);
    PositionKeeper keepThis(*this);
    source.SetPosition(from);
    SetSize(0);
    SetPosition(0);
    DoOnProgress(0);
    const int64_t end = from + count;
    const int64_t sourceSize = source.Size();
    if (count > 0) {
        MemoryBlock chunk(static_cast<uint64_t>(std::min<int64_t>(BlockSize, count)));
        // A source that cannot reach `from` reads short on the first chunk and fails there.
        for (int64_t at = source.Position(); at < end; at = source.Position()) {
            int64_t want = std::min<int64_t>(BlockSize, end - at);
            int64_t got = source.Read(chunk.data(), want);
            if (got != want) throw EVDBException(10148, kReadFailure, {at, sourceSize, want, got});
            int64_t before = Position();
            int64_t put = Write(chunk.data(), want);
            if (put != want) throw EVDBException(10149, kWriteFailure, {before, Size(), want, put});
            if (sourceSize > 0)
                DoOnProgress(static_cast<double>(source.Position()) / static_cast<double>(sourceSize) * 100);
        }
    }
    DoOnProgress(100);
}

void TVDBStream::LoadFromFile(const std::string& fileName) {
    TVDBFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TVDBStream::SaveToFile(const std::string& fileName) {
    TVDBFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

// ---- memory stream ----

TVDBMemoryStream::TVDBMemoryStream(void* buffer, int64_t size) {
    BlockSize = DefaultMemoryBlockSize;
    if (buffer) {
        m_buffer = buffer;
        m_size = m_capacity = static_cast<int64_t>(MemoryManager.GetMemoryBufferSize(buffer));
    } else if (size > 0) {
        m_buffer = MemoryManager.AllocMem(static_cast<uint64_t>(size));
        m_capacity = size;
    }
}

TVDBMemoryStream::~TVDBMemoryStream() {
    MemoryBlock owned;
    owned.pointer() = m_buffer;
}

void TVDBMemoryStream::SetSize(int64_t newSize) {
    if (newSize <= 0) {
        if (m_buffer) MemoryManager.FreeAndNillMem(m_buffer);
        m_size = m_capacity = 0;
    } else if (!m_buffer) {
        m_buffer = MemoryManager.AllocMem(static_cast<uint64_t>(newSize));
        m_size = m_capacity = newSize;
    } else {
        if (m_capacity < newSize) {
            MemoryManager.ReallocMemAndClearTail(m_buffer, static_cast<uint64_t>(newSize) * 2);
            m_capacity = newSize * 2;
        }
        // Bytes that join the content are zero, never what an earlier, longer content left there.
        if (newSize > m_size) std::memset(Memory() + m_size, 0, static_cast<size_t>(newSize - m_size));
        m_size = newSize;
    }
    m_position = std::min(m_position, m_size);
}

int64_t TVDBMemoryStream::Read(void* buffer, int64_t count) {
    if (count < 1 || m_position < 0 || m_position >= m_size) return 0;
    int64_t n = std::min(count, m_size - m_position);
    std::memcpy(buffer, Memory() + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

int64_t TVDBMemoryStream::Write(const void* buffer, int64_t count) {
    if (count < 1 || m_position < 0) return 0;
    if (m_position + count > m_size) SetSize(m_position + count);
    std::memcpy(Memory() + m_position, buffer, static_cast<size_t>(count));
    m_position += count;
    return count;
}

int64_t TVDBMemoryStream::Seek(int64_t offset, int origin) {
    switch (origin) {
        case soFromBeginning:
            m_position = offset;
            break;
        case soFromCurrent:
            m_position += offset;
            break;
        case soFromEnd:
            m_position = m_size + offset;
            break;
        default:
            break;
    }
    return m_position;
}

// ---- file stream ----

namespace {

platform::FileShare ShareOfMode(uint16_t mode) {
    switch (mode & 0x00F0) {
        case fmShareExclusive:
        case fmShareDenyRead:  // no share mode lets others write but not read; the stricter one
            return platform::FileShare::Exclusive;
        case fmShareDenyWrite:
            return platform::FileShare::DenyWrite;
        default:
            return platform::FileShare::DenyNone;
    }
}

}  // namespace

TVDBFileStream::TVDBFileStream(const std::string& fileName, uint16_t mode, bool temporary)
    : m_fileName(fileName), m_mode(mode), m_temporary(temporary) {
    BlockSize = DefaultFileBlockSize;
    if (mode == fmCreate) {
        if (m_file.create(fileName) != 0) throw EVDBException(10104, "Cannot create file. FileName = %s", {fileName});
        return;
    }
    // The positioned file has no write-only handles: a write-only stream refuses reads itself.
    const auto access = (mode & 3) == fmOpenRead ? platform::FileAccess::ReadOnly : platform::FileAccess::ReadWrite;
    if (m_file.open(fileName, access, ShareOfMode(mode)) != 0)
        throw EVDBException(10105, "Cannot open file. FileName = %s, Mode = %d", {fileName, mode});
}

TVDBFileStream::~TVDBFileStream() {
    m_file.close();
    if (m_temporary) platform::removeFile(m_fileName);
}

int64_t TVDBFileStream::Read(void* buffer, int64_t count) {
    if (count < 1 || m_position < 0 || (m_mode & 3) == fmOpenWrite) return 0;
    platform::IoResult result = m_file.readAt(buffer, static_cast<size_t>(count), m_position);
    m_position += result.bytes;
    return result.bytes;
}

int64_t TVDBFileStream::Write(const void* buffer, int64_t count) {
    if (count < 1 || m_position < 0) return 0;
    platform::IoResult result = m_file.writeAt(buffer, static_cast<size_t>(count), m_position);
    m_position += result.bytes;
    return result.bytes;
}

int64_t TVDBFileStream::Seek(int64_t offset, int origin) {
    int64_t base = 0;
    if (origin == soFromCurrent) {
        base = m_position;
    } else if (origin == soFromEnd) {
        int error = 0;
        base = m_file.size(error);
        if (error) return -1;
    }
    if (__builtin_add_overflow(base, offset, &base) || base < 0) return -1;
    m_position = base;
    return m_position;
}

void TVDBFileStream::SetSize(int64_t newSize) {
    if (int error = m_file.truncate(newSize))
        throw std::system_error(error, std::generic_category(), "Cannot set the size of " + m_fileName);
    m_position = std::min(m_position, newSize);
}

// ---- temporary stream ----

TVDBTemporaryStream::TVDBTemporaryStream(bool memoryOnly)
    : m_memoryOnly(memoryOnly), m_memoryStream(std::make_unique<TVDBMemoryStream>()) {
    BlockSize = DefaultTemporaryBlockSize;
}

TVDBTemporaryStream::~TVDBTemporaryStream() = default;

TVDBStream& TVDBTemporaryStream::InUse() const {
    if (m_fileStream) return *m_fileStream;
    return *m_memoryStream;
}

void TVDBTemporaryStream::MoveToFile() {
    m_fileName = GetTempFileName();
    auto file = std::make_unique<TVDBFileStream>(m_fileName, fmCreate, true);
    m_memoryStream->SaveToStream(*file);
    file->SetPosition(m_memoryStream->Position());
    m_memoryStream.reset();
    m_fileStream = std::move(file);
}

int64_t TVDBTemporaryStream::Write(const void* buffer, int64_t count) {
    if (!m_fileStream && !m_memoryOnly && m_memoryStream->Size() + count > Limit) MoveToFile();
    return InUse().Write(buffer, count);
}

int64_t TVDBTemporaryStream::Read(void* buffer, int64_t count) { return InUse().Read(buffer, count); }
int64_t TVDBTemporaryStream::Seek(int64_t offset, int origin) { return InUse().Seek(offset, origin); }
void TVDBTemporaryStream::SetSize(int64_t newSize) { InUse().SetSize(newSize); }

// ---- unit functions ----

uint32_t CRC32(uint32_t crc, const void* data, int64_t length) {
    if (!data || length <= 0) return crc;
    auto* bytes = static_cast<const uint8_t*>(data);
    for (int64_t i = 0; i < length; ++i) crc = (crc >> 8) ^ kCrcTable[(crc ^ bytes[i]) & 0xFF];
    return crc;
}

std::string GetTempFileName() {
    int error = 0;
    std::string name = platform::createTemporaryFile("VDB", error);
    if (name.empty()) throw std::system_error(error, std::generic_category(), "Cannot create a temporary file");
    return name;
}

void SaveDataToStream(const void* data, int64_t size, TVDBStream& stream, int32_t errorCode) {
    int64_t position = stream.Position();
    int64_t written = stream.Write(data, size);
    if (written != size) throw EVDBException(errorCode, kWriteFailure, {position, stream.Size(), size, written});
}

void LoadDataFromStream(void* data, int64_t size, TVDBStream& stream, int32_t errorCode) {
    int64_t position = stream.Position();
    int64_t read = stream.Read(data, size);
    if (read != size) throw EVDBException(errorCode, kReadFailure, {position, stream.Size(), size, read});
}

void CheckStreamHolds(TVDBStream& stream, int64_t count, int64_t itemSize, int32_t errorCode) {
    const int64_t position = stream.Position();
    const int64_t left = std::max<int64_t>(0, stream.Size() - position);
    if (count >= 0 && (itemSize <= 0 || count <= left / itemSize)) return;
    const int64_t wanted = count < 0 || count > INT64_MAX / std::max<int64_t>(itemSize, 1) ? count : count * itemSize;
    throw EVDBException(errorCode, kReadFailure, {position, stream.Size(), wanted, left});
}

void SetStreamPosition(TVDBStream& stream, int32_t errorCode, int64_t position) {
    int64_t old = stream.Position();
    if (stream.Seek(position, soFromBeginning) != position || stream.Position() != position)
        throw EVDBException(errorCode, "Cannot set stream position to %d. Position = %d, Size = %d",
                            {position, old, stream.Size()});
}

}  // namespace vyn
