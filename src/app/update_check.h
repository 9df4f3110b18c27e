#pragma once
// The update check at start-up: the version file of the update service names the release times
// of the program and of the opening book; a release newer than the program file, or than the
// book files in "VYN/" (or no book there at all), gets its notice.
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The update service's hosts, chosen by [SetUIBook] ChooseIndex (0 to 2).
std::span<const char* const> UpdateHosts();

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
std::vector<std::string> RunUpdateCheck(int hostIndex, std::span<const char* const> hosts,
                                        const std::string& programFolder, std::time_t programTime);
