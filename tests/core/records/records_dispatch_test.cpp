// The file-level entry points: format by file name, read-only files, paths kept as given, the
// user-interface path's result and messages, and saving without moving the game.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "core/records/record_file.h"
#include "platform/safe_file_writer.h"
#include "records_test_support.h"

namespace {

using records_test::NewGame;
using records_test::RecordedMoves;
using records_test::ScratchDir;

std::unique_ptr<CChessGame> SampleGame() {
    auto game = NewGame();
    EXPECT_EQ(SetPosition(records::kStandardStartFen, game.get()), 1);
    for (const char* move : {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0"})
        EXPECT_TRUE(records::PlayRecordMove(*game, IccsToMove(move)));
    game->m_comments[2] = "comment";
    return game;
}

TEST(RecordDispatch, ExtensionIsTakenFromTheFileNameNotTheFolders) {
    const std::string dir = ScratchDir("folder.pgn");
    const std::string path = dir + "/position.txt";
    ASSERT_TRUE(platform::WriteFileSafely(path, "4k4/9/9/9/9/9/9/9/9/4K4 b - - 0 1\r\n"));
    auto game = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecordFile(*game, path);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(record.m_nFormat, RF_FEN);
    EXPECT_EQ(game->m_nSide, SIDE_BLACK);
    EXPECT_STREQ(game->m_szStartFen, "4k4/9/9/9/9/9/9/9/9/4K4 b - - 0 1");
}

TEST(RecordDispatch, PathsAreKeptAsGivenAndUpperCaseExtensionsRead) {
    const std::string dir = ScratchDir("Upper.Case");
    const std::string path = dir + "/Game.PGN";
    auto game = SampleGame();
    CChessRecord writer;
    ASSERT_EQ(writer.WriteFile(game.get(), path, false, true), 1);
    auto back = NewGame();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*back, path).ok);
    EXPECT_EQ(record.m_strFileName, path);
    EXPECT_EQ(record.m_nFormat, RF_PGN);
    EXPECT_EQ(RecordedMoves(*back), RecordedMoves(*game));
}

// A record the user may only read must still open. Root ignores file modes, so when the test
// runs as root the reading happens in a child that has dropped to the "nobody" user.
TEST(RecordDispatch, ReadOnlyRecordOpens) {
    char folder[] = "/tmp/qorvel-readonly-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ASSERT_EQ(chmod(folder, 0755), 0);
    const std::string path = std::string(folder) + "/game.xqf";
    auto game = SampleGame();
    CChessRecord writer;
    ASSERT_EQ(writer.WriteFile(game.get(), path, false, true), 1);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        auto back = NewGame();
        CChessRecord record;
        _exit(record.ReadRecordFile(*back, path).ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the read-only record did not open; 2: could not drop to nobody";
}

// A name with a record's extension may lead to a device that never ends, or to a huge file:
// the read stops at the size limit and the file is refused, and a file just under it is read.
TEST(RecordDispatch, FilesBeyondTheSizeLimitAreRefusedNotReadToTheEnd) {
    const std::string dir = ScratchDir("size_limit");
    const std::string endless = dir + "/endless.pgn";
    std::filesystem::remove(endless);
    std::filesystem::create_symlink("/dev/zero", endless);
    auto game = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecordFile(*game, endless);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(endless), std::string::npos) << result.error;

    std::string bytes;
    const std::string large = dir + "/large.fen";
    std::string text = "4k4/9/9/9/9/9/9/9/9/4K4 b - - 0 1\r\n";
    text.resize(records::kMaxRecordFileBytes, ' ');
    ASSERT_TRUE(platform::WriteFileSafely(large, text));
    EXPECT_TRUE(records::ReadWholeFile(large, bytes));
    EXPECT_EQ(bytes.size(), records::kMaxRecordFileBytes);
    ASSERT_TRUE(platform::WriteFileSafely(large, text + " "));
    EXPECT_FALSE(records::ReadWholeFile(large, bytes));
    std::filesystem::remove(large);
}

TEST(RecordDispatch, SavingInEveryFormatLeavesTheGameWhereItStands) {
    const std::string dir = ScratchDir("saving");
    for (const char* name : {"g.pgn", "g.xqf", "g.mxq", "g.fen"}) {
        for (bool iccs : {false, true}) {
            auto game = SampleGame();
            game->UndoMove();
            game->UndoMove();
            const uint64_t key = game->m_key;
            CChessRecord record;
            ASSERT_EQ(record.WriteFile(game.get(), dir + "/" + name, iccs, true), 1) << name;
            EXPECT_EQ(game->m_nPly, 4) << name;
            EXPECT_EQ(game->m_nLastPly, 6) << name;
            EXPECT_EQ(game->m_key, key) << name;
        }
    }
}

TEST(RecordDispatch, GameSetUpWithoutAStartFenIsSavedFromItsMoves) {
    auto game = NewGame();
    game->Clear();  // a board filled by hand, as the position editor does
    for (const auto& [id, square] : {std::pair{32, 0xC7}, std::pair{16, 0x37}, std::pair{33, 0xC3}})
        ASSERT_TRUE(records::PlacePiece(*game, id, square));
    game->m_nSide = SIDE_RED;
    game->InitFromBoard();
    ASSERT_STREQ(game->m_szStartFen, "");
    for (const char* move : {"a0a5", "e9d9"}) ASSERT_TRUE(records::PlayRecordMove(*game, IccsToMove(move)));
    for (const char* name : {"g.pgn", "g.xqf", "g.mxq"}) {
        CChessRecord writer;
        std::string bytes;
        ASSERT_TRUE(writer.WriteRecord(*game, bytes, name, false, true));
        auto back = NewGame();
        CChessRecord record;
        ASSERT_TRUE(record.ReadRecord(*back, bytes, name).ok) << name;
        EXPECT_STREQ(back->m_szStartFen, "4k4/9/9/9/9/9/9/9/9/R3K4 w - - 0 1") << name;
        EXPECT_EQ(RecordedMoves(*back), RecordedMoves(*game)) << name;
    }
    EXPECT_EQ(game->m_nPly, 3);
}

TEST(RecordDispatch, FenFileHoldsTheShownPosition) {
    const std::string path = ScratchDir("fen") + "/pos.fen";
    auto game = SampleGame();
    game->UndoMove();  // black to move after four moves
    CChessRecord writer;
    ASSERT_EQ(writer.WriteFile(game.get(), path, false, false), 1);
    const std::string text = records_test::ReadBytes(path);
    EXPECT_EQ(text, game->GetFen(game->m_nPly));  // one line, no line end
    auto back = NewGame();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*back, path).ok);
    EXPECT_EQ(back->m_nSide, game->m_nSide);
    EXPECT_EQ(back->m_nLastPly, 1);
}

