// The sounds of play with the program's own sound files: after a move the move is read out in
// its mover's words, then the check, capture or plain move sound follows, each only while its
// option is on; with no sound output nothing is played and nothing fails.
#include "app/program_sounds.h"

#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/recording_sound_output.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const std::string kSounds = SourceFolder() + "/res/";

class ProgramSoundsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::InstallSoundOutput(&output); }
    void TearDown() override { platform::InstallSoundOutput(nullptr); }

    // Plays the move as the move handler does: the notation of the board before it, then the move.
    void Play(CChessGame& game, const char* iccs) {
        const MOVE move = IccsToMove(iccs);
        const std::string notation = MoveToChinese(move, game.m_board);
        std::memcpy(game.m_notation[game.m_nPly], notation.data(), std::min<std::size_t>(notation.size(), 8));
        game.MakeMove(move);
    }

    platform::RecordingSoundOutput output;
    ProgramSounds sounds{kSounds};
};

TEST_F(ProgramSoundsTest, EachMoveSoundsByWhatItDid) {
    struct Case {
        const char* fen;
        const char* move;
        const char* sound;
    };
    const Case cases[] = {
        {START_FEN, "h2e2", "move.wav"},
        {START_FEN, "h2h9", "capture.wav"},
        {"3k5/9/9/9/9/9/9/9/9/R3K4 w - - 0 1", "a0d0", "check.wav"},
    };
    sounds.SetOptions(true, false);
    for (const Case& c : cases) {
        CChessGame game;
        ASSERT_EQ(SetPosition(c.fen, &game), 1);
        Play(game, c.move);
        sounds.PlayMoveSounds(game, 1);
        ASSERT_FALSE(output.Files().empty()) << c.move;
        EXPECT_EQ(output.Files().back(), kSounds + "Sound/" + c.sound) << c.move;
    }
    EXPECT_TRUE(output.Waves().empty()) << "no move is read out while that option is off";
}

TEST_F(ProgramSoundsTest, TheMoveIsReadOutInItsMoversWords) {
    CChessGame game;
    ASSERT_EQ(SetPosition(START_FEN, &game), 1);
    sounds.SetOptions(false, true);
    Play(game, "h2e2");
    sounds.PlayMoveSounds(game, 1);
    Play(game, "h9g7");
    sounds.PlayMoveSounds(game, 0);
    const auto waves = output.Waves();
    ASSERT_EQ(waves.size(), 2u);
    const auto red = SpokenMoveWave(std::string_view(game.m_notation[1], 8), true, LoadSpokenWords(kSounds, true));
    const auto black = SpokenMoveWave(std::string_view(game.m_notation[2], 8), false, LoadSpokenWords(kSounds, false));
    ASSERT_TRUE(red && black);
    EXPECT_EQ(waves[0], *red);
    EXPECT_EQ(waves[1], *black);
    EXPECT_NE(waves[0], waves[1]);
    EXPECT_TRUE(output.Files().empty()) << "no event sound while that option is off";
}

TEST_F(ProgramSoundsTest, NothingSoundsWithBothOptionsOffOrWithoutOutput) {
    CChessGame game;
    ASSERT_EQ(SetPosition(START_FEN, &game), 1);
    Play(game, "h2e2");
    sounds.PlayMoveSounds(game, 1);
    sounds.PlayEvent("pick.wav");
    EXPECT_TRUE(output.Files().empty());
    EXPECT_TRUE(output.Waves().empty());
    platform::InstallSoundOutput(nullptr);
    sounds.SetOptions(true, true);
    sounds.PlayMoveSounds(game, 1);
    sounds.PlayEvent("pick.wav");
    EXPECT_TRUE(output.Files().empty());
}

}  // namespace
