#pragma once
// Folder trees for the sorter and converter tests: real records copied in, records made from
// real games, and the listing of an output tree as sorted UTF-8 lines.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "core/records/pgn_text.h"
#include "core/records/record.h"
#include "platform/file_names.h"
#include "records/tool_test_support.h"

namespace tool_test {

inline std::filesystem::path DataFile(const std::string& name) { return std::filesystem::path(DataFolder()) / name; }

// The first game of a PGN collection of the shared records, as a file of one game holds it.
inline std::string FirstGameOf(const std::string& dataName) {
    const std::string bytes = ReadBytes(DataFile(dataName));
    return bytes.substr(0, records::pgn::FirstGameLength(bytes));
}

inline void CopyInto(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

inline void WriteInto(const std::filesystem::path& to, const std::string& bytes) {
    std::filesystem::create_directories(to.parent_path());
    WriteBytes(to, bytes);
}

// Every file and folder below `root`, relative, folders ending in "/", in byte order.
inline std::vector<std::string> Listing(const std::filesystem::path& root) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string name = std::filesystem::relative(entry.path(), root).string();
        if (entry.is_directory()) name += "/";
        entries.push_back(name);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

inline std::vector<std::string> FilesOf(const std::vector<std::string>& listing) {
    std::vector<std::string> files;
    for (const std::string& entry : listing)
        if (entry.back() != '/') files.push_back(entry);
    return files;
}

// Reads a record file; the moves are empty when it cannot be read.
inline std::vector<std::string> MovesOfFile(const std::filesystem::path& file) {
    auto game = NewGame();
    CChessRecord record;
    if (!record.ReadRecordFile(*game, platform::FromOsPath(file).value()).ok) return {};
    return RecordedMoves(*game);
}

// A real game written again in another format, with the header changed by `edit`.
template <typename Edit>
std::string RewrittenRecord(const std::filesystem::path& source, const std::string& asName, Edit edit) {
    auto game = NewGame();
    CChessRecord record;
    record.ReadRecordFile(*game, platform::FromOsPath(source).value());
    edit(record);
    std::string bytes;
    record.WriteRecord(*game, bytes, asName, false, false);
    return bytes;
}

// The first game of iccs-1125-games.pgn written as `asName`'s format with the header that `edit`
// sets; `endText` becomes the last move's comment, which an MXQ record keeps as its end text.
template <typename Edit>
std::string MadeRecord(const std::string& asName, const std::string& endText, Edit edit) {
    auto game = NewGame();
    CChessRecord record;
    record.ReadRecordFile(*game, platform::FromOsPath(DataFile("pgn/iccs-1125-games.pgn")).value());
    record.Clear();
    edit(record);
    game->m_comments[game->m_nLastPly - 1] = endText;
    std::string bytes;
    record.WriteRecord(*game, bytes, asName, false, true);
    return bytes;
}

}  // namespace tool_test
