#pragma once
// Process ids: this process's own, and the process that started another one.

namespace platform {

int CurrentProcessId();

// The parent's process id, 0 when the process is not listed (or its entry cannot be read).
int ParentProcessId(int processId);

}  // namespace platform
