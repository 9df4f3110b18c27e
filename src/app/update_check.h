#pragma once
// The update check at start-up: the version file of the update service names the release times
// of the program and of the opening book; a release newer than the program file, or than the
// book files in "VYN/" (or no book there at all), gets its notice.
#include <array>
#include <atomic>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/messages.h"

// The update service's hosts ("host" or "host:port"), chosen by [SetUIBook] ChooseIndex (0 to
// 2): [Update] Host1 to Host3, none set by default. A host that is not set is never asked.
std::array<std::string, 3> UpdateHosts();

// A release time "%d-%d-%d %d:%d" as local time; fields that are not there keep 1900-1-1 0:00,
// which is no valid time.
std::optional<std::time_t> ReleaseTime(const std::string& text);

// The release times in the version file's text, the program's between "qorvel:" and "vyn:", the
// book's after "vyn:". Texts under 10 characters say nothing.
struct ReleaseTimes {
    std::optional<std::time_t> program;
    std::optional<std::time_t> book;
};
std::optional<ReleaseTimes> ReadVersionFile(const std::string& text);

// The notices (GBK) for a version file: programTime is the program file's last write; the book
// is compared with the first "tq*.vyn" of the folder's "VYN/" (made when missing).
std::vector<std::string> UpdateNotices(const ReleaseTimes& releases, std::time_t programTime,
                                       const std::string& programFolder);

// The whole check: fetches "/qv/ver.txt" from the chosen host with 3-second waits and returns
// the notices; nothing when the index is not 0 to 2, the host does not answer or nothing is newer.
// stop (may be null) ends the request when set from another thread.
std::vector<std::string> RunUpdateCheck(int hostIndex, std::span<const std::string> hosts,
                                        const std::string& programFolder, std::time_t programTime,
                                        const std::atomic<int>* stop = nullptr);

// ---- The update dialog's checks and downloads ----

enum class UpdatePackage { Program, Book };

enum class UpdateOffer {
    NoNewVersion,  // "未发现新版！"
    Download,      // a newer package, or none installed: ask the user
};

// Whether the mirror's package is newer than the installed one: the program file's time, or the
// first "VYN/tq*.vyn" (the folder is made when missing). A book released before 2011 never is.
UpdateOffer CompareRelease(UpdatePackage package, const std::string& versionText, std::time_t programTime,
                           const std::string& programFolder);

// The package's place on the mirror and where it is saved in the program folder (GBK).
std::string PackageUrl(UpdatePackage package, const std::string& host);
std::string PackagePath(UpdatePackage package, const std::string& programFolder);

// The version file of the host with 3-second steps (the whole request limited as every text
// answer is). Nothing when the host is not set, cannot be reached, does not answer in time or
// answers with an error, or stop (may be null) is set: a check that failed, which is not an
// answer saying that nothing is newer.
std::optional<std::string> FetchVersionFile(const std::string& host, const std::atomic<int>* stop = nullptr);

// Downloads the package into its place, reporting UM_INETSTATUS to notify. The file appears only
// when the whole body of a 200 answer arrived; the package is only saved, never opened or run.
// The state the session ended in (INET_DONE on success).
std::uint32_t DownloadPackage(UpdatePackage package, const std::string& host, const std::string& programFolder,
                              platform::MessageTarget* notify, const std::atomic<int>* stop);
