// Records whose folder and file names hold Chinese characters: the program holds the paths as
// GBK, the disk has them in UTF-8. Opening, saving and auto-saving reach the right files, and a
// save that fails (a folder closed to the writer, a full disk) leaves the old file byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/file_faults.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "core/records/record.h"
#include "core/records/record_words.h"
#include "play/game_record.h"
#include "play_fixtures.h"

namespace play {
namespace {

namespace fs = std::filesystem;
using testing::GameFrom;

const std::string kGbkFolder = Gbk("对局");
const std::string kUtf8Folder = "对局";
const std::string kGbkStem = Gbk("象棋");
const std::string kUtf8Stem = "象棋";
const std::string kGbkLogFolder = Gbk("棋谱");
const std::string kUtf8LogFolder = "棋谱";

std::unique_ptr<CChessGame> ShortGame() {
    auto game = GameFrom(START_FEN);
    for (const char* move : {"h2e2", "h9g7", "h0g2", "i9h9"}) testing::Play(*game, move);
    game->m_nLastPly = game->m_nPly;
    return game;
}

std::vector<MOVE> MovesOf(const CChessGame& game) {
    std::vector<MOVE> moves;
    for (int ply = 1; ply < game.m_nLastPly; ++ply) moves.push_back(game.m_history[ply] & 0xFFFF);
    return moves;
}

void LetOthersPass(const fs::path& folder) {
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

class ChineseRecordPaths : public ::testing::Test {
protected:
    void SetUp() override {
        LetOthersPass(root.path());
        fs::create_directory(root / kUtf8Folder);
        LetOthersPass(root / kUtf8Folder);
    }
    // The GBK path the program holds, and the UTF-8 one on disk, of a file in the 对局 folder.
    std::string GbkPath(const std::string& extension) const {
        return root.path().string() + "/" + kGbkFolder + "/" + kGbkStem + extension;
    }
    fs::path DiskPath(const std::string& extension) const { return root / kUtf8Folder / (kUtf8Stem + extension); }

    TempFolder root;
};

TEST_F(ChineseRecordPaths, RecordsOpenByTheirGbkNames) {
    for (const char* data : {"/pgn/chinese-notation-gbk.pgn", "/xqf/test1.xqf"}) {
        SCOPED_TRACE(data);
        const std::string extension = fs::path(data).extension().string();
        fs::copy_file(DataFolder() + data, DiskPath(extension));
        auto expected = std::make_unique<CChessGame>();
        auto opened = std::make_unique<CChessGame>();
        CChessRecord byAsciiName, byGbkName;
        ASSERT_TRUE(byAsciiName.ReadRecordFile(*expected, DataFolder() + data).ok);
        const RecordReadResult result = byGbkName.ReadRecordFile(*opened, GbkPath(extension));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(MovesOf(*opened), MovesOf(*expected));
        EXPECT_GT(opened->m_nLastPly, 10);
    }
}

TEST_F(ChineseRecordPaths, SavedRecordsReadBackInEveryFormat) {
    auto game = ShortGame();
    for (const char* extension : {".pgn", ".xqf", ".mxq"}) {
        SCOPED_TRACE(extension);
        CChessRecord writer;
        ASSERT_EQ(writer.WriteFile(game.get(), GbkPath(extension), false, true), 1);
        ASSERT_TRUE(fs::exists(DiskPath(extension)));
        CChessRecord reader;
        auto back = std::make_unique<CChessGame>();
        ASSERT_TRUE(reader.ReadRecordFile(*back, GbkPath(extension)).ok);
        EXPECT_EQ(MovesOf(*back), MovesOf(*game));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(root / kUtf8Folder), fs::directory_iterator()), 3);
}

TEST_F(ChineseRecordPaths, AutoSaveMakesItsChineseFolderAndRewritesItsFile) {
    const std::string logFolder = root.path().string() + "/" + kGbkLogFolder + "/LOG/";
    GameAutoSaver saver(logFolder);
    CChessRecord header;
    auto game = ShortGame();
    std::string error;
    ASSERT_TRUE(saver.Save(*game, header, 0, std::time(nullptr), &error)) << error;
    ASSERT_EQ(saver.Path().rfind(logFolder, 0), 0u);
    testing::Play(*game, "i0h0");
    game->m_nLastPly = game->m_nPly;
    ASSERT_TRUE(saver.Save(*game, header, RESULT_DRAW, std::time(nullptr), &error)) << error;

    const fs::path diskFolder = root / kUtf8LogFolder / "LOG";
    ASSERT_EQ(std::distance(fs::directory_iterator(diskFolder), fs::directory_iterator()), 1);
    CChessRecord reader;
    auto back = std::make_unique<CChessGame>();
    ASSERT_TRUE(reader.ReadRecordFile(*back, saver.Path()).ok);
    EXPECT_EQ(MovesOf(*back), MovesOf(*game));
    EXPECT_EQ(reader.m_nResult, RESULT_DRAW);
}

// The user's record stays whole when the folder no longer lets the program write: saving the
// record and auto-saving over it both fail and say so.
TEST_F(ChineseRecordPaths, SaveIntoAReadOnlyFolderKeepsTheOldFile) {
    auto game = ShortGame();
    CChessRecord writer;
    ASSERT_EQ(writer.WriteFile(game.get(), GbkPath(".pgn"), false, true), 1);
    const std::string old = ReadBytes(DiskPath(".pgn"));
    fs::permissions(DiskPath(".pgn"), fs::perms::all);  // only the folder is closed to the writer

    const int outcome = RunUnprivileged([&] {
        testing::Play(*game, "i0h0");
        game->m_nLastPly = game->m_nPly;
        CChessRecord again;
        if (again.WriteFile(game.get(), GbkPath(".pgn"), false, true) != 0) return 1;
        GameAutoSaver saver(root.path().string() + "/" + kGbkFolder + "/");
        CChessRecord header;
        std::string error;
        return saver.Save(*game, header, 0, std::time(nullptr), &error) || error.empty() ? 2 : 0;
    });
    if (outcome == kFaultUnavailable) GTEST_SKIP() << "cannot drop to an unprivileged user";
    EXPECT_EQ(outcome, 0) << "1: the record save reported success; 2: the auto-save did";
    EXPECT_EQ(ReadBytes(DiskPath(".pgn")), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / kUtf8Folder), fs::directory_iterator()), 1);
}

TEST_F(ChineseRecordPaths, SaveOnAFullDiskKeepsTheOldFile) {
    const fs::path disk = root / kUtf8Folder;
    const int outcome = RunOnSmallDisk(disk, 64 * 1024, [&] {
        auto game = ShortGame();
        CChessRecord writer;
        if (writer.WriteFile(game.get(), GbkPath(".pgn"), false, true) != 1) return 1;
        const std::string old = ReadBytes(DiskPath(".pgn"));
        // A comment larger than the whole disk.
        game->m_comments[2] = std::string(100000, 'c');
        if (writer.WriteFile(game.get(), GbkPath(".pgn"), false, true) != 0) return 2;
        if (ReadBytes(DiskPath(".pgn")) != old) return 3;
        return std::distance(fs::directory_iterator(disk), fs::directory_iterator()) == 1 ? 0 : 4;
    });
    if (outcome == kFaultUnavailable) GTEST_SKIP() << "no right to mount a small tmpfs here";
    EXPECT_EQ(outcome, 0) << "1: the first save failed; 2: the save on a full disk reported success; 3: the old "
                             "file changed; 4: a temporary file stayed";
}

}  // namespace
}  // namespace play
