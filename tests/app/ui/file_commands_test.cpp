// The file commands of the running program: open, save and save-as through the file dialogs,
// answered as a user would, with every record format the program writes read back.
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/chess_doc.h"
#include "app/save_paths.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "core/records/record.h"
#include "online/net_game.h"
#include "online/yt_session.h"
#include "platform/command_ids.h"
#include "platform/qt/gbk_qstring.h"
#include "play/move_relay.h"
#include "shell_fixture.h"

using namespace platform::command_ids;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace file_commands_cases {

using shell_test::PumpUntil;

bool AskedAbout(const platform::ScriptedPrompter& prompter, std::string_view gbkWords) {
    for (const platform::Question& question : prompter.Asked())
        if (question.text.find(gbkWords) != std::string::npos) return true;
    return false;
}

const std::string kOpenFailed = Gbk("打开文件失败");
const std::string kSaveFailed = Gbk("保存文件失败");
const std::string kBadMoveStop = Gbk("程序读取");
const std::string kSaveFormats = Gbk("仅支持保存");
const std::string kSaveModified = Gbk("尚未保存");
const std::string kMadeCollection = Gbk("改为多局棋谱");
const std::string kChangedSince = Gbk("被其他程序修改");

// Answers a file dialog of the program's once it is open, as a user who types the name into its
// name box and presses the button; an empty path is Cancel. The name goes into the box itself:
// QFileDialog::selectFile leaves the box as it is while the box has the focus, and whether it has
// it by then depends on when the offscreen platform activated the dialog (the dialog then stayed
// open, and the test with it). A dialog that does not take the answer is failed and closed.
std::shared_ptr<bool> AnswerFileDialog(const QString& objectName, const std::string& path) {
    auto answered = std::make_shared<bool>(false);
    shell_test::OnModal(
        objectName,
        [path](QDialog& dialog) {
            if (path.empty()) return dialog.reject();
            auto& files = static_cast<QFileDialog&>(dialog);
            auto* box = files.findChild<QLineEdit*>("fileNameEdit");
            if (!box) {
                ADD_FAILURE() << "the file dialog has no name box";
                return dialog.reject();
            }
            box->setText(QString::fromStdString(path));
            QMetaObject::invokeMethod(&files, "accept");
            if (files.isVisible()) {
                ADD_FAILURE() << "the file dialog did not take " << path;
                files.reject();
            }
        },
        answered);
    return answered;
}

class FileCommandsTest : public ShellFixture {
protected:
    CChessDoc& Doc() { return *app->Document(); }

    // Opens a record as the open command does and waits until the control thread has loaded it.
    void Open(const std::string& path) {
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && Doc().m_strRecordPath == path; }));
    }

    // Runs a save command and answers its dialog with the typed name and the filter entry.
    void SaveThroughDialog(unsigned command, const std::string& typed, int entry, QStringList* filters = nullptr) {
        QTimer::singleShot(0, [&] {
            auto* dialog = app->Frame()->findChild<QFileDialog*>("SaveRecordDialog");
            ASSERT_NE(dialog, nullptr);
            if (filters) *filters = dialog->nameFilters();
            EXPECT_EQ(dialog->selectedNameFilter(), dialog->nameFilters().value(SAVE_PGN - 1));
            dialog->selectNameFilter(dialog->nameFilters().value(entry - 1));
            dialog->selectFile(QString::fromStdString(typed));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        app->Frame()->OnCommand(command);
    }

    // How many times the program has asked whether to save the game on the board.
    int AskedToSave() const {
        const auto asked = prompter.Asked();
        return static_cast<int>(std::count_if(asked.begin(), asked.end(), [](const platform::Question& q) {
            return q.text.find(kSaveModified) != std::string::npos && q.buttons == platform::Buttons::YesNoCancel;
        }));
    }

    // The moves of the game in a record file, none when it cannot be read.
    std::vector<MOVE> MovesIn(const std::string& file) {
        auto game = std::make_unique<CChessGame>();
        CChessRecord header;
        if (!header.ReadRecordFile(*game, file).ok) return {};
        return Moves(*game);
    }

    std::vector<MOVE> Moves(const CChessGame& game) {
        std::vector<MOVE> moves;
        for (int ply = 1; ply < game.m_nLastPly; ++ply)
            moves.push_back(static_cast<MOVE>(game.m_history[ply] & 0xFFFF));
        return moves;
    }
};

TEST_F(FileCommandsTest, SaveAsWritesEveryFormatThatReadsBackAsTheSameGame) {
    Start();
    const std::string source = DataFolder() + "/pgn/chinese-notation-gbk.pgn";
    Open(source);
    const std::vector<MOVE> moves = Moves(Doc().Game());
    ASSERT_GT(moves.size(), 10u);

    struct Case {
        int entry;
        const char* typed;
        const char* written;
    };
    const Case cases[] = {{SAVE_PGN, "game", "game.pgn"},
                          {SAVE_ICCS_PGN, "x.txt", "x.pgn"},
                          {SAVE_MXQ, "game.pgn", "game.mxq"},
                          {SAVE_XQF, "game", "game.xqf"},
                          {SAVE_FEN, "end", "end.fen"}};
    for (const Case& c : cases) {
        QStringList filters;
        SaveThroughDialog(ID_FILE_SAVE_AS, folder.file(c.typed), c.entry, &filters);
        EXPECT_EQ(filters.size(), kSaveFilterCount);
        const std::string written = folder.file(c.written);
        ASSERT_TRUE(std::filesystem::exists(written)) << c.written;
        EXPECT_EQ(Doc().m_strRecordPath, written);
        EXPECT_TRUE(app->Frame()->windowTitle().startsWith(QString::fromStdString(written)));
        CChessGame read;
        CChessRecord header;
        ASSERT_TRUE(header.ReadRecordFile(read, written).ok) << c.written;
        if (c.entry == SAVE_FEN) continue;  // a position, without the moves
        EXPECT_EQ(Moves(read), moves) << c.written;
    }
    // The ICCS entry writes coordinate moves.
    std::ifstream iccs(folder.file("x.pgn"));
    const std::string text((std::istreambuf_iterator<char>(iccs)), {});
    EXPECT_NE(text.find("H2-E2"), std::string::npos) << text.substr(0, 400);
}

TEST_F(FileCommandsTest, SavingKeepsTheShownPlyAndSaveUsesTheRecordsOwnPath) {
    Start();
    std::filesystem::copy_file(DataFolder() + "/pgn/chinese-notation-gbk.pgn", folder.file("own.pgn"));
    const std::string own = folder.file("own.pgn");
    Open(own);
    CChessGame& game = Doc().Game();
    ASSERT_GT(game.m_nLastPly, 13);
    const std::string header = Doc().m_header.m_strEvent;
    while (game.m_nPly > 12) game.UndoMove();
    std::filesystem::remove(own);
    app->Frame()->OnCommand(ID_FILE_SAVE);  // no dialog: the record has its path
    EXPECT_TRUE(std::filesystem::exists(own));
    EXPECT_EQ(game.m_nPly, 12);
    EXPECT_EQ(Doc().m_header.m_strEvent, header);
    CChessGame read;
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(read, own).ok);
    EXPECT_EQ(read.m_nLastPly, game.m_nLastPly);
    EXPECT_EQ(record.m_strEvent, header);
}

