#pragma once
// Byte-range locks between processes with the semantics of Windows' LockFile: a lock is taken
// without waiting, every lock is exclusive to its holder, and a range that this process already
// holds (through any handle, the same one included) cannot be locked a second time.
//
// They are open-file-description locks (F_OFD_SETLK), never classic fcntl locks: those belong
// to the process and vanish when any descriptor of the file is closed, which would silently drop
// the locks another part of the program holds. A table of the ranges this process holds gives the
// in-process refusal that the kernel does not. A read-only handle takes read locks (the kernel
// refuses write locks there); they still keep writers of other processes out.
#include <cstdint>

#include "platform/positioned_file.h"

namespace platform {

enum class LockResult {
    Locked,    // the range is now held by this handle
    Conflict,  // another handle or process holds a lock on part of the range
    NotHeld,   // unlock of a range this handle does not hold exactly
    Failed,    // the system call failed (error holds errno)
};

struct LockOutcome {
    LockResult result = LockResult::Failed;
    int error = 0;
    bool ok() const { return result == LockResult::Locked; }
};

class ByteRangeLocks {
public:
    static LockOutcome lock(const PositionedFile& file, std::int64_t offset, std::int64_t count);
    // Releases a range exactly as it was locked through this handle.
    static LockOutcome unlock(const PositionedFile& file, std::int64_t offset, std::int64_t count);
    // Whether any byte of the range is locked by another process or by any handle of this one.
    // A failed probe answers true (the range cannot be shown to be free); error then holds errno.
    static bool isLocked(const PositionedFile& file, std::int64_t offset, std::int64_t count, int& error);
    // Drops the table entries of a handle that is being closed (the kernel drops its locks).
    static void forgetHandle(const PositionedFile& file);
};

}  // namespace platform
