#pragma once
// A command that outlives the program: started from an argument vector (no shell), never waited
// for, and left running when the program ends.
#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (looked up on the search path) with the rest as its arguments (UTF-8); false
// when it could not be started.
bool StartDetached(const std::vector<std::string>& argv);

}  // namespace platform