TEST(RecordDispatch, FormatsNotWrittenWriteNothing) {
    const std::string dir = ScratchDir("unwritten");
    auto game = SampleGame();
    for (const char* name : {"x.che", "x.chn", "x.ccm", "x.txt"}) {
        CChessRecord record;
        std::filesystem::remove(dir + "/" + name);
        EXPECT_EQ(record.WriteFile(game.get(), dir + "/" + name, false, true), 0) << name;
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + name)) << name;
    }
    CChessRecord record;
    EXPECT_EQ(record.WriteFile(game.get(), dir + "/missing/folder/x.pgn", false, true), 0);
}

TEST(RecordDispatch, ReadersRunOnSeveralThreadsAtOnce) {
    // Worker threads (book builder, sorter, converter) read records side by side: the readers
    // share no buffer, so every thread gets exactly what a lone reader gets.
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(records_test::DataPath("xqf")))
        if (entry.path().extension() == ".xqf") paths.push_back(entry.path());
    paths.push_back(records_test::DataPath("pgn/chinese-notation-gbk.pgn"));
    auto readAll = [&paths] {
        std::vector<std::vector<std::string>> moves;
        auto game = NewGame();
        for (const std::string& path : paths) {
            CChessRecord record;
            record.ReadRecordFile(*game, path);
            std::vector<std::string> lines = RecordedMoves(*game);
            for (int ply = 1; ply < game->m_nLastPly; ++ply) lines.push_back(game->NotationAt(ply));
            lines.push_back(record.m_strTitle);
            moves.push_back(lines);
        }
        return moves;
    };
    const auto expected = readAll();
    std::vector<std::vector<std::vector<std::string>>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&result, &readAll] {
            for (int round = 0; round < 10; ++round) result = readAll();
        });
    for (std::thread& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, expected);
}

TEST(RecordDispatch, UserInterfaceWriteTakesTheResultOfTheRunningGame) {
    const std::string dir = ScratchDir("ui");
    auto game = SampleGame();
    g_nGameResult = RESULT_BLACKWIN;
    CChessRecord writer;
    ASSERT_EQ(writer.WriteFile(game.get(), dir + "/r.pgn", false, true), 1);
    g_nGameResult = RESULT_NONE;
    auto back = NewGame();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*back, dir + "/r.pgn").ok);
    EXPECT_EQ(record.m_nResult, RESULT_BLACKWIN);
    EXPECT_EQ(back->m_nLastPly, game->m_nLastPly);

    // A folder that is not there: nothing is written, and the write says so.
    EXPECT_EQ(writer.WriteFile(game.get(), dir + "/none/r.pgn", false, true), 0);
}

}  // namespace
