// Adding the current game to a book from the insert dialog's choices: the kept keys of section
// "SetUIBook", and the book builder's weights and cap of section "EngingSet" that every insert
// uses, checked in the book file with sqlite3.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "book/book_file.h"
#include "book/book_slots.h"
#include "book/builder_dialog_values.h"
#include "book/insert_choices.h"
#include "book_fixture.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"

namespace {

namespace fs = std::filesystem;

class InsertChoices : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(folder.path().string() + "/");
        ASSERT_TRUE(CreateBookFile((folder / "book.vyn").string()));
        slots = std::make_unique<std::array<CBookSlot, kBookSlots>>();
        (*slots)[0].Open((folder / "book.vyn").string());
        ASSERT_TRUE((*slots)[0].IsOpen());
        game = std::make_unique<CChessGame>();
        ASSERT_EQ(SetPosition(START_FEN, game.get()), 1);
        game->ComputeKeys();
        for (const char* move : {"h2e2", "h9g7", "h0g2", "i9h9"}) game->MakeMove(IccsToMove(move));
        game->m_nLastPly = game->m_nPly;
    }
    void TearDown() override {
        slots.reset();
        SetProgramFolder("");
    }
    void WriteSettings(const std::string& text) const {
        std::ofstream(folder / "setting.ini", std::ios::binary) << text;
    }
    std::string Stored() const {
        return RunSqlite3(folder / "book.vyn", "select vmove,vscore,vwin,vdraw,vlost,vvalid from qvvyn order by id;");
    }

    TempFolder folder;
    std::unique_ptr<std::array<CBookSlot, kBookSlots>> slots;
    std::unique_ptr<CChessGame> game;
};

TEST_F(InsertChoices, TheKeptChoicesHaveTheirDefaultsAndGoBackToTheSettings) {
    const InsertGameChoices defaults = ReadInsertChoices(RESULT_NONE);
    EXPECT_EQ(defaults.side, 0);
    EXPECT_EQ(defaults.score, 100000);
    EXPECT_EQ(defaults.forceValid, 0);
    EXPECT_EQ(defaults.cumulate, 1);
    EXPECT_EQ(defaults.maxScore, 1);
    EXPECT_EQ(defaults.keepCounts, 1);
    EXPECT_EQ(defaults.memo, "");
    EXPECT_EQ(defaults.result, 3);
    const std::pair<int, int> results[] = {{1, 0}, {2, 1}, {3, 2}, {0, 3}};
    for (const auto& [code, choice] : results) EXPECT_EQ(ReadInsertChoices(code).result, choice) << code;

    InsertGameChoices changed = defaults;
    changed.side = 2;
    changed.score = -5;
    changed.appendMemo = 1;
    changed.memo = Gbk("中炮");
    WriteInsertChoices(changed);
    const SettingFile settings;
    EXPECT_EQ(settings.ReadSettingInt("SetUIBook", "RedIns", 0), 2);
    EXPECT_EQ(settings.ReadSettingInt("SetUIBook", "ScoreIns", 0), -5);
    EXPECT_EQ(settings.ReadSettingInt("SetUIBook", "AppendMemo", 0), 1);
    EXPECT_EQ(settings.ReadSettingString("SetUIBook", "MemoIns", ""), Gbk("中炮"));
    EXPECT_EQ(ReadInsertChoices(RESULT_DRAW).side, 2);
}

TEST_F(InsertChoices, AnInsertCountsWithTheBuilderWeightsAndCapOfTheSettings) {
    WriteSettings("[EngingSet]\r\nnWinWeight=7\r\nnDrawWeight=4\r\nnLostWeight=3\r\nbMaxScore=1\r\nnMaxScore=12\r\n");
    InsertGameChoices choices = ReadInsertChoices(RESULT_REDWIN);
    choices.startPly = 1;
    choices.endPly = 4;
    choices.side = 2;
    ASSERT_TRUE(AddGameToBook(*game, *slots, choices));
    // Red won: red's moves (written first) +7, black's moves -3 (a new lost row is not allowed).
    EXPECT_EQ(Stored(), std::to_string(IccsToMove("h2e2")) + "|7|1|0|0|1\n" + std::to_string(IccsToMove("h0g2")) +
                            "|7|1|0|0|1\n" + std::to_string(IccsToMove("h9g7")) + "|-3|0|0|1|0\n" +
                            std::to_string(IccsToMove("i9h9")) + "|-3|0|0|1|0\n");
    ASSERT_TRUE(AddGameToBook(*game, *slots, choices));
    EXPECT_EQ(RunSqlite3(folder / "book.vyn",
                         "select vscore from qvvyn where vmove=" + std::to_string(IccsToMove("h2e2")) + ";"),
              "12\n");  // 14 capped at nMaxScore
}

