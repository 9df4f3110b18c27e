// The table engine's one contact with the database file: opening, creating and closing it,
// reading and writing byte ranges at absolute offsets, sizing and flushing it, the byte-range
// locks that other processes see, and the search for the signature that marks where a database
// begins inside a larger file. Every system call that fails is tried once more after the handle
// has been checked (and, if lost, opened again), so a database on a network share survives a
// dropped connection.
#pragma once

#include <cstdint>
#include <string>

#include "platform/positioned_file.h"
#include "platform/retry_clock.h"

namespace vyn {

enum TVDBAccessMode : int { amReadOnly = 0, amReadWrite = 1 };
enum TVDBShareMode : int { smExclusive = 0, smShareDenyNone = 1, smShareDenyWrite = 2 };

class TVDBDatabaseFile {
public:
    explicit TVDBDatabaseFile(platform::RetryClock& clock = platform::systemRetryClock());
    ~TVDBDatabaseFile();
    TVDBDatabaseFile(const TVDBDatabaseFile&) = delete;
    TVDBDatabaseFile& operator=(const TVDBDatabaseFile&) = delete;

    void CreateAndOpenFile(const std::string& fileName);
    // access and share are TVDBAccessMode and TVDBShareMode values; others raise 30366 / 30367.
    void OpenFile(const std::string& fileName, int access, int share);
    void CloseFile();
    void DeleteFile();
    static void RenameFile(const std::string& oldName, const std::string& newName);

    void Seek(std::int64_t position, std::int32_t errorCode);
    void SetPosition(std::int64_t position) { Seek(position, 0); }
    std::int64_t GetPosition();
    void SetSize(std::int64_t size);
    std::int64_t GetSize();

    // Reads count bytes at position; false when they could not all be read. Never raises for a
    // failed read. A read that ends early at the end of the file is a failure.
    bool ReadBuffer(void* buffer, std::int64_t position, std::int64_t count);
    // Reads count bytes at position; raises errorCode when they could not all be read.
    void ReadBuffer(void* buffer, std::int64_t position, std::int64_t count, std::int32_t errorCode);
    void WriteBuffer(const void* buffer, std::int64_t position, std::int64_t count, std::int32_t errorCode);
    void FlushFileBuffers();

    // Byte-range locks, taken without waiting; false on a conflict or a failure.
    bool LockByte(std::int64_t offset, std::int64_t count);
    bool UnlockByte(std::int64_t offset, std::int64_t count);
    bool IsByteLocked(std::int64_t offset);
    bool IsRegionLocked(std::int64_t offset, std::int64_t count);

    // Where the database begins: the lowest offset holding the signature followed by the header
    // size 76. The file position is unchanged afterwards.
    bool FindSignature(std::int64_t& offset);

    bool ReopenDatabaseFile();

    const std::string& FileName() const { return m_fileName; }
    TVDBAccessMode AccessMode() const { return m_accessMode; }
    TVDBShareMode ShareMode() const { return m_shareMode; }
    bool IsOpened() const { return m_opened; }

private:
    void RequireOpen(const char* operation) const;
    void RequireClosed(const char* operation) const;
    // Reads as many of count bytes as the file holds; -1 on failure.
    std::int64_t ReadAvailable(void* buffer, std::int64_t position, std::int64_t count);
    bool ReadOnce(void* buffer, std::int64_t position, std::int64_t count, int& error);
    bool WriteOnce(const void* buffer, std::int64_t position, std::int64_t count, int& error);
    // The error text of the last failed read or write.
    std::string ErrorText(int error) const;
    [[noreturn]] void RaiseWithSystemError(std::int32_t code, const char* format, int error);

    platform::RetryClock& m_clock;
    platform::PositionedFile m_file;
    std::string m_fileName;
    TVDBAccessMode m_accessMode = amReadWrite;
    TVDBShareMode m_shareMode = smExclusive;
    bool m_opened = false;
    // The position a Windows handle would have: after the last seek, read or write.
    std::int64_t m_position = 0;
    // Bytes of the last short read, for its error message.
    std::int64_t m_lastShortRead = -1;
};

}  // namespace vyn