TEST_F(FileCommandsTest, RefusalsAndFailuresAreReportedAndKeepTheGame) {
    Start();
    const std::string source = DataFolder() + "/pgn/chinese-notation-gbk.pgn";
    Open(source);
    const int plies = Doc().Game().m_nLastPly;

    // A broken record: the message, and the game stays.
    folder.write("broken.xqf", "not a record at all");
    EXPECT_FALSE(Doc().OnOpenDocument(folder.file("broken.xqf")));
    EXPECT_TRUE(AskedAbout(prompter, kOpenFailed));
    EXPECT_EQ(g_bDocOpened, 0);
    EXPECT_EQ(Doc().Game().m_nLastPly, plies);
    EXPECT_EQ(Doc().m_strRecordPath, source);

    // The "all files" entry keeps a typed extension the program cannot write.
    SaveThroughDialog(ID_FILE_SAVE_AS, folder.file("notes.txt"), SAVE_ANY);
    EXPECT_TRUE(AskedAbout(prompter, kSaveFormats));
    EXPECT_FALSE(std::filesystem::exists(folder.file("notes.txt")));

    // A folder that is not there cannot be written to.
    EXPECT_FALSE(Doc().OnSaveDocument(folder.file("missing/x.pgn")));
    EXPECT_TRUE(AskedAbout(prompter, kSaveFailed));
    EXPECT_EQ(Doc().m_strRecordPath, source);
    EXPECT_EQ(Doc().Game().m_nLastPly, plies);
}

