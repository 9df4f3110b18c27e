#include "builder_fixture.h"

#include "base/program_folder.h"
#include "common/test_folder.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/codepage.h"

platform::Answer RecordedEvents::Ask(const platform::Question& question) {
    questions.push_back(question);
    if (question.buttons != platform::Buttons::YesNo) return platform::Answer::Ok;
    if (answers.empty()) return platform::Answer::Yes;
    const platform::Answer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

void RecordedEvents::Progress(int position, int range) {
    progress.emplace_back(position, range);
    if (onProgress) onProgress(position, range);
}

void RecordedEvents::ReleaseFile(const std::string& path) {
    fileEvents.push_back("release " + path);
    if (onRelease) onRelease(path);
}

void RecordedEvents::ReopenFile(const std::string& path) {
    fileEvents.push_back("reopen " + path);
    if (onReopen) onReopen(path);
}

std::string KeyAfter(const std::vector<std::string>& moves) {
    auto game = std::make_unique<CChessGame>();
    std::string text = START_FEN;
    if (!moves.empty()) text += " moves";
    for (const std::string& move : moves) text += " " + move;
    EXPECT_EQ(SetPosition(text.c_str(), game.get()), 1);
    EXPECT_EQ(game->m_nPly, static_cast<int>(moves.size()) + 1);
    return std::to_string(game->m_key);
}

unsigned MoveOf(const std::string& iccs) { return IccsToMove(iccs.c_str()); }

BuilderTest::BuilderTest() {
    std::filesystem::create_directories(m_folder / "records");
    std::filesystem::create_directories(m_folder / "out");
    std::filesystem::create_directories(m_folder / "program");
    SetProgramFolder((m_folder / "program").string());
    m_settings.m_strFolder = Records();
    m_settings.m_strOutput = Book();
    m_settings.m_strFilterFile = (m_folder / "filter.txt").string();
    m_settings.m_strDjkFile = Djk();
    m_settings.m_nReaderThreads = 3;
}

BuilderTest::~BuilderTest() { SetProgramFolder(""); }

int BuilderTest::Run() {
    m_builder = std::make_unique<CBookBuilder>(m_settings, m_events);
    return m_builder->Run();
}

std::string BuilderTest::Sql(const std::string& command, const std::string& database) const {
    return Sqlite3(database.empty() ? Book() : database, command);
}

std::string BuilderTest::RowsUnder(const std::string& key, const std::string& database) const {
    return Sql("select vmove,vscore,vwin,vdraw,vlost,vvalid,vindex from qvvyn where vkey=" + key + " order by vmove;",
               database);
}

void BuilderTest::MakeTree() {
    const std::filesystem::path root = m_folder / "records";
    std::filesystem::create_directories(root / "sub1" / "deeper");
    std::filesystem::create_directories(root / "sub2");
    GameSpec a{{"h2e2", "h9g7"}, 40, 11, 1, Gbk("王天一"), "B", "2016-07-10"};
    WriteGameFile(root / "a.pgn", a);
    WriteGameFile(root / "b.PGN", {{"h2e2", "b9c7"}, 40, 12, 2, "R", "B", "2016-02-30"});
    WriteGameFile(root / "dash.pgn", {{"h2e2"}, 40, 13, 1, "A--B", "B", "2016-07-10"});
    WriteGameFile(root / "m24.pgn", {{"c3c4"}, 24, 14, 1, "R", "B", "2016-07-10"});
    WriteGameFile(root / "noresult.pgn", {{"h2e2"}, 40, 15, 0, "R", "B", "2016-07-10"});
    WriteGameFile(root / "short.pgn", {{"h2e2"}, 10, 16, 1, "R", "B", "2016-07-10"});
    WriteBytes(root / "notes.txt", "not a record\r\n");
    WriteGameFile(root / "sub1" / "c.xqf", {{"b2e2", "b9c7"}, 40, 17, 3, "R", "B", "2016-07-10"});
    std::filesystem::copy_file(root / "a.pgn", root / "sub1" / "dup_of_a.pgn");
    WriteGameFile(root / "sub1" / "deeper" / "d.mxq", {{"c3c4"}, 40, 18, 1, "R", "B", "2016-07-10"});
    WriteBytes(root / "sub2" / "broken.pgn", "[FEN \"no position here\"]\r\n1. h2e2 h9g7\r\n");
    WriteBytes(root / "sub2" / "broken.xqf", "this is not an xqf file");
}

std::vector<std::string> LeftBuildFiles(const std::string& target) {
    const std::filesystem::path path(target);
    const std::string prefix = path.filename().string() + ".building";
    std::vector<std::string> left;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0) left.push_back(name);
    }
    return left;
}
