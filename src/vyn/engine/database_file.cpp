#include "vyn/engine/database_file.h"

#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/byte_range_lock.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_frame.h"

namespace vyn {
namespace {

constexpr int kReopenAttempts = 3;
constexpr std::chrono::milliseconds kReopenPause{1000};
constexpr std::int64_t kSearchWindow = 10000;

platform::FileAccess ToFileAccess(TVDBAccessMode access) {
    return access == amReadOnly ? platform::FileAccess::ReadOnly : platform::FileAccess::ReadWrite;
}

platform::FileShare ToFileShare(TVDBShareMode share) {
    switch (share) {
        case smExclusive:
            return platform::FileShare::Exclusive;
        case smShareDenyWrite:
            return platform::FileShare::DenyWrite;
        default:
            return platform::FileShare::DenyNone;
    }
}

// A candidate start is a database when the signature is followed by the header size 76.
bool IsDatabaseStart(const std::uint8_t* bytes) {
    return std::memcmp(bytes, kDatabaseSignature, kSignatureLength) == 0 &&
           le::Get<std::int16_t>(bytes + kSignatureLength) == kDBHeaderSize;
}

}  // namespace

TVDBDatabaseFile::TVDBDatabaseFile(platform::RetryClock& clock) : m_clock(clock) {}

TVDBDatabaseFile::~TVDBDatabaseFile() {
    if (m_opened) m_file.close();
}

void TVDBDatabaseFile::RequireOpen(const char* operation) const {
    if (!m_opened) throw EVDBException(30376, "Cannot perform this operation (%s) on a closed file", {operation});
}

void TVDBDatabaseFile::RequireClosed(const char* operation) const {
    if (m_opened) throw EVDBException(30377, "Cannot perform this operation (%s) on a opened file", {operation});
}

void TVDBDatabaseFile::RaiseWithSystemError(std::int32_t code, const char* format, int error) {
    throw EVDBException(code, format, {m_fileName, error, platform::systemErrorText(error)});
}

void TVDBDatabaseFile::CreateAndOpenFile(const std::string& fileName) {
    RequireClosed("CreateFile");
    if (fileName.empty()) throw EVDBException(30374, "Cannot create file with blank FileName");
    m_fileName = fileName;
    if (platform::fileExists(fileName)) platform::removeFile(fileName);
    m_accessMode = amReadWrite;
    m_shareMode = smExclusive;
    if (int error = m_file.create(fileName, platform::FileShare::Exclusive))
        RaiseWithSystemError(30361, "Cannot create file: '%s' Error code: %d. ErrorMessage: %s", error);
    m_opened = true;
    m_position = 0;
}

void TVDBDatabaseFile::OpenFile(const std::string& fileName, int access, int share) {
    RequireClosed("OpenFile");
    if (access != amReadOnly && access != amReadWrite)
        throw EVDBException(30366, "Unknown Access mode: '%d'", {access});
    if (share != smExclusive && share != smShareDenyNone && share != smShareDenyWrite)
        throw EVDBException(30367, "Unknown Share mode: '%d'", {share});
    m_fileName = fileName;
    m_accessMode = static_cast<TVDBAccessMode>(access);
    m_shareMode = static_cast<TVDBShareMode>(share);
    if (int error = m_file.open(fileName, ToFileAccess(m_accessMode), ToFileShare(m_shareMode)))
        RaiseWithSystemError(30364, "Cannot open file:'%s' Error code: %d. ErrorMessage: %s", error);
    m_opened = true;
    m_position = 0;
}

void TVDBDatabaseFile::CloseFile() {
    RequireOpen("CloseFile");
    int error = m_file.close();
    m_opened = false;
    if (error) RaiseWithSystemError(30365, "Cannot close file:'%s' Error code: %d. ErrorMessage: %s", error);
}

void TVDBDatabaseFile::DeleteFile() {
    RequireClosed("DeleteFile");
    if (int error = platform::removeFile(m_fileName))
        RaiseWithSystemError(30362, "Cannot delete file: '%s' Error code: %d. ErrorMessage: %s", error);
}

void TVDBDatabaseFile::RenameFile(const std::string& oldName, const std::string& newName) {
    if (int error = platform::renameFile(oldName, newName))
        throw EVDBException(30378, "Cannot rename file '%s' to '%s' ErrorCode:%d. ErrorMessage: %s",
                            {oldName, newName, error, platform::systemErrorText(error)});
}

bool TVDBDatabaseFile::ReopenDatabaseFile() {
    int error = 0;
    if (m_file.isOpen() && m_file.size(error) >= 0) return true;
    // The handle is lost (a dropped network share): open the file again as it was opened.
    m_file.close();
    for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
        if (attempt > 0) m_clock.sleepFor(kReopenPause);
        if (m_file.open(m_fileName, ToFileAccess(m_accessMode), ToFileShare(m_shareMode)) == 0) return true;
    }
    return false;
}

