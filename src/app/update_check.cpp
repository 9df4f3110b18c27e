#include "app/update_check.h"

#include <array>
#include <cstdio>
#include <filesystem>

#include "base/inet_session.h"
#include "base/setting_file.h"
#include "platform/file_names.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramNotice = "Qorvel已更新，可在Qorvel[帮助]菜单点击[检查更新]下载新版！";
constexpr const char* kBookNotice = "开局库已更新，可在Qorvel[帮助]菜单点击[检查更新]下载新版！";

std::time_t FileTime(const fs::path& file) {
    const auto written = fs::last_write_time(file);
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
}

// The first book file "tq*.vyn" of a folder, if any.
std::optional<fs::path> FirstBook(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("tq") && name.ends_with(".vyn") && entry.is_regular_file(error)) return entry.path();
    }
    return std::nullopt;
}

// A later release; false when either time is not valid.
bool Later(const std::optional<std::time_t>& release, std::time_t file) {
    return release && file != static_cast<std::time_t>(-1) && *release > file;
}

}  // namespace

std::array<std::string, 3> UpdateHosts() {
    const SettingFile settings;
    return {settings.ReadSettingString("Update", "Host1", ""), settings.ReadSettingString("Update", "Host2", ""),
            settings.ReadSettingString("Update", "Host3", "")};
}

std::optional<std::time_t> ReleaseTime(const std::string& text) {
    std::tm time{};
    time.tm_year = 0;
    time.tm_mday = 1;
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0;
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute);
    if (year < 1971) return std::nullopt;
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_isdst = -1;
    const std::time_t result = std::mktime(&time);
    if (result == static_cast<std::time_t>(-1)) return std::nullopt;
    return result;
}

std::optional<ReleaseTimes> ReadVersionFile(const std::string& text) {
    if (text.size() < 10) return std::nullopt;
    constexpr std::string_view kProgramKey = "qorvel:";
    constexpr std::string_view kBookKey = "vyn:";
    const std::size_t program = text.find(kProgramKey);
    const std::size_t book = text.find(kBookKey);
    ReleaseTimes times;
    if (program != std::string::npos) {
        const std::size_t start = program + kProgramKey.size();
        const std::size_t end = book != std::string::npos && book > start ? book : text.size();
        times.program = ReleaseTime(text.substr(start, end - start));
    }
    if (book != std::string::npos) times.book = ReleaseTime(text.substr(book + kBookKey.size()));
    return times;
}

std::vector<std::string> UpdateNotices(const ReleaseTimes& releases, std::time_t programTime,
                                       const std::string& programFolder) {
    std::vector<std::string> notices;
    if (Later(releases.program, programTime)) notices.emplace_back(kProgramNotice);
    const fs::path folder = platform::ToOsPath(programFolder).value_or(fs::path(programFolder)) / "VYN";
    if (const auto book = FirstBook(folder)) {
        std::error_code error;
        if (Later(releases.book, FileTime(*book))) notices.emplace_back(kBookNotice);
    } else {
        std::error_code error;
        fs::create_directories(folder, error);
        notices.emplace_back(kBookNotice);
    }
    return notices;
}

std::vector<std::string> RunUpdateCheck(int hostIndex, std::span<const std::string> hosts,
                                        const std::string& programFolder, std::time_t programTime,
                                        const std::atomic<int>* stop) {
    if (hostIndex < 0 || hostIndex >= static_cast<int>(hosts.size())) return {};
    const std::optional<std::string> text = FetchVersionFile(hosts[static_cast<std::size_t>(hostIndex)], stop);
    if (!text) return {};
    const auto releases = ReadVersionFile(*text);
    if (!releases) return {};
    return UpdateNotices(*releases, programTime, programFolder);
}

std::optional<std::string> FetchVersionFile(const std::string& host, const std::atomic<int>* stop) {
    // With no host set, nothing leaves the machine.
    if (host.empty()) return std::nullopt;
    try {
        CInetSession session(nullptr, "http://" + host + "/qv/ver.txt", "", 3000, stop);
        if (!session.GetResult() || g_bInetCancel || (stop && *stop)) return std::nullopt;
        return std::string(session.GetResult());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

UpdateOffer CompareRelease(UpdatePackage package, const std::string& versionText, std::time_t programTime,
                           const std::string& programFolder) {
    const auto releases = ReadVersionFile(versionText);
    if (!releases) return UpdateOffer::NoNewVersion;
    if (package == UpdatePackage::Program)
        return Later(releases->program, programTime) ? UpdateOffer::Download : UpdateOffer::NoNewVersion;
    // A book date before 2011 (or none) names no book.
    if (!releases->book || *releases->book < *ReleaseTime("2011-1-1 0:00")) return UpdateOffer::NoNewVersion;
    const fs::path folder = platform::ToOsPath(programFolder).value_or(fs::path(programFolder)) / "VYN";
    std::error_code error;
    fs::create_directories(folder, error);
    const auto book = FirstBook(folder);
    return !book || Later(releases->book, FileTime(*book)) ? UpdateOffer::Download : UpdateOffer::NoNewVersion;
}

std::string PackageUrl(UpdatePackage package, const std::string& host) {
    return "http://" + host + (package == UpdatePackage::Program ? "/qv/qvsim.zip" : "/qv/tqvyn.zip");
}

std::string PackagePath(UpdatePackage package, const std::string& programFolder) {
    return programFolder + (package == UpdatePackage::Program ? "qorvel.update.zip" : "VYN/tqvyn.update.zip");
}

std::uint32_t DownloadPackage(UpdatePackage package, const std::string& host, const std::string& programFolder,
                              platform::MessageTarget* notify, const std::atomic<int>* stop) {
    if (host.empty()) return 0;
    if (package == UpdatePackage::Book) {
        std::error_code error;
        fs::create_directories(platform::ToOsPath(programFolder).value_or(fs::path(programFolder)) / "VYN", error);
    }
    try {
        CInetSession session(notify, PackageUrl(package, host), PackagePath(package, programFolder), kInetNoTimeout,
                             stop);
        return session.m_status.state;
    } catch (const std::exception&) {
        return 0;
    }
}
