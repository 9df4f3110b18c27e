#include "djk_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "book/book_builder.h"
#include "common/test_folder.h"
#include "common/test_paths.h"
#include "core/fen.h"
#include "gamedb/djk_import.h"
#include "gamedb/djk_row_fill.h"
#include "platform/codepage.h"

TempFolder* DjkTest::m_built = nullptr;

namespace {

class YesEvents : public BuilderEvents {
public:
    platform::Answer Ask(const platform::Question& question) override {
        return question.buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
    }
    void Progress(int, int) override {}
    void ReleaseFile(const std::string&) override {}
    void ReopenFile(const std::string&) override {}
};

void SplitCollection(const std::filesystem::path& folder) {
    const std::vector<std::string> games = RealGames();
    for (size_t i = 0; i < games.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04zu.pgn", i);
        std::ofstream(folder / name, std::ios::binary) << games[i];
    }
}

}  // namespace

std::vector<std::string> RealGames() {
    std::ifstream in(DataFolder() + "/pgn/iccs-1125-games.pgn", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    std::vector<std::string> games;
    for (size_t start = text.find("[Event "); start != std::string::npos;) {
        const size_t next = text.find("[Event ", start + 1);
        static const char* kResults[3] = {"1-0", "1/2-1/2", "0-1"};
        const size_t index = games.size();
        std::string game = text.substr(start, next == std::string::npos ? std::string::npos : next - start);
        const std::string tags = std::string("[Result \"") + kResults[index % 3] + "\"]\n[Date \"" +
                                 std::to_string(2001 + index / 300) + "-" + std::to_string(1 + index % 12) + "-" +
                                 std::to_string(1 + index % 28) + "\"]\n";
        game.insert(game.find('\n') + 1, tags);
        games.push_back(game);
        start = next;
    }
    return games;
}

void DjkTest::SetUpTestSuite() {
    m_built = new TempFolder;
    std::filesystem::create_directories(*m_built / "records");
    SplitCollection(*m_built / "records");
    BookBuildSettings settings;
    settings.m_nType = kGameDatabaseType;
    settings.m_strFolder = (*m_built / "records").string();
    settings.m_strOutput = (*m_built / "book.vyn").string();
    settings.m_strFilterFile = (*m_built / "filter.txt").string();
    settings.m_strDjkFile = (*m_built / "djkall.db3").string();
    settings.m_nReaderThreads = 3;
    YesEvents events;
    CBookBuilder builder(settings, events);
    builder.Run();
    ASSERT_EQ(builder.Error(), "");
    ASSERT_TRUE(std::filesystem::exists(*m_built / "djkall.db3"));
}

void DjkTest::TearDownTestSuite() {
    delete m_built;
    m_built = nullptr;
}

DjkTest::DjkTest() {
    std::filesystem::copy_file(*m_built / "djkall.db3", Database());
    // The builder's file is in WAL mode; its changes are all checkpointed when it closes.
}

std::string DjkTest::Sql(const std::string& command) const { return Sqlite3(Database(), command); }

std::unique_ptr<CChessGame> DjkTest::GameAfter(const std::vector<std::string>& moves) {
    auto game = std::make_unique<CChessGame>();
    std::string text = START_FEN;
    if (!moves.empty()) text += " moves";
    for (const std::string& move : moves) text += " " + move;
    EXPECT_EQ(SetPosition(text.c_str(), game.get()), 1);
    return game;
}

void DjkTest::ImportTwoGames(SqliteDb& db) const {
    const std::vector<std::string> games = RealGames();
    std::vector<std::string> paths;
    for (int i = 0; i < 2; ++i) {
        paths.push_back((m_folder / ("new" + std::to_string(i) + ".pgn")).string());
        std::ofstream(paths.back(), std::ios::binary) << games[i];
    }
    ASSERT_EQ(ImportRecordFiles(db, paths, kDjkLeastMoves).added, 2);
}

bool ReaderEnds(const DjkRowFill& fill) {
    for (int i = 0; i < 12'000 && fill.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !fill.Running();
}