TEST_F(FileCommandsTest, SaveOfANewGameAsksForAPath) {
    Start();
    app->Frame()->OnCommand(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0; }));
    EXPECT_EQ(Doc().m_strRecordPath, kNoRecordPath);
    SaveThroughDialog(ID_FILE_SAVE, folder.file("fresh"), SAVE_PGN);
    EXPECT_TRUE(std::filesystem::exists(folder.file("fresh.pgn")));
}

TEST_F(FileCommandsTest, ARecordSavedUnderANewNameKeepsItsHeaderAndANewGameGetsItsOwn) {
    Start();
    Open(DataFolder() + "/pgn/chinese-notation-gbk.pgn");
    const CChessRecord read = Doc().m_header;
    ASSERT_FALSE(read.m_strRed.empty());
    ASSERT_FALSE(read.m_strOpening.empty());
    struct Case {
        int entry;
        const char* written;
    };
    for (const Case& c : {Case{SAVE_PGN, "copy.pgn"}, Case{SAVE_XQF, "copy.xqf"}, Case{SAVE_MXQ, "copy.mxq"}}) {
        SaveThroughDialog(ID_FILE_SAVE_AS, folder.file("copy"), c.entry);
        CChessGame game;
        CChessRecord header;
        ASSERT_TRUE(header.ReadRecordFile(game, folder.file(c.written)).ok) << c.written;
        // MXQ's title line gives each name its player's title in brackets.
        EXPECT_EQ(header.m_strRed.substr(0, read.m_strRed.size()), read.m_strRed) << c.written;
        EXPECT_EQ(header.m_strBlack.substr(0, read.m_strBlack.size()), read.m_strBlack) << c.written;
        if (c.entry == SAVE_PGN) {
            EXPECT_EQ(header.m_strOpening, read.m_strOpening);
        }
    }
    // The copy opened again shows the record's players, and a new game saved afterwards is
    // written with the header of the game played here, not the record's.
    Open(folder.file("copy.pgn"));
    EXPECT_EQ(Doc().m_header.m_strRed, read.m_strRed);
    app->Frame()->OnCommand(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && Doc().m_strRecordPath == kNoRecordPath; }));
    SaveThroughDialog(ID_FILE_SAVE, folder.file("fresh"), SAVE_PGN);
    CChessGame game;
    CChessRecord fresh;
    ASSERT_TRUE(fresh.ReadRecordFile(game, folder.file("fresh.pgn")).ok);
    EXPECT_NE(fresh.m_strRed, read.m_strRed);
    EXPECT_TRUE(fresh.m_strOpening.empty());
    EXPECT_FALSE(fresh.m_strDate.empty());
}

TEST_F(FileCommandsTest, ARecordWithABadMoveOpensUpToItAndSaysSo) {
    Start();
    // The third move of the real game turned into one the rook cannot make.
    std::ifstream source(DataFolder() + "/pgn/chinese-notation-gbk.pgn", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(source)), {});
    const std::string thirdMove = Gbk("车一进一");
    const std::size_t at = text.find(thirdMove);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, thirdMove.size(), Gbk("车一进九"));
    folder.write("bad.pgn", text);

    const std::size_t asked = prompter.Asked().size();
    Open(folder.file("bad.pgn"));
    ASSERT_TRUE(PumpUntil([&] { return prompter.Asked().size() > asked; }));
    EXPECT_TRUE(AskedAbout(prompter, kBadMoveStop));
    EXPECT_EQ(Doc().Game().m_nLastPly, 5) << "the four moves before the bad one";
    EXPECT_FALSE(Doc().m_header.m_strRed.empty());
    // A sound record opened next says nothing.
    const std::size_t before = prompter.Asked().size();
    Open(DataFolder() + "/pgn/chinese-notation-gbk.pgn");
    EXPECT_EQ(Doc().Game().m_nLastPly, 26);
    EXPECT_EQ(prompter.Asked().size(), before);
}

