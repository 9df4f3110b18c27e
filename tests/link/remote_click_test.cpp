// Clicks for another copy of this program: its program folder found from the target window's
// process, the line on the channel that copy listens on (a real Unix socket in a private folder).
#include "link/remote_click.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "common/test_folder.h"
#include "link/link_state.h"
#include "platform/fake_windows.h"
#include "platform/instance_channel.h"

namespace {

TEST(RemoteClick, TheProgramFolderComesFromTheProcessesProgramFile) {
    const std::string own = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(ProgramFolderOfProcess(getpid()), own);
    EXPECT_EQ(ProgramFolderOfProcess(0), std::nullopt);
    EXPECT_EQ(ProgramFolderOfProcess(-1), std::nullopt);
    EXPECT_EQ(ProgramFolderOfProcess(0x7FFFFFF0), std::nullopt) << "no such process";
}

TEST(RemoteClick, TheLineCarriesThePointAsTheOtherCopyReadsIt) {
    EXPECT_EQ(RemoteClickLine({120, 345}), "click 120 345");
    EXPECT_EQ(RemoteClickLine({-3, 0}), "click -3 0");
}

// The copy owning the target window is this test program: it listens where its copies would.
TEST(RemoteClick, AClickReachesTheCopyThatOwnsTheTargetWindow) {
    TestFolder runtime;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> lines;
    {
        const auto socket = platform::InstanceChannel::SocketPathFor(*ProgramFolderOfProcess(getpid()));
        ASSERT_TRUE(socket);
        platform::InstanceChannel channel;
        ASSERT_TRUE(channel.Listen(*socket, [&](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
            arrived.notify_all();
        }));
        platform::FakeWindows windows;
        platform::FakeWindows::Window other;
        other.title = "game - QORVEL(user)";
        other.processId = getpid();
        g_hwndLinkTarget = windows.Add(other);
        const RemoteClick click = ClickInOtherCopy(windows);
        click({40, 50});
        click({400, 500});
        std::unique_lock lock(mutex);
        EXPECT_TRUE(arrived.wait_for(lock, std::chrono::seconds(30), [&] { return lines.size() == 2; }));
        EXPECT_EQ(lines, (std::vector<std::string>{"click 40 50", "click 400 500"}));

        // A window of no known process gets nothing.
        platform::FakeWindows::Window stranger;
        g_hwndLinkTarget = windows.Add(stranger);
        lock.unlock();
        click({1, 1});
    }
    EXPECT_EQ(lines.size(), 2u);
    g_hwndLinkTarget = 0;
    if (saved)
        setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
