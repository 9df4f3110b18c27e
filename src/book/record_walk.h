#pragma once
// The record files a builder run reads: ".pgn", ".mxq" and ".xqf" files of a folder tree.
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "book/builder_files.h"
#include "core/records/record_games.h"

// True for a name whose extension (from its last ".") is one of the three, in any case.
bool IsBuilderRecordFile(std::string_view name);

// The GBK paths of the record files, one at a time: a folder's files in name order, then (with
// subFolders) each sub-folder the same way, in name order. It holds the listing of each folder
// on the way down and never the whole list, so a tree of any size costs the same memory. The
// walk ends early once `stop` is set.
class RecordFileWalk {
public:
    RecordFileWalk(const std::string& gbkFolder, bool subFolders, const std::atomic<bool>& stop);
    // The next record file; nothing at the end of the walk.
    std::optional<std::string> Next();

private:
    struct Level {
        std::string folder;  // with its trailing "/"
        builder::FolderListing listing;
        std::size_t nextFile = 0;
        std::size_t nextFolder = 0;
    };
    void Enter(const std::string& folder);

    bool m_subFolders;
    const std::atomic<bool>& m_stop;
    // Identities of the folders entered: a link back to one of them would loop forever.
    std::set<std::string> m_seen;
    std::vector<Level> m_levels;
};

// The number of record files the walk would give.
int CountRecordFiles(const std::string& gbkFolder, bool subFolders, const std::atomic<bool>& stop);

// One game for a reading thread. A game of a PGN file is cut from the file's stream by the walk
// (a collection of any size is never held whole); a file of another format is one game, which
// the reading thread reads whole.
struct GameSource {
    std::string path;  // GBK path of the record file
    // How the run's reports name the game: its path, with " #n" behind for game n of a file of
    // many games.
    std::string name;
    int number = 1;         // the game's number in its file, from 1
    bool streamed = false;  // a PGN game: `bytes` hold it, or `step` tells why they do not
    records::GameStep step = records::GameStep::GAME;
    std::string bytes;
};

// The games of the record files of a walk, in the walk's order and each file's.
class RecordGameWalk {
public:
    RecordGameWalk(const std::string& gbkFolder, bool subFolders, const std::atomic<bool>& stop);
    ~RecordGameWalk();
    std::optional<GameSource> Next();

private:
    RecordFileWalk m_files;
    const std::atomic<bool>& m_stop;
    std::unique_ptr<records::RecordFileGames> m_games;
};