// A game played here is in no file: new, open and exit ask to save it (save, drop, or stay), and
// stop when the user stays. A record as it was opened, or a game saved since, asks nothing.
TEST_F(FileCommandsTest, NewOpenAndExitAskToSaveAGameThatNoFileHolds) {
    Start();
    const MOVE first = FirstListedMove();
    ASSERT_NO_FATAL_FAILURE(ClickMove(first));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; }));

    // New, and the user stays: the game is there still.
    prompter.Expect(platform::Answer::Cancel);
    app->Frame()->OnCommand(ID_FILE_NEW);
    EXPECT_EQ(AskedToSave(), 1);
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(g_bNewDocument, 0);
    EXPECT_EQ(Doc().PlayedPly(), 2);

    // New, and the user lets the game go: a new game.
    prompter.Expect(platform::Answer::No);
    app->Frame()->OnCommand(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && Doc().PlayedPly() == 1; }));
    EXPECT_EQ(AskedToSave(), 2);

    // A record as it was opened: a new game asks nothing.
    const std::string record = DataFolder() + "/pgn/chinese-notation-gbk.pgn";
    Open(record);
    app->Frame()->OnCommand(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && Doc().m_strRecordPath == kNoRecordPath; }));
    EXPECT_EQ(AskedToSave(), 2);

    // Exit with a move played: the user stays, then lets the game go; the program closes.
    ASSERT_NO_FATAL_FAILURE(ClickMove(first));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; }));
    prompter.Expect(platform::Answer::Cancel);
    app->Frame()->close();
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(AskedToSave(), 3);
    EXPECT_FALSE(app->ShutDown());
    EXPECT_TRUE(app->Frame()->isVisible());
    prompter.Expect(platform::Answer::No);
    app->Frame()->close();
    ASSERT_TRUE(PumpUntil([&] { return app->ShutDown(); }));
    EXPECT_EQ(AskedToSave(), 4);
    app.reset();
}

// A move as the platform's server writes it ("7C-4C"); the program sends its rank letters small.
std::string PlatformText(MOVE move) {
    std::string text = play::PlatformMoveText(move, "").substr(0, 5);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The platform's record of a game is saved in MXQGAME when its result comes, as a PGN record or
// an MXQ one: a new game and closing the program ask nothing for that game. A move played after
// it is the user's own again, and asked about.
TEST_F(FileCommandsTest, APlatformGameTheProgramSavedIsNoUnsavedGame) {
    Start();
    for (const int style : {0, 2}) {
        SCOPED_TRACE(style == 0 ? "saved as PGN" : "saved as MXQ");
        const MOVE first = FirstListedMove();
        ASSERT_NO_FATAL_FAILURE(ClickMove(first));
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; }));
        online::g_netGame.Reset();
        ASSERT_TRUE(online::g_netGame.Play(PlatformText(first))) << PlatformText(first);
        online::g_ytSession.m_nSavedStyle = style;
        const std::string saved = Doc().SaveOnlineGame(1);
        ASSERT_FALSE(saved.empty());
        EXPECT_NE(saved.find("MXQGAME/"), std::string::npos) << saved;
        EXPECT_EQ(saved.substr(saved.size() - 4), style == 0 ? ".pgn" : ".mxq");
        if (style == 0) {
            app->Frame()->OnCommand(ID_FILE_NEW);
            ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && Doc().PlayedPly() == 1; }));
            EXPECT_EQ(AskedToSave(), 0);
            continue;
        }
        // The user plays on after the platform's record was saved: that game is not saved.
        const MOVE reply = FirstListedMove();
        ASSERT_NO_FATAL_FAILURE(ClickMove(reply));
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 3; }));
        prompter.Expect(platform::Answer::Cancel);
        app->Frame()->OnCommand(ID_FILE_NEW);
        EXPECT_EQ(AskedToSave(), 1);
        for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
        // Back to the saved game: closing the program asks nothing.
        ASSERT_TRUE(online::g_netGame.Play(PlatformText(reply)));
        ASSERT_FALSE(Doc().SaveOnlineGame(1).empty());
        app->Frame()->close();
        ASSERT_TRUE(PumpUntil([&] { return app->ShutDown(); }));
        EXPECT_EQ(AskedToSave(), 1);
    }
    app.reset();
}

