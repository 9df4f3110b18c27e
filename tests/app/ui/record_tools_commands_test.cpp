// The document's record-tool commands in the running program: each opens its dialog, and the
// header editor's OK writes the new header into the loaded record file, keeping its moves.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/chess_doc.h"
#include "app/ui/main_frame.h"
#include "base/shared_words.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "core/records/record_play.h"
#include "platform/codepage.h"
#include "platform/command_ids.h"
#include "shell_fixture.h"

using namespace platform::command_ids;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace record_tools_commands_cases {

using shell_test::OnModal;

using shell_test::PumpUntil;

class RecordToolCommands : public ShellFixture {};

TEST_F(RecordToolCommands, EachCommandOpensItsDialog) {
    Start();
    struct Case {
        unsigned id;
        const char* dialog;
    };
    for (const Case& c :
         {Case{ID_FILE_ASSOCIATIONS, "AssociationDialog"}, Case{ID_FILE_CONVERT_RECORDS, "RecordConverterDialog"},
          Case{ID_FILE_SORT_RECORDS, "RecordSorterDialog"}, Case{ID_FILE_EDIT_HEADER, "HeaderEditorDialog"}}) {
        auto seen = std::make_shared<bool>(false);
        OnModal(
            c.dialog, [](QDialog& dialog) { dialog.reject(); }, seen);
        EXPECT_TRUE(app->Frame()->OnCommand(c.id)) << c.id;
        EXPECT_TRUE(*seen) << c.dialog;
    }
}

TEST_F(RecordToolCommands, TheHeaderEditorRewritesTheLoadedRecordsHeader) {
    const std::string path = folder.file("game.pgn");
    std::filesystem::copy_file(DataFolder() + "/pgn/chinese-notation-gbk.pgn", path);
    auto movesOf = [&](std::string* event) {
        auto game = std::make_unique<CChessGame>();
        CChessRecord record;
        EXPECT_TRUE(record.ReadRecordFile(*game, path).ok);
        if (event) *event = record.m_strEvent;
        std::vector<std::string> moves;
        for (int ply = 1; ply < game->m_nLastPly; ++ply)
            moves.push_back(records::CoordinateText(static_cast<MOVE>(game->m_history[ply] & 0xFFFF)));
        return moves;
    };
    const std::vector<std::string> before = movesOf(nullptr);
    ASSERT_FALSE(before.empty());
    Start(path);
    // The control thread loads the record named at the start.
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && app->Document()->Game().m_nLastPly > 1; }));

    auto seen = std::make_shared<bool>(false);
    OnModal(
        "HeaderEditorDialog",
        [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("eventEdit")->setText(QString::fromUtf8("新的比赛"));
            dialog.findChild<QPushButton*>("okButton")->click();
        },
        seen);
    const std::size_t asked = prompter.Asked().size();
    EXPECT_TRUE(app->Frame()->OnCommand(ID_FILE_EDIT_HEADER));
    ASSERT_TRUE(*seen);
    std::string event;
    EXPECT_EQ(movesOf(&event), before);
    EXPECT_EQ(platform::GbkToUtf8(event).value_or(""), "新的比赛");
    ASSERT_EQ(prompter.Asked().size(), asked + 1);
    EXPECT_EQ(prompter.Asked().back().icon, platform::Icon::Information);
    EXPECT_NE(prompter.Asked().back().text.find(event), std::string::npos);
    // The document's header follows: saving the record again keeps the new event.
    EXPECT_EQ(app->Document()->m_header.m_strEvent, event);
    EXPECT_TRUE(app->Frame()->OnCommand(ID_FILE_SAVE));
    std::string saved;
    EXPECT_EQ(movesOf(&saved), before);
    EXPECT_EQ(saved, event);
}

TEST_F(RecordToolCommands, WithoutARecordFileTheHeaderChangesInMemory) {
    Start();
    auto seen = std::make_shared<bool>(false);
    OnModal(
        "HeaderEditorDialog",
        [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("redEdit")->setText("someone");
            dialog.findChild<QPushButton*>("okButton")->click();
        },
        seen);
    EXPECT_TRUE(app->Frame()->OnCommand(ID_FILE_EDIT_HEADER));
    ASSERT_TRUE(*seen);
    EXPECT_EQ(app->Document()->m_header.m_strRed, "someone");
}

}  // namespace record_tools_commands_cases
}  // namespace
