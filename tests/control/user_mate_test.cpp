// Games between the user and fairy-stockfish that end in a mate, played by the real control
// thread: the engine mates the user, and the user mates the engine. Either way the game ends as a
// finished game does: the verdict with its summary as the last comment, the result, the verdict
// shown once, the mating move's check sound, the game saved and remembered as the last file.
#include "control/control_fixture.h"

#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "core/move_comment.h"
#include "core/records/record.h"
#include "platform/recording_sound_output.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace user_mate_cases {

using namespace control_test;

const std::string kRedMated = Gbk("红方被将死,黑方胜！\r\n");
const std::string kBlackMated = Gbk("黑方被将死,红方胜！\r\n");
// The start of the summary the game end appends to the verdict.
const std::string kSummaryStart = Gbk("\r\n红方分数：");

class UserMate : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        platform::InstallSoundOutput(&sounds);
    }
    void TearDown() override {
        ControlTest::TearDown();
        platform::InstallSoundOutput(nullptr);
    }
    // The user plays red, fairy-stockfish black, from the position given; event sounds on.
    void PlayBlackEngineFrom(const char* fen) {
        doc->Sounds().SetOptions(true, false);
        Load(SIDE_BLACK, FairyStockfishPath(), PROTOCOL_UCCI);
        SetFen(fen);
        doc->Control().ToggleEngineSide(SIDE_BLACK);
        doc->StartControlThread();
    }
    // Waits for the verdict and for the thread to have left the turn that ended the game.
    int AwaitVerdict() {
        if (!PumpUntil([] { return g_nGameResult != 0; }, 60s)) return 0;
        EXPECT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bCtrlBusy == 1; }));
        return g_nGameResult;
    }
    void ExpectFinishedGame(int result, const std::string& verdict, int plies) {
        const CChessGame& game = doc->Game();
        EXPECT_EQ(game.m_nPly - 1, plies);
        const std::string& comment = game.m_comments[game.m_nPly - 1];
        EXPECT_EQ(comment.substr(0, verdict.size()), verdict) << comment;
        EXPECT_NE(comment.find(kSummaryStart), std::string::npos) << comment;
        const auto asked = prompter.Asked();
        ASSERT_EQ(asked.size(), 1u) << Questions();
        EXPECT_EQ(asked[0].text, VerdictOfComment(comment)) << "the box shows the verdict, the comment keeps the move";
        EXPECT_EQ(asked[0].buttons, platform::Buttons::Ok);
        const auto played = sounds.Files();
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.back(), folder.path() + "Sound/check.wav");
        const std::string saved = doc->Saver().Path();
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(SettingFile().ReadSettingString("Engines", "LastChessFile", ""), saved);
        CChessRecord record;
        auto replay = std::make_unique<CChessGame>();
        const auto read = record.ReadRecordFile(*replay, saved);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(record.m_nResult, result);
        EXPECT_EQ(replay->m_nLastPly, game.m_nPly);
        EXPECT_EQ(replay->m_comments[replay->m_nLastPly - 1], comment);
    }

    platform::RecordingSoundOutput sounds;
};

// Black's rook goes to a0: the red king has no square left.
TEST_F(UserMate, TheEngineMatesTheUserAndTheGameEnds) {
    PlayBlackEngineFrom("r3k4/9/9/9/9/9/9/9/8r/3K5 b - - 0 1");
    ASSERT_EQ(AwaitVerdict(), RESULT_BLACKWIN) << Questions();
    EXPECT_EQ(MoveToIccs(PlayedAt(1)), "a9a0");
    ExpectFinishedGame(RESULT_BLACKWIN, kRedMated, 1);
}

TEST_F(UserMate, TheUserMatesTheEngineAndTheGameEnds) {
    PlayBlackEngineFrom("3k5/8R/9/9/9/9/9/9/9/R3K4 w - - 0 1");
    ClickMove("a0a9");
    ASSERT_EQ(AwaitVerdict(), RESULT_REDWIN) << Questions();
    ExpectFinishedGame(RESULT_REDWIN, kBlackMated, 1);
}

}  // namespace user_mate_cases
}  // namespace