// Saving when asked: the save dialog, a file that holds the game, then what the command was for;
// nothing played since, the next command asks nothing. A save dialog cancelled loses nothing: the
// game and the program stay.
TEST_F(FileCommandsTest, SavingWhenAskedWritesTheGameAndTheCommandGoesOn) {
    Start();
    const MOVE first = FirstListedMove();
    ASSERT_NO_FATAL_FAILURE(ClickMove(first));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; }));

    // New: saved, then the new game.
    prompter.Expect(platform::Answer::Yes);
    const auto saved = AnswerFileDialog("SaveRecordDialog", folder.file("played"));
    app->Frame()->OnCommand(ID_FILE_NEW);
    EXPECT_TRUE(*saved);
    EXPECT_EQ(AskedToSave(), 1);
    EXPECT_EQ(MovesIn(folder.file("played.pgn")), std::vector<MOVE>{first});
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && Doc().PlayedPly() == 1; }));
    EXPECT_EQ(Doc().Game().m_nLastPly, 1);
    EXPECT_EQ(Doc().m_strRecordPath, kNoRecordPath);

    // Nothing played since: new asks nothing, and the saved file stays as it was.
    app->Frame()->OnCommand(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0; }));
    EXPECT_EQ(AskedToSave(), 1);
    EXPECT_EQ(MovesIn(folder.file("played.pgn")), std::vector<MOVE>{first});

    // Exit with a move played, the save dialog cancelled: the program stays with the game.
    ASSERT_NO_FATAL_FAILURE(ClickMove(first));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; }));
    prompter.Expect(platform::Answer::Yes);
    const auto cancelled = AnswerFileDialog("SaveRecordDialog", "");
    app->Frame()->close();
    EXPECT_TRUE(*cancelled);
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(AskedToSave(), 2);
    EXPECT_FALSE(app->ShutDown());
    EXPECT_TRUE(app->Frame()->isVisible());
    EXPECT_EQ(Doc().PlayedPly(), 2);

    // Exit, saved this time: the file, and the program ends.
    prompter.Expect(platform::Answer::Yes);
    const auto kept = AnswerFileDialog("SaveRecordDialog", folder.file("kept"));
    app->Frame()->close();
    EXPECT_TRUE(*kept);
    ASSERT_TRUE(PumpUntil([&] { return app->ShutDown(); }));
    EXPECT_EQ(AskedToSave(), 3);
    EXPECT_EQ(MovesIn(folder.file("kept.pgn")), std::vector<MOVE>{first});
    app.reset();
}