void TVDBDatabaseFile::Seek(std::int64_t position, std::int32_t errorCode) {
    RequireOpen("Seek");
    if (position >= 0) {
        m_position = position;
        return;
    }
    int error = 0;
    std::int64_t size = m_file.size(error);
    throw EVDBException(errorCode == 0 ? 30372 : errorCode,
                        "Cannot Set File Position to %d. FileName='%s'. FilePosition = %d, FileSize = %d",
                        {position, m_fileName, m_position, size});
}

std::int64_t TVDBDatabaseFile::GetPosition() {
    RequireOpen("GetPosition");
    return m_position;
}

void TVDBDatabaseFile::SetSize(std::int64_t size) {
    RequireOpen("SetSize");
    int error = m_file.truncate(size);
    if (error && ReopenDatabaseFile()) error = m_file.truncate(size);
    if (error)
        throw EVDBException(30370, "Cannot Truncate File '%s' to %d bytes. ErrorCode:%d. ErrorMessage: %s",
                            {m_fileName, size, error, platform::systemErrorText(error)});
    m_position = size;
}

std::int64_t TVDBDatabaseFile::GetSize() {
    RequireOpen("GetSize");
    int error = 0;
    std::int64_t size = m_file.size(error);
    if (size < 0 && ReopenDatabaseFile()) size = m_file.size(error);
    if (size < 0)
        RaiseWithSystemError(30371, "Cannot Get File Size for file: '%s'. ErrorCode:%d. ErrorMessage: %s", error);
    return size;
}

bool TVDBDatabaseFile::ReadOnce(void* buffer, std::int64_t position, std::int64_t count, int& error) {
    if (position < 0 || count < 0) {
        error = EINVAL;
        return false;
    }
    platform::IoResult result = m_file.readAt(buffer, static_cast<std::size_t>(count), position);
    m_position = position + result.bytes;
    error = result.error;
    m_lastShortRead = result.bytes;
    return !result.failed() && result.bytes == count;
}

bool TVDBDatabaseFile::WriteOnce(const void* buffer, std::int64_t position, std::int64_t count, int& error) {
    if (count < 0) {
        error = EINVAL;
        return false;
    }
    platform::IoResult result = m_file.writeAt(buffer, static_cast<std::size_t>(count), position);
    m_position = position + result.bytes;
    error = result.error;
    return !result.failed();
}

bool TVDBDatabaseFile::ReadBuffer(void* buffer, std::int64_t position, std::int64_t count) {
    RequireOpen("ReadBuffer");
    int error = 0;
    if (ReadOnce(buffer, position, count, error)) return true;
    return ReopenDatabaseFile() && ReadOnce(buffer, position, count, error);
}

std::int64_t TVDBDatabaseFile::ReadAvailable(void* buffer, std::int64_t position, std::int64_t count) {
    platform::IoResult result = m_file.readAt(buffer, static_cast<std::size_t>(count), position);
    if (result.failed() && ReopenDatabaseFile())
        result = m_file.readAt(buffer, static_cast<std::size_t>(count), position);
    return result.failed() ? -1 : result.bytes;
}

std::string TVDBDatabaseFile::ErrorText(int error) const {
    if (error != 0) return platform::systemErrorText(error);
    return "End of file reached after " + std::to_string(m_lastShortRead) + " bytes";
}

