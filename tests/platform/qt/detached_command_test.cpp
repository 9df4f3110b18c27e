// A command started to outlive the program: its arguments reach it as they stand, no shell reads
// them, and a program that is not there is reported.
#include "platform/qt/detached_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/temp_folder.h"

namespace platform {
namespace {

// Waits up to ten seconds for the file to appear.
bool Appears(const std::filesystem::path& file) {
    for (int wait = 0; wait < 1000 && !std::filesystem::exists(file); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(file);
}

TEST(DetachedCommand, ReachesTheCommandWithItsArgumentsAsTheyStand) {
    TempFolder folder;
    const std::string written = (folder / "arguments.txt").string();
    // The script writes its arguments one a line, and renames the file whole into place.
    const std::string script = "printf '%s\\n' \"$1\" \"$2\" > \"$0.part\" && mv \"$0.part\" \"$0\"";
    ASSERT_TRUE(StartDetached({"sh", "-c", script, written, "-h +1", "$HOME; echo x > y"}));
    ASSERT_TRUE(Appears(written));
    EXPECT_EQ(ReadBytes(written), "-h +1\n$HOME; echo x > y\n");
}

TEST(DetachedCommand, AProgramThatIsNotThereIsReported) {
    TempFolder folder;
    EXPECT_FALSE(StartDetached({(folder / "no-such-program").string()}));
    EXPECT_FALSE(StartDetached({}));
}

}  // namespace
}  // namespace platform