// A PGN file of many games: the user picks the game in a number box, the title says which of
// how many is shown, and Save does not write the one game over the whole file.
TEST_F(FileCommandsTest, AGameOfACollectionIsChosenNamedInTheTitleAndNeverSavedOverTheFile) {
    Start();
    const std::string collection = folder.file("masters.pgn");
    std::filesystem::copy_file(DataFolder() + "/pgn/iccs-1125-games.pgn", collection);
    const std::string before = ReadBytes(collection);
    auto expected = std::make_unique<CChessGame>();
    CChessRecord header;
    ASSERT_TRUE(header.ReadRecordFile(*expected, collection, 562).ok);

    auto chosen = std::make_shared<bool>(false);
    QString label;
    shell_test::OnModal(
        "GameNumberDialog",
        [&label](QDialog& dialog) {
            auto& numbers = static_cast<QInputDialog&>(dialog);
            label = numbers.labelText();
            EXPECT_EQ(numbers.intMaximum(), 1125);
            numbers.setIntValue(562);
            numbers.accept();
        },
        chosen);
    ASSERT_TRUE(Doc().OnOpenDocument(collection));
    EXPECT_TRUE(*chosen);
    EXPECT_TRUE(label.contains(QStringLiteral("1125"))) << label.toStdString();
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && Doc().m_nGamesInFile == 1125; }));
    EXPECT_EQ(Doc().m_nGameNumber, 562);
    EXPECT_EQ(Moves(Doc().Game()), Moves(*expected));
    EXPECT_EQ(Doc().m_header.m_strRed, header.m_strRed);
    ASSERT_TRUE(PumpUntil([&] {
        return app->Frame()->windowTitle().contains(QString::fromUtf8("第 562 局，共 1125 局"));
    })) << app->Frame()->windowTitle().toStdString();

    // Save asks for a name of its own; a save under the file's name is refused and says why.
    auto saveAsked = std::make_shared<bool>(false);
    shell_test::OnModal(
        "SaveRecordDialog", [](QDialog& dialog) { dialog.reject(); }, saveAsked);
    app->Frame()->OnCommand(ID_FILE_SAVE);
    ASSERT_TRUE(PumpUntil([&] { return *saveAsked; }));
    EXPECT_FALSE(Doc().OnSaveDocument(collection));
    EXPECT_TRUE(AskedAbout(prompter, Gbk("保存会只留下")));
    EXPECT_EQ(ReadBytes(collection), before);
    // Saved under a new name, it is a file of one game that reads back as game 562.
    ASSERT_TRUE(Doc().OnSaveDocument(folder.file("game562.pgn")));
    CChessGame read;
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(read, folder.file("game562.pgn")).ok);
    EXPECT_EQ(record.m_nGamesInFile, 1);
    EXPECT_EQ(Moves(read), Moves(*expected));

    // A cancelled choice opens nothing.
    auto cancelled = std::make_shared<bool>(false);
    shell_test::OnModal(
        "GameNumberDialog", [](QDialog& dialog) { dialog.reject(); }, cancelled);
    EXPECT_FALSE(Doc().OnOpenDocument(collection));
    EXPECT_TRUE(*cancelled);
    EXPECT_EQ(g_bDocOpened, 0);
}

// The first `count` games of the master collection, as another program would append them.
std::string MasterGames(int count) {
    const std::string all = ReadBytes(DataFolder() + "/pgn/iccs-1125-games.pgn");
    std::size_t end = 0;
    for (int game = 0; game < count; ++game) end = all.find("[Event", end + 1);
    return all.substr(0, end);
}

int AskedWith(const platform::ScriptedPrompter& prompter, std::string_view gbkWords) {
    const auto asked = prompter.Asked();
    return static_cast<int>(std::count_if(asked.begin(), asked.end(), [&](const platform::Question& q) {
        return q.text.find(gbkWords) != std::string::npos;
    }));
}

// Another program appends two games to the one-game file on the board: neither Save, nor the save
// asked for before a new game, nor the header editor writes the one game over the three; the
// user is told to save under a new name, and a save under a new name still works.
TEST_F(FileCommandsTest, AFileThatBecameACollectionSinceItWasOpenedIsNeverSavedOver) {
    Start();
    const std::string own = folder.file("own.pgn");
    std::filesystem::copy_file(DataFolder() + "/pgn/chinese-notation-gbk.pgn", own);
    Open(own);
    const std::vector<MOVE> shown = Moves(Doc().Game());
    {
        std::ofstream other(own, std::ios::binary | std::ios::app);
        other << "\r\n\r\n" << MasterGames(2);
    }
    const std::string grown = ReadBytes(own);
    CChessGame read;
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(read, own).ok);
    ASSERT_EQ(record.m_nGamesInFile, 3);

    app->Frame()->OnCommand(ID_FILE_SAVE);
    EXPECT_EQ(AskedWith(prompter, kMadeCollection), 1);
    EXPECT_EQ(ReadBytes(own), grown);
    EXPECT_EQ(Doc().m_strRecordPath, own);

    // A move played, then a new game: saving when asked is refused the same way, and the new game
    // waits with the game kept on the board.
    const int ply = Doc().PlayedPly();
    const MOVE move = FirstListedMove();
    ASSERT_NO_FATAL_FAILURE(ClickMove(move));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == ply + 1; }));
    prompter.Expect(platform::Answer::Yes);
    app->Frame()->OnCommand(ID_FILE_NEW);
    EXPECT_EQ(AskedToSave(), 1);
    EXPECT_EQ(AskedWith(prompter, kMadeCollection), 2);
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(g_bNewDocument, 0);
    EXPECT_EQ(Doc().PlayedPly(), ply + 1);
    EXPECT_EQ(ReadBytes(own), grown);

    // The header editor changes the header in memory only.
    auto edited = std::make_shared<bool>(false);
    shell_test::OnModal(
        "HeaderEditorDialog",
        [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("eventEdit")->setText(QString::fromUtf8("改过的赛事"));
            QMetaObject::invokeMethod(&dialog, "accept");
        },
        edited);
    app->Frame()->OnCommand(ID_FILE_EDIT_HEADER);
    EXPECT_TRUE(*edited);
    EXPECT_EQ(AskedWith(prompter, kMadeCollection), 3);
    EXPECT_EQ(ReadBytes(own), grown);

    // Saved under a new name, the game is all there.
    ASSERT_TRUE(Doc().OnSaveDocument(folder.file("mine.pgn")));
    std::vector<MOVE> played = shown;
    played.push_back(move);
    EXPECT_EQ(MovesIn(folder.file("mine.pgn")), played);
    EXPECT_EQ(ReadBytes(own), grown);
}

