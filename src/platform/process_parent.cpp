#include "platform/process_parent.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace platform {

int CurrentProcessId() { return static_cast<int>(::getpid()); }

int ParentProcessId(int processId) {
    if (processId <= 0) return 0;
    std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // "pid (name) state ppid ...": the name may hold spaces and brackets, so the fields after it
    // are counted from its last closing bracket.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string state;
    int parent = 0;
    if (!(fields >> state >> parent)) return 0;
    return parent;
}

}  // namespace platform
