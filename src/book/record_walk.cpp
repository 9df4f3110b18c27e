#include "book/record_walk.h"

#include "core/records/record.h"

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

bool IsBuilderRecordFile(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot);
    return EqualsIgnoringCase(extension, ".pgn") || EqualsIgnoringCase(extension, ".mxq") ||
           EqualsIgnoringCase(extension, ".xqf");
}

RecordFileWalk::RecordFileWalk(const std::string& gbkFolder, bool subFolders, const std::atomic<bool>& stop)
    : m_subFolders(subFolders), m_stop(stop) {
    Enter(WithSlash(gbkFolder));
}

void RecordFileWalk::Enter(const std::string& folder) {
    const std::string identity = builder::FolderIdentity(folder);
    if (identity.empty() || !m_seen.insert(identity).second) return;
    m_levels.push_back({folder, builder::ListFolder(folder)});
    if (!m_subFolders) m_levels.back().listing.folders.clear();
}

std::optional<std::string> RecordFileWalk::Next() {
    while (!m_levels.empty() && !m_stop) {
        Level& level = m_levels.back();
        const std::vector<std::string>& files = level.listing.files;
        if (level.nextFile < files.size()) {
            const std::string& name = files[level.nextFile++];
            if (IsBuilderRecordFile(name)) return level.folder + name;
        } else if (level.nextFolder < level.listing.folders.size()) {
            Enter(WithSlash(level.folder + level.listing.folders[level.nextFolder++]));
        } else {
            m_levels.pop_back();
        }
    }
    return std::nullopt;
}

int CountRecordFiles(const std::string& gbkFolder, bool subFolders, const std::atomic<bool>& stop) {
    RecordFileWalk walk(gbkFolder, subFolders, stop);
    int count = 0;
    while (walk.Next()) ++count;
    return count;
}

RecordGameWalk::RecordGameWalk(const std::string& gbkFolder, bool subFolders, const std::atomic<bool>& stop)
    : m_files(gbkFolder, subFolders, stop), m_stop(stop) {}

RecordGameWalk::~RecordGameWalk() = default;

std::optional<GameSource> RecordGameWalk::Next() {
    while (!m_stop) {
        if (!m_games) {
            std::optional<std::string> file = m_files.Next();
            if (!file) return std::nullopt;
            if (RecordFormatOfName(*file) != RF_PGN) {
                GameSource whole;
                whole.name = *file;
                whole.path = std::move(*file);
                return whole;
            }
            m_games = std::make_unique<records::RecordFileGames>(std::move(*file));
        }
        GameSource game;
        game.streamed = true;
        game.step = m_games->Next(game.bytes);
        if (game.step == records::GameStep::END) {
            const bool empty = m_games->Number() == 0;
            game.path = m_games->Path();
            m_games.reset();
            // An empty file is still met, as a game the reader refuses.
            if (!empty) continue;
            game.name = game.path;
            game.step = records::GameStep::GAME;
            return game;
        }
        game.path = m_games->Path();
        game.number = m_games->Number();
        game.name = m_games->IsCollection() ? game.path + " #" + std::to_string(game.number) : game.path;
        // Nothing follows an unreadable file; a PGN file with no game is read as one, and refused.
        if (game.step == records::GameStep::UNREADABLE) m_games.reset();
        return game;
    }
    return std::nullopt;
}
