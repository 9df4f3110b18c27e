#include "platform/byte_range_lock.h"

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct HeldRange {
    FileIdentity file;
    std::int64_t offset;
    std::int64_t count;
    const PositionedFile* holder;

    bool overlaps(const FileIdentity& id, std::int64_t start, std::int64_t length) const {
        return file == id && start < offset + count && offset < start + length;
    }
};

// Every range this process holds, whatever handle holds it.
class HeldRangeTable {
public:
    bool overlapsAny(const FileIdentity& id, std::int64_t offset, std::int64_t count) const {
        return std::any_of(m_ranges.begin(), m_ranges.end(),
                           [&](const HeldRange& r) { return r.overlaps(id, offset, count); });
    }
    std::vector<HeldRange>::iterator findExact(const PositionedFile& holder, std::int64_t offset, std::int64_t count) {
        return std::find_if(m_ranges.begin(), m_ranges.end(), [&](const HeldRange& r) {
            return r.holder == &holder && r.offset == offset && r.count == count;
        });
    }
    void add(const PositionedFile& holder, std::int64_t offset, std::int64_t count) {
        m_ranges.push_back({holder.identity(), offset, count, &holder});
    }
    std::vector<HeldRange>::iterator end() { return m_ranges.end(); }
    void erase(std::vector<HeldRange>::iterator it) { m_ranges.erase(it); }
    void forget(const PositionedFile& holder) {
        std::erase_if(m_ranges, [&](const HeldRange& r) { return r.holder == &holder; });
    }
    std::mutex& mutex() { return m_mutex; }

private:
    std::mutex m_mutex;
    std::vector<HeldRange> m_ranges;
};

HeldRangeTable& table() {
    static HeldRangeTable instance;
    return instance;
}

struct flock rangeRequest(short type, std::int64_t offset, std::int64_t count) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = offset;
    request.l_len = count;
    request.l_pid = 0;  // required to be 0 for open-file-description locks
    return request;
}

bool isConflictError(int error) { return error == EAGAIN || error == EACCES; }

}  // namespace

LockOutcome ByteRangeLocks::lock(const PositionedFile& file, std::int64_t offset, std::int64_t count) {
    if (!file.isOpen()) return {LockResult::Failed, EBADF};
    if (offset < 0 || count <= 0) return {LockResult::Failed, EINVAL};
    HeldRangeTable& held = table();
    std::lock_guard guard(held.mutex());
    if (held.overlapsAny(file.identity(), offset, count)) return {LockResult::Conflict, 0};
    short type = file.access() == FileAccess::ReadOnly ? F_RDLCK : F_WRLCK;
    struct flock request = rangeRequest(type, offset, count);
    if (::fcntl(file.descriptor(), F_OFD_SETLK, &request) != 0) {
        int error = errno;
        return {isConflictError(error) ? LockResult::Conflict : LockResult::Failed, error};
    }
    held.add(file, offset, count);
    return {LockResult::Locked, 0};
}

LockOutcome ByteRangeLocks::unlock(const PositionedFile& file, std::int64_t offset, std::int64_t count) {
    if (!file.isOpen()) return {LockResult::Failed, EBADF};
    HeldRangeTable& held = table();
    std::lock_guard guard(held.mutex());
    auto it = held.findExact(file, offset, count);
    if (it == held.end()) return {LockResult::NotHeld, 0};
    struct flock request = rangeRequest(F_UNLCK, offset, count);
    if (::fcntl(file.descriptor(), F_OFD_SETLK, &request) != 0) return {LockResult::Failed, errno};
    held.erase(it);
    return {LockResult::Locked, 0};
}

bool ByteRangeLocks::isLocked(const PositionedFile& file, std::int64_t offset, std::int64_t count, int& error) {
    error = 0;
    if (!file.isOpen()) {
        error = EBADF;
        return true;
    }
    if (offset < 0 || count <= 0) {
        error = EINVAL;
        return true;
    }
    HeldRangeTable& held = table();
    std::lock_guard guard(held.mutex());
    if (held.overlapsAny(file.identity(), offset, count)) return true;
    // Asking as a writer reports every lock of another description, readers' locks included.
    struct flock request = rangeRequest(F_WRLCK, offset, count);
    if (::fcntl(file.descriptor(), F_OFD_GETLK, &request) != 0) {
        error = errno;
        return true;
    }
    return request.l_type != F_UNLCK;
}

void ByteRangeLocks::forgetHandle(const PositionedFile& file) {
    HeldRangeTable& held = table();
    std::lock_guard guard(held.mutex());
    held.forget(file);
}

}  // namespace platform
