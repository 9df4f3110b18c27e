// The channel between copies of the program: a line from a later copy reaches the first, only
// one copy listens per program folder, and the socket lies in a folder closed to others.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "../common/temp_folder.h"
#include "common/gbk_text.h"
#include "platform/instance_channel.h"

namespace {

struct Lines {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> lines;
    platform::InstanceChannel::Handler Handler() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
            arrived.notify_all();
        };
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(30), [&] { return lines.size() >= count; });
    }
};

class InstanceChannelTest : public ::testing::Test {
protected:
    InstanceChannelTest() {
        std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    ~InstanceChannelTest() override { unsetenv("XDG_RUNTIME_DIR"); }
    TempFolder runtime;
};

TEST_F(InstanceChannelTest, ALaterCopyHandsItsLineToTheFirst) {
    const auto path = platform::InstanceChannel::SocketPathFor("/opt/qorvel/");
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::path(*path).parent_path(), runtime.path());
    EXPECT_NE(*path, *platform::InstanceChannel::SocketPathFor("/opt/other/"));
    EXPECT_FALSE(platform::InstanceChannel::Send(*path, "open nobody"));  // nobody listens yet
    Lines lines;
    {
        platform::InstanceChannel first;
        ASSERT_TRUE(first.Listen(*path, lines.Handler()));
        platform::InstanceChannel second;
        EXPECT_FALSE(second.Listen(*path, lines.Handler()));
        EXPECT_TRUE(platform::InstanceChannel::Send(*path, Gbk("open /home/u/棋谱.pgn")));
        EXPECT_TRUE(platform::InstanceChannel::Send(*path, "click 10 20"));
        ASSERT_TRUE(lines.WaitFor(2));
    }
    EXPECT_EQ(lines.lines, (std::vector<std::string>{Gbk("open /home/u/棋谱.pgn"), "click 10 20"}));
    EXPECT_FALSE(std::filesystem::exists(*path));
}

TEST_F(InstanceChannelTest, ASocketLeftByACopyThatDiedIsReplaced) {
    const auto path = platform::InstanceChannel::SocketPathFor("/opt/qorvel/");
    ASSERT_TRUE(path);
    {
        const int dead = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path->c_str());
        ASSERT_EQ(bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(dead);  // the file stays, nobody listens
    }
    Lines lines;
    platform::InstanceChannel channel;
    ASSERT_TRUE(channel.Listen(*path, lines.Handler()));
    EXPECT_TRUE(platform::InstanceChannel::Send(*path, "show"));
    EXPECT_TRUE(lines.WaitFor(1));
}

TEST_F(InstanceChannelTest, AFolderOthersCanEnterIsNotUsed) {
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::all);
    const auto path = platform::InstanceChannel::SocketPathFor("/opt/qorvel/");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->rfind("/tmp/qorvel-" + std::to_string(geteuid()) + "/", 0), 0u) << *path;
    struct stat info {};
    ASSERT_EQ(stat(std::filesystem::path(*path).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, geteuid());
}

}  // namespace
