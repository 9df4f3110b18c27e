// The control thread takes a king that the opponent left open to the engine's side: after a move
// of its turn (a game the program does not judge), and on a linked board before any search. A
// judged game ends with the move that left the king attacked instead. Played with the real
// control thread and fairy-stockfish.
#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "control/control_fixture.h"

namespace {

using namespace control_test;

// "黑方胜利！红方未能解将！\r\n": red moved its knight away and left its king to black's rook.
const std::string kRedLeftCheck = Gbk("黑方胜利！红方未能解将！\r\n");

class KingCapture : public ControlTest {
protected:
    int KingSquare(int side) { return doc->Game().m_pieceSquare[side]; }
    // Black's engine waits for the user's move and ponders on the position meanwhile.
    void PonderForBlack(const char* fen, const std::string& engine) {
        Load(SIDE_BLACK, engine, engine == FairyStockfishPath() ? PROTOCOL_UCCI : PROTOCOL_UCI);
        SetFen(fen);
        doc->Ctrl().m_bPonder = 1;
        doc->Ctrl().m_bDePonder = 1;
        doc->Control().ToggleEngineSide(SIDE_BLACK);
        doc->StartControlThread();
        ASSERT_TRUE(PumpUntil([] { return g_bEngineThinking != 0 && g_nCtrlState == kStateWaitOpponent; }))
            << "the engine thinks in the user's time";
    }
};

// The knight on e1 is all that stands between black's rook and red's king.
constexpr char kKnightShields[] = "4k4/4r4/9/9/9/9/9/9/4N4/4K4 w - - 0 1";

// The engine would step its king aside if it were asked to search after the user's move.
TEST_F(KingCapture, AGameNotJudgedHasTheEngineTakeTheKingTheUserLeftOpen) {
    doc->Controller().autoRule = false;
    const std::string engine = Fake("on stop\nsay bestmove e9d9\non-prefix go depth\nsay bestmove e9d9\n");
    ASSERT_NO_FATAL_FAILURE(PonderForBlack(kKnightShields, engine));
    ClickMove("e1c2");
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3 && g_bCtrlBusy == 1; })) << "the king was taken";
    doc->StopAll();
    EXPECT_EQ(MoveToIccs(PlayedAt(1)), "e1c2");
    EXPECT_EQ(MoveToIccs(PlayedAt(2)), "e8e0");
    EXPECT_EQ(KingSquare(SIDE_RED), 0);
    EXPECT_EQ(g_nGameResult, RESULT_NONE);  // nobody judges this game
    EXPECT_TRUE(prompter.Asked().empty()) << Questions();
    EXPECT_FALSE(ReceivedStarting(engine, "go depth")) << "nothing was searched after the user's move";
}

TEST_F(KingCapture, AJudgedGameEndsWithTheMoveThatLeftTheKingAttacked) {
    ASSERT_NO_FATAL_FAILURE(PonderForBlack(kKnightShields, FairyStockfishPath()));
    ClickMove("e1c2");
    ASSERT_TRUE(PumpUntil([] { return g_nGameResult != 0 && g_bCtrlBusy == 1; }));
    doc->StopAll();
    EXPECT_EQ(g_nGameResult, RESULT_BLACKWIN);
    EXPECT_EQ(doc->Game().m_nPly, 2);  // no capture after the verdict
    EXPECT_NE(KingSquare(SIDE_RED), 0);
    const std::string& comment = doc->Game().m_comments[1];
    EXPECT_EQ(comment.substr(0, kRedLeftCheck.size()), kRedLeftCheck);
}

// The linked program's red player moves its knight off the file between the kings: black's engine
// takes red's king before it is asked to search.
TEST_F(KingCapture, OnALinkedBoardTheFacingKingIsTakenBeforeAnySearch) {
    const std::string engine = Fake("on-prefix go\nsay bestmove e9d9\n");
    Load(SIDE_BLACK, engine);
    SetFen("4k4/9/9/9/9/9/9/9/4N4/4K4 w - - 0 1");
    g_bLinkActive = 1;
    g_nLinkSide = 0;
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    doc->StartControlThread();
    doc->Control().SetPendingMove(IccsToMove("e1c2"), 1);
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3 && g_bCtrlBusy == 1; }));
    doc->StopAll();
    EXPECT_EQ(MoveToIccs(PlayedAt(1)), "e1c2");
    EXPECT_EQ(MoveToIccs(PlayedAt(2)), "e9e0");
    EXPECT_EQ(KingSquare(SIDE_RED), 0);
    EXPECT_FALSE(ReceivedStarting(engine, "go")) << "nothing was searched";
}

}  // namespace