void TVDBDatabaseFile::ReadBuffer(void* buffer, std::int64_t position, std::int64_t count, std::int32_t errorCode) {
    RequireOpen("ReadBuffer");
    int error = 0;
    if (ReadOnce(buffer, position, count, error)) return;
    if (ReopenDatabaseFile() && ReadOnce(buffer, position, count, error)) return;
    int sizeError = 0;
    throw EVDBException(errorCode,
                        "Cannot Read from file: '%s' Position = %d, Count = %d, FilePosition = %d, "
                        "FileSize = %d, ErrorCode:%d. ErrorMessage: %s",
                        {m_fileName, position, count, m_position, m_file.size(sizeError), error, ErrorText(error)});
}

void TVDBDatabaseFile::WriteBuffer(const void* buffer, std::int64_t position, std::int64_t count,
                                   std::int32_t errorCode) {
    RequireOpen("WriteBuffer");
    Seek(position, errorCode);
    int error = 0;
    if (WriteOnce(buffer, position, count, error)) return;
    if (ReopenDatabaseFile() && WriteOnce(buffer, position, count, error)) return;
    int sizeError = 0;
    throw EVDBException(
        errorCode,
        "Cannot Write to file: '%s' Position = %d, Count = %d, FilePosition = %d, "
        "FileSize = %d, ErrorCode:%d. ErrorMessage: %s",
        {m_fileName, position, count, m_position, m_file.size(sizeError), error, platform::systemErrorText(error)});
}

void TVDBDatabaseFile::FlushFileBuffers() {
    RequireOpen("FlushFileBuffers");
    int error = m_file.sync();
    if (error && ReopenDatabaseFile()) error = m_file.sync();
    if (error)
        RaiseWithSystemError(30379, "Cannot flush file buffers for file: '%s'. ErrorCode:%d. ErrorMessage: %s", error);
}

// A failed lock call is tried once more after the handle check; a lost handle or any other
// failure answers false, never a success that was not had.
bool TVDBDatabaseFile::LockByte(std::int64_t offset, std::int64_t count) {
    RequireOpen("LockByte");
    if (platform::ByteRangeLocks::lock(m_file, offset, count).ok()) return true;
    return ReopenDatabaseFile() && platform::ByteRangeLocks::lock(m_file, offset, count).ok();
}

bool TVDBDatabaseFile::UnlockByte(std::int64_t offset, std::int64_t count) {
    RequireOpen("UnlockByte");
    if (platform::ByteRangeLocks::unlock(m_file, offset, count).ok()) return true;
    return ReopenDatabaseFile() && platform::ByteRangeLocks::unlock(m_file, offset, count).ok();
}

bool TVDBDatabaseFile::IsByteLocked(std::int64_t offset) {
    RequireOpen("IsByteLocked");
    int error = 0;
    return platform::ByteRangeLocks::isLocked(m_file, offset, 1, error);
}

bool TVDBDatabaseFile::IsRegionLocked(std::int64_t offset, std::int64_t count) {
    RequireOpen("IsRegionLocked");
    int error = 0;
    return platform::ByteRangeLocks::isLocked(m_file, offset, count, error);
}

bool TVDBDatabaseFile::FindSignature(std::int64_t& offset) {
    RequireOpen("FindSignature");
    const std::int64_t remembered = m_position;
    constexpr std::int64_t kStartLength = kSignatureLength + 2;
    std::vector<std::uint8_t> window(kSearchWindow);
    bool found = false;
    if (ReadAvailable(window.data(), 0, kSignatureLength + kDBHeaderSize) >= kStartLength &&
        IsDatabaseStart(window.data())) {
        offset = 0;
        found = true;
    }
    const std::int64_t size = found ? 0 : GetSize();
    // Windows overlap by the signature and its header size field, so a start cut by one window's
    // end lies whole in the next one (an overlap of the signature alone would miss a start whose
    // last two bytes fall just past a window).
    for (std::int64_t w = 0; !found && w < size; w += kSearchWindow - kStartLength) {
        std::int64_t got = ReadAvailable(window.data(), w, kSearchWindow);
        if (got < 0) break;
        for (std::int64_t i = 0; i + kStartLength <= got; ++i) {
            if (IsDatabaseStart(window.data() + i)) {
                offset = w + i;
                found = true;
                break;
            }
        }
    }
    m_position = remembered;
    return found;
}

}  // namespace vyn