TEST_F(InsertChoices, WithoutCumulateTheFixedScoreIsWrittenForTheChosenSide) {
    WriteSettings("[EngingSet]\r\nnWinWeight=7\r\n");
    InsertGameChoices choices = ReadInsertChoices(RESULT_NONE);
    choices.cumulate = 0;
    choices.score = 33;
    choices.side = 1;
    choices.endPly = 4;
    choices.forceValid = 1;
    ASSERT_TRUE(AddGameToBook(*game, *slots, choices));
    EXPECT_EQ(Stored(), std::to_string(IccsToMove("h9g7")) + "|33|0|0|0|1\n" + std::to_string(IccsToMove("i9h9")) +
                            "|33|0|0|0|1\n");
    choices.book = 3;  // no book there
    EXPECT_FALSE(AddGameToBook(*game, *slots, choices));
}

TEST_F(InsertChoices, TheBuilderDialogKeepsItsValuesAndWritesTheDefaultFilterFile) {
    const std::time_t noon = 1700000000;
    const BuilderDialogValues values = ReadBuilderDialogValues(noon);
    EXPECT_EQ(values.run.m_strFolder, ProgramFolder());
    EXPECT_EQ(values.run.m_nPickUpPly, 60);
    EXPECT_EQ(values.run.m_nLeastMoves, 25);
    EXPECT_EQ(values.run.m_nType, 1);
    EXPECT_EQ(values.run.m_strOutput.rfind(ProgramFolder() + "qv", 0), 0u);
    EXPECT_EQ(values.run.m_strOutput, DefaultBookOutput(noon));
    EXPECT_EQ(values.run.m_strOutput.size(), ProgramFolder().size() + std::string("qv2023.11.14 22.13.20.vyn").size());
    EXPECT_EQ(values.legacyRules, (std::array<int, 9>{1, 0, 0, 1, 0, 0, 1, 0, 0}));
    const std::string filter = ReadBytes(folder / "filter.txt");
    EXPECT_NE(filter.find("\r\n1 2 1 0 0\r\n3 10 1 0 0\r\n11 2000 1 0 0\r\n"), std::string::npos);
    EXPECT_EQ(filter.rfind("##Qorvel", 0), 0u);

    BuilderDialogValues changed = values;
    changed.run.m_nPickUpPly = 40;
    changed.run.m_bMaxScore = 1;
    changed.run.m_bFixScore = 0;
    changed.run.m_fWinRatio = 0.25f;
    changed.legacyRules[4] = 9;
    SaveBuilderDialogValues(changed);
    const SettingFile settings;
    EXPECT_EQ(settings.ReadSettingInt("EngingSet", "PickUpPly", 0), 40);
    EXPECT_EQ(settings.ReadSettingInt("EngingSet", "bMaxScore", 0), 1);
    EXPECT_EQ(settings.ReadSettingInt("EngingSet", "bFixScore", 1), 0);
    EXPECT_EQ(settings.ReadSettingString("EngingSet", "WinRatio", ""), "0.250000");
    EXPECT_EQ(settings.ReadSettingInt("EngingSet", "Win2", 0), 9);
    const BuilderDialogValues again = ReadBuilderDialogValues(noon + 1);
    EXPECT_EQ(again.run.m_nPickUpPly, 40);
    EXPECT_EQ(again.run.m_nType, 1);
    EXPECT_NE(again.run.m_strOutput, values.run.m_strOutput);

    WriteBytes(folder / "filter.txt", "1 5 2 0 0\r\n");
    ReadBuilderDialogValues(noon);
    EXPECT_EQ(ReadBytes(folder / "filter.txt"), "1 5 2 0 0\r\n");  // an existing file stays
}

}  // namespace
