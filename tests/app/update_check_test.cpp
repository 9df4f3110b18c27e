// The start-up update check against a local version file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/update_check.h"
#include "common/local_http_server.h"
#include "common/test_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramNotice = "Qorvel\xD2\xD1\xB8\xFC\xD0\xC2";                 // Qorvel已更新
constexpr const char* kBookNotice = "\xBF\xAA\xBE\xD6\xBF\xE2\xD2\xD1\xB8\xFC\xD0\xC2";  // 开局库已更新

bool Has(const std::vector<std::string>& notices, const char* start) {
    for (const std::string& notice : notices)
        if (notice.starts_with(start)) return true;
    return false;
}

std::time_t At(const char* text) { return *ReleaseTime(text); }

TEST(UpdateCheck, ReleaseTimesOfTheVersionFile) {
    const auto times = ReadVersionFile("qorvel:2016-07-10 12:30\r\nvyn:2017-1-2 3:04");
    ASSERT_TRUE(times);
    EXPECT_EQ(times->program, At("2016-7-10 12:30"));
    EXPECT_EQ(times->book, At("2017-01-02 03:04"));
    EXPECT_FALSE(ReadVersionFile("qorvel:1"));                   // under 10 characters
    EXPECT_FALSE(ReadVersionFile("qorvel:junk vyn:")->program);  // nothing read: 1900-1-1, no valid time
    EXPECT_EQ(ReleaseTime("2016-7-10"), ReleaseTime("2016-7-10 0:00"));
}

class UpdateCheckFolder : public ::testing::Test {
protected:
    void Book(const char* name, const char* time) {
        fs::create_directories(folder.file("VYN"));
        folder.write(std::string("VYN/") + name, "book");
        fs::last_write_time(folder.file(std::string("VYN/") + name),
                            std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(At(time))));
    }
    LocalHttpServer server;
    TestFolder folder;
};

TEST_F(UpdateCheckFolder, NewerReleasesGetTheirNotices) {
    server.route("/qv/ver.txt", {200, "qorvel:2020-5-1 10:00 vyn:2020-5-1 10:00"});
    const std::string host = server.host();
    const char* hosts[] = {"unused", host.c_str()};
    Book("tq1.vyn", "2019-1-1 0:00");
    auto notices = RunUpdateCheck(1, hosts, folder.path(), At("2019-12-31 0:00"));
    EXPECT_TRUE(Has(notices, kProgramNotice));
    EXPECT_TRUE(Has(notices, kBookNotice));
    EXPECT_EQ(server.requests().back().substr(0, 16), "GET /qv/ver.txt ");
    // Nothing newer, nothing shown.
    Book("tq1.vyn", "2021-1-1 0:00");
    EXPECT_TRUE(RunUpdateCheck(1, hosts, folder.path(), At("2021-1-1 0:00")).empty());
}

TEST_F(UpdateCheckFolder, AFolderWithoutBooksGetsTheBookNoticeAndItsFolder) {
    server.route("/qv/ver.txt", {200, "qorvel:2000-5-1 10:00 vyn:2000-5-1 10:00"});
    const std::string host = server.host();
    const char* hosts[] = {host.c_str()};
    const auto notices = RunUpdateCheck(0, hosts, folder.path(), At("2019-12-31 0:00"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Has(notices, kBookNotice));
    EXPECT_TRUE(fs::is_directory(folder.file("VYN")));
}

TEST_F(UpdateCheckFolder, NoAnswerOrNoHostShowsNothing) {
    server.route("/qv/ver.txt", {404, "missing"});
    const std::string host = server.host();
    const char* hosts[] = {host.c_str()};
    EXPECT_TRUE(RunUpdateCheck(0, hosts, folder.path(), 0).empty());
    EXPECT_TRUE(RunUpdateCheck(3, hosts, folder.path(), 0).empty());
    EXPECT_TRUE(RunUpdateCheck(-1, hosts, folder.path(), 0).empty());
    server.route("/qv/ver.txt", {200, "short"});
    EXPECT_TRUE(RunUpdateCheck(0, hosts, folder.path(), 0).empty());
}

}  // namespace
