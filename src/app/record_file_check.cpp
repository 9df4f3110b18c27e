#include "app/record_file_check.h"

#include "core/records/record_games.h"
#include "platform/file_names.h"

namespace {

bool SameFileState(const platform::FileStatus& a, const platform::FileStatus& b) {
    return a.size == b.size && a.modifiedNs == b.modifiedNs && a.identity == b.identity;
}

}  // namespace

std::optional<platform::FileStatus> RecordFileStatus(const std::string& gbkPath) {
    const std::optional<std::filesystem::path> file = platform::ToOsPath(gbkPath);
    if (!file) return std::nullopt;
    return platform::fileStatus(file->string());
}

SaveInPlace CheckSaveInPlace(const std::string& gbkPath, const std::optional<platform::FileStatus>& asKnown) {
    const std::optional<platform::FileStatus> now = RecordFileStatus(gbkPath);
    // A file removed since holds nothing that a save could lose.
    if (!now) return SaveInPlace::Write;
    if (asKnown && SameFileState(*now, *asKnown)) return SaveInPlace::Write;
    // The reader knows a collection by the second game's first line: a file of a million games
    // is not read through to answer.
    records::RecordFileGames games(gbkPath);
    std::string bytes;
    games.Next(bytes);
    return games.IsCollection() ? SaveInPlace::Collection : SaveInPlace::Changed;
}
