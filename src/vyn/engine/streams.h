// The table engine's streams: memory, file and temporary (memory that moves to a self-deleting
// file once it grows), with chunked copying and progress; the checking read, write and
// positioning helpers of the engine's serialisers; the engine's CRC32 and temporary file names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/positioned_file.h"

namespace vyn {

constexpr int32_t DefaultMemoryBlockSize = 102400;
constexpr int32_t DefaultFileBlockSize = 102400;
constexpr int32_t DefaultTemporaryBlockSize = 102400;
constexpr int64_t DefaultTemporaryLimit = 1048576;

// Seek origins.
constexpr int soFromBeginning = 0;
constexpr int soFromCurrent = 1;
constexpr int soFromEnd = 2;

// File open modes: an access mode in the low bits and a sharing mode above it, or fmCreate.
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;
constexpr uint16_t fmCreate = 0xFFFF;

class TVDBStream {
public:
    using ProgressEvent = std::function<void(TVDBStream&, double percent)>;

    TVDBStream() = default;
    TVDBStream(const TVDBStream&) = delete;
    TVDBStream& operator=(const TVDBStream&) = delete;
    virtual ~TVDBStream() = default;

    virtual void SetSize(int64_t newSize) = 0;
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, int origin) = 0;
    virtual void Lock() { m_lock.lock(); }
    virtual void Unlock() { m_lock.unlock(); }

    virtual int64_t Size();
    int64_t Position() { return Seek(0, soFromCurrent); }
    void SetPosition(int64_t position) { Seek(position, soFromBeginning); }

    void DoOnProgress(double percent);
    void SaveToStream(TVDBStream& destination);
    void LoadFromStream(TVDBStream& source);
    void LoadFromStreamWithPosition(TVDBStream& source, int64_t from, int64_t count);
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

    int32_t BlockSize = DefaultMemoryBlockSize;
    ProgressEvent OnProgress;
    bool Modified = false;

private:
    std::recursive_mutex m_lock;
};

// A stream over one block of the engine's memory manager.
class TVDBMemoryStream : public TVDBStream {
public:
    // With a buffer of the memory manager: takes it over, its whole size being the content.
    // Without one and a size above 0: reserves that capacity, empty.
    explicit TVDBMemoryStream(void* buffer = nullptr, int64_t size = 0);
    ~TVDBMemoryStream() override;

    void SetSize(int64_t newSize) override;
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    int64_t Size() override { return m_size; }

    uint8_t* Memory() const { return static_cast<uint8_t*>(m_buffer); }
    int64_t Capacity() const { return m_capacity; }

private:
    void* m_buffer = nullptr;
    int64_t m_size = 0;
    int64_t m_capacity = 0;
    int64_t m_position = 0;
};

// A stream on a file: positioned transfers at the stream's own position.
class TVDBFileStream : public TVDBStream {
public:
    // fmCreate creates (or replaces) the file for reading and writing; a temporary file is
    // deleted when the stream closes it. Other modes open an existing file with the access and
    // the sharing their bits ask for (the compatibility mode 0 shares as fmShareDenyNone).
    TVDBFileStream(const std::string& fileName, uint16_t mode, bool temporary = false);
    ~TVDBFileStream() override;

    void SetSize(int64_t newSize) override;
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, int origin) override;

    const std::string& FileName() const { return m_fileName; }

private:
    platform::PositionedFile m_file;
    int64_t m_position = 0;
    std::string m_fileName;
    uint16_t m_mode;
    bool m_temporary;
};

// Lives in memory until a write would take it past its limit, then moves to a temporary file
// (deleted with the stream). A memory-only stream never moves.
class TVDBTemporaryStream : public TVDBStream {
public:
    explicit TVDBTemporaryStream(bool memoryOnly = false);
    ~TVDBTemporaryStream() override;

    void SetSize(int64_t newSize) override;
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    int64_t Size() override { return InUse().Size(); }

    bool InMemory() const { return m_fileStream == nullptr; }
    const std::string& TemporaryFileName() const { return m_fileName; }
    int64_t Limit = DefaultTemporaryLimit;

private:
    TVDBStream& InUse() const;
    void MoveToFile();

    bool m_memoryOnly;
    std::unique_ptr<TVDBMemoryStream> m_memoryStream;
    std::unique_ptr<TVDBFileStream> m_fileStream;
    std::string m_fileName;
};

// Reflected CRC-32 (polynomial 0xEDB88320) continued from crc, with no inversion before or
// after; callers start from 0, so the value differs from the usual CRC-32 of the same bytes.
uint32_t CRC32(uint32_t crc, const void* data, int64_t length);

// Creates an empty, uniquely named file with the prefix "VDB" in the system's temporary folder
// and answers its name.
std::string GetTempFileName();

// Checked transfers for serialisers: each caller names the error code of its own place.
void SaveDataToStream(const void* data, int64_t size, TVDBStream& stream, int32_t errorCode);
void LoadDataFromStream(void* data, int64_t size, TVDBStream& stream, int32_t errorCode);
void SetStreamPosition(TVDBStream& stream, int32_t errorCode, int64_t position);
// Before anything is reserved for count items of at least itemSize bytes each, read from the
// stream: raises errorCode as a short read when the bytes left cannot hold them (or count is
// negative), so a damaged count costs no large allocation.
void CheckStreamHolds(TVDBStream& stream, int64_t count, int64_t itemSize, int32_t errorCode);

}  // namespace vyn
