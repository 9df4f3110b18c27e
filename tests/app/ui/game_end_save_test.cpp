// A finished game's record, in the whole program (offscreen windows, the real control thread,
// fairy-stockfish): the automatic save the user switches on in the menu keeps the game that ends
// after it, verdict and all.
#include <QApplication>
#include <QClipboard>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/chess_doc.h"
#include "app/frame_options.h"
#include "app/ui/game_verdict_display.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "platform/command_ids.h"
#include "platform/qt/gbk_qstring.h"
#include "shell_fixture.h"

namespace {
namespace game_end_save_test {

using shell_test::PumpUntil;

// Black's king alone on d9; red's rook b7 to b9 mates (a8 holds rank 8, the kings face on e).
constexpr const char* kMateInOne = "3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1";
constexpr int kAutoSaveCommand = platform::ID_FILE_AUTOSAVE;
const QString kMated = QString::fromUtf8("黑方被将死");

class GameEndSaveTest : public ShellFixture {
protected:
    std::vector<std::filesystem::path> SavedGames() {
        std::vector<std::filesystem::path> games;
        const std::filesystem::path logs = folder.file("LOG");
        if (!std::filesystem::is_directory(logs)) return games;
        for (const auto& entry : std::filesystem::directory_iterator(logs))
            if (entry.path().extension() == ".pgn") games.push_back(entry.path());
        return games;
    }
    static QString Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return platform::GbkToQString(std::string(std::istreambuf_iterator<char>(in), {}));
    }
};

TEST_F(GameEndSaveTest, TheAutomaticSaveSwitchedOnInTheMenuKeepsTheGameThatEnds) {
    SettingFile().WriteSettingInt("ChessRule", "AutoRule", 0);
    Start();
    ASSERT_EQ(g_bAutoSave, 0) << "off at the first start";
    app->Frame()->OnCommand(kAutoSaveCommand);
    ASSERT_EQ(g_bAutoSave, 1);

    QApplication::clipboard()->setText(QString::fromLatin1(kMateInOne));
    app->Frame()->OnCommand(platform::ID_EDIT_PASTE);
    ASSERT_NO_FATAL_FAILURE(LetFairyStockfishPlay(SIDE_RED));
    ASSERT_TRUE(PumpUntil([&] { return !app->Verdict()->Shown().isEmpty(); })) << "ply " << Doc().PlayedPly();

    // The control thread shows the verdict, then writes the record again with it (it was saved
    // after the mating move, before the mate was found at black's turn).
    const auto savedWithTheVerdict = [&] {
        const std::vector<std::filesystem::path> saved = SavedGames();
        return saved.size() == 1 && Read(saved.front()).contains(kMated);
    };
    PumpUntil(savedWithTheVerdict);
    const std::vector<std::filesystem::path> saved = SavedGames();
    ASSERT_EQ(saved.size(), 1u) << "the finished game is saved once";
    const QString record = Read(saved.front());
    EXPECT_TRUE(record.contains(kMated)) << record.toStdString();
    EXPECT_TRUE(record.contains("1-0")) << record.toStdString();
}

}  // namespace game_end_save_test
}  // namespace
