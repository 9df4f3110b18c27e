#include "platform/free_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {

// A figure of /proc/meminfo ("MemFree:  123456 kB") in bytes; 0 when it is not there.
std::uint64_t MemInfoBytes(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        std::uint64_t kilobytes = 0;
        if (fields >> name >> kilobytes && name == key + ":") return kilobytes * 1024;
    }
    return 0;
}

// Other processes take and give back memory meanwhile: the figure lies near the kernel's own,
// read before and after, within a factor of two, and never above all the memory there is.
TEST(FreeMemory, IsTheKernelsFreeMemoryInBytes) {
    const std::uint64_t before = MemInfoBytes("MemFree");
    const std::uint64_t free = FreePhysicalMemoryBytes();
    const std::uint64_t after = MemInfoBytes("MemFree");
    ASSERT_GT(before, 0u);
    EXPECT_GE(free, std::min(before, after) / 2);
    EXPECT_LE(free, std::max(before, after) * 2);
    EXPECT_LE(free, MemInfoBytes("MemTotal"));
}

}  // namespace
}  // namespace platform
