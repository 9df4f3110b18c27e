#pragma once
// The process that started another one.

namespace platform {

// The parent's process id, 0 when the process is not listed (or its entry cannot be read).
int ParentProcessId(int processId);

}  // namespace platform