// Another program writes a different game into the file on the board: Save asks first, and the
// file is written over only when the user agrees; the file then is the program's again, and the
// next save asks nothing.
TEST_F(FileCommandsTest, AFileChangedSinceItWasOpenedIsSavedOverOnlyWhenTheUserAgrees) {
    Start();
    const std::string own = folder.file("own.pgn");
    std::filesystem::copy_file(DataFolder() + "/pgn/chinese-notation-gbk.pgn", own);
    Open(own);
    const std::vector<MOVE> shown = Moves(Doc().Game());
    const std::string theirs = MasterGames(1);
    {
        std::ofstream other(own, std::ios::binary | std::ios::trunc);
        other << theirs;
    }
    ASSERT_NE(MovesIn(own), shown);

    prompter.Expect(platform::Answer::No);
    app->Frame()->OnCommand(ID_FILE_SAVE);
    ASSERT_EQ(AskedWith(prompter, kChangedSince), 1);
    EXPECT_EQ(prompter.Asked().back().buttons, platform::Buttons::YesNo);
    EXPECT_EQ(ReadBytes(own), theirs);

    prompter.Expect(platform::Answer::Yes);
    app->Frame()->OnCommand(ID_FILE_SAVE);
    EXPECT_EQ(AskedWith(prompter, kChangedSince), 2);
    EXPECT_EQ(MovesIn(own), shown);

    const std::size_t asked = prompter.Asked().size();
    app->Frame()->OnCommand(ID_FILE_SAVE);
    EXPECT_EQ(prompter.Asked().size(), asked);
    EXPECT_EQ(MovesIn(own), shown);
}

// The last record restored at start-up opens at its first game without a question.
TEST_F(FileCommandsTest, ACollectionRestoredAtStartOpensAtItsFirstGame) {
    const std::string collection = folder.file("masters.pgn");
    std::filesystem::copy_file(DataFolder() + "/pgn/iccs-1125-games.pgn", collection);
    SettingFile settings;
    settings.WriteSettingInt("Engines", "AutoRestore", 1);
    settings.WriteSettingString("Engines", "LastChessFile", collection);
    // A question, were one asked, is answered so that the start goes on; the watch ends with
    // the test.
    bool asked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&asked] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal && modal->objectName() == "GameNumberDialog") {
            asked = true;
            modal->reject();
        }
    });
    watch.start(10);
    Start();
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && Doc().m_nGamesInFile == 1125; }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(Doc().m_nGameNumber, 1);
    EXPECT_EQ(Doc().m_header.m_strRed, "LIU DianZhong");
}

// A file too large for a game is said to be so, not blamed as a broken record.
TEST_F(FileCommandsTest, AFileTooLargeForAGameIsReportedForWhatItIs) {
    Start();
    const std::string large = folder.file("large.xqf");
    folder.write("large.xqf", "XQ");
    std::filesystem::resize_file(large, (64u << 20) + 1);
    EXPECT_FALSE(Doc().OnOpenDocument(large));
    EXPECT_TRUE(AskedAbout(prompter, Gbk("超过 64 MB")));
    EXPECT_FALSE(AskedAbout(prompter, kOpenFailed));
    EXPECT_EQ(g_bDocOpened, 0);
}

}  // namespace file_commands_cases
}  // namespace
