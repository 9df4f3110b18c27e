// The start-up update check against a local version file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/update_check.h"
#include "base/inet_session.h"
#include "common/gbk_text.h"
#include "common/local_http_server.h"
#include "common/test_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgramNotice = Gbk("Qorvel已更新");
const std::string kBookNotice = Gbk("开局库已更新");

bool Has(const std::vector<std::string>& notices, const std::string& start) {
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
    const std::string hosts[] = {"unused", host};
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
    const std::string hosts[] = {host};
    const auto notices = RunUpdateCheck(0, hosts, folder.path(), At("2019-12-31 0:00"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Has(notices, kBookNotice));
    EXPECT_TRUE(fs::is_directory(folder.file("VYN")));
}

TEST_F(UpdateCheckFolder, NoAnswerOrNoHostShowsNothing) {
    server.route("/qv/ver.txt", {404, "missing"});
    const std::string host = server.host();
    const std::string hosts[] = {host};
    EXPECT_TRUE(RunUpdateCheck(0, hosts, folder.path(), 0).empty());
    EXPECT_TRUE(RunUpdateCheck(3, hosts, folder.path(), 0).empty());
    EXPECT_TRUE(RunUpdateCheck(-1, hosts, folder.path(), 0).empty());
    server.route("/qv/ver.txt", {200, "short"});
    EXPECT_TRUE(RunUpdateCheck(0, hosts, folder.path(), 0).empty());
}

}  // namespace

namespace {

TEST_F(UpdateCheckFolder, ReleasesAreComparedWithTheInstalledFiles) {
    struct Case {
        const char* name;
        UpdatePackage package;
        const char* version;
        const char* installed;  // program file time, or the book's (nullptr: no book)
        UpdateOffer offer;
    };
    const Case cases[] = {
        {"newer program", UpdatePackage::Program, "qorvel:2016-07-10 12:00 vyn:2016-1-1 0:00", "2016-7-1 0:00",
         UpdateOffer::Download},
        {"older program", UpdatePackage::Program, "qorvel:2016-07-10 12:00 vyn:2016-1-1 0:00", "2016-7-11 0:00",
         UpdateOffer::NoNewVersion},
        {"book before 2011", UpdatePackage::Book, "qorvel:2016-07-10 12:00 vyn:2010-12-31 0:00", nullptr,
         UpdateOffer::NoNewVersion},
        {"no book installed", UpdatePackage::Book, "qorvel:2016-07-10 12:00 vyn:2011-1-2 0:00", nullptr,
         UpdateOffer::Download},
        {"newer book", UpdatePackage::Book, "qorvel:2016-07-10 12:00 vyn:2017-1-2 0:00", "2016-1-1 0:00",
         UpdateOffer::Download},
        {"older book", UpdatePackage::Book, "qorvel:2016-07-10 12:00 vyn:2015-1-2 0:00", "2016-1-1 0:00",
         UpdateOffer::NoNewVersion},
        {"short file", UpdatePackage::Program, "qorvel:1", "2000-1-1 0:00", UpdateOffer::NoNewVersion},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder.file("VYN"));
        std::time_t programTime = At("2020-1-1 0:00");
        if (c.package == UpdatePackage::Program)
            programTime = At(c.installed);
        else if (c.installed)
            Book("tq2.vyn", c.installed);
        EXPECT_EQ(CompareRelease(c.package, c.version, programTime, folder.path()), c.offer) << c.name;
    }
    // The book check makes the book folder.
    fs::remove_all(folder.file("VYN"));
    CompareRelease(UpdatePackage::Book, "qorvel:2016-07-10 12:00 vyn:2017-1-2 0:00", 0, folder.path());
    EXPECT_TRUE(fs::is_directory(folder.file("VYN")));
}

TEST_F(UpdateCheckFolder, APackageIsSavedOnlyWhenItArrivedWhole) {
    const std::string zip(200000, 'z');
    server.route("/qv/qvsim.zip", {200, zip});
    server.route("/qv/tqvyn.zip", {404, "missing"});
    const std::string program = folder.file("qorvel.update.zip");
    EXPECT_EQ(DownloadPackage(UpdatePackage::Program, server.host(), folder.path(), nullptr, nullptr), INET_DONE);
    ASSERT_TRUE(fs::exists(program));
    EXPECT_EQ(fs::file_size(program), zip.size());
    EXPECT_EQ(server.requests().back().substr(0, 18), "GET /qv/qvsim.zip ");

    EXPECT_EQ(DownloadPackage(UpdatePackage::Book, server.host(), folder.path(), nullptr, nullptr), INET_NOTFOUND);
    EXPECT_FALSE(fs::exists(folder.file("VYN/tqvyn.update.zip")));

    // A connection that breaks halfway leaves no package behind, not even the old one's name.
    fs::remove(program);
    LocalHttpServer::Reply broken{200, zip};
    broken.closeEarly = true;
    server.route("/qv/qvsim.zip", broken);
    EXPECT_NE(DownloadPackage(UpdatePackage::Program, server.host(), folder.path(), nullptr, nullptr), INET_DONE);
    EXPECT_FALSE(fs::exists(program));
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().extension(), "") << entry.path();
}

TEST_F(UpdateCheckFolder, WithoutAHostNothingIsSent) {
    server.route("/qv/ver.txt", {200, "qorvel:2030-5-1 10:00 vyn:2030-5-1 10:00"});
    const std::string hosts[] = {"", "", ""};
    EXPECT_TRUE(RunUpdateCheck(0, hosts, folder.path(), 0).empty());
    EXPECT_FALSE(FetchVersionFile(""));
    EXPECT_EQ(DownloadPackage(UpdatePackage::Program, "", folder.path(), nullptr, nullptr), 0u);
    EXPECT_TRUE(server.requests().empty());
    // The hosts are settings, none set until the user sets one.
    for (const std::string& host : UpdateHosts()) EXPECT_EQ(host, "");
}

}  // namespace
