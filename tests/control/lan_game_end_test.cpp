// Whole LAN games with fairy-stockfish, ended in every way a LAN game ends and followed past
// the end: the engine rests, nothing more of the game reaches the peer, the clocks stand, the
// saved record holds the result, and the next game can be agreed and played. The peer is the
// other copy of the program as its lines show it, on a loopback socket.
#include "control/lan_fixture.h"

#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "core/records/record.h"
#include "online/lan_session.h"
#include "online/lan_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace lan_game_end_cases {

using namespace control_test;

class LanGameEndTest : public LanFixture {
protected:
    void TearDown() override {
        EndDocument();
        peer.reset();
        LanFixture::TearDown();
    }
    int PeerSide() const { return OpponentOf(docSide); }
    // The games that ended here: each ending is shown to the user with its time summary once
    // the game holds its verdict and is saved.
    int EndingsShown() {
        // 双方实际花费时间
        const std::string summary = Gbk("双方实际花费时间");
        const auto asked = prompter.Asked();
        return static_cast<int>(std::count_if(asked.begin(), asked.end(), [&](const platform::Question& q) {
            return q.text.find(summary) != std::string::npos;
        }));
    }
    int Ply() { return doc->PlayedPly(); }

    // fairy-stockfish plays docSide for the document, a client of the peer; the game is agreed.
    void StartSession(bool load = true) {
        if (load) Load(docSide, FairyStockfishPath(), PROTOCOL_UCCI);
        doc->StartControlThread();
        peer = std::make_unique<LinePeer>(PeerSide());
        ASSERT_TRUE(doc->Lan().Start({0, docSide == SIDE_RED ? 1 : 0, 0x7F000001u, peer->Port()}));
        ASSERT_TRUE(PumpUntil([&] { return peer->Heard("3 0 go depth 10") && doc->Lan().Connected(); }));
    }
    // The peer offers the game, the document agrees, and both play until the document's engine
    // has made `engineMoves` moves and the peer is to move (the engine ponders meanwhile).
    void PlayGame(int engineMoves) {
        const int heardBefore = peer->MovesHeard();
        const bool peerFirst = PeerSide() == SIDE_RED;
        peer->Answer(peerFirst ? engineMoves : engineMoves - 1);
        peer->Send("11 0 agree");
        ASSERT_TRUE(PumpUntil([&] { return peer->MovesHeard() >= heardBefore + engineMoves; }, 120s));
        const int plies = 2 * engineMoves - (peerFirst ? 0 : 1);
        ASSERT_TRUE(PumpUntil([&] { return Ply() == plies + 1; }));
        EXPECT_TRUE(doc->Clocks().IsClockRunning());
        EXPECT_EQ(doc->Flags().lanIdle, 0);
        EXPECT_EQ(peer->failure, "");
    }
    // After the end: the engine and the clocks rest, and nothing of the game goes out or comes in.
    void ExpectGameAtRest() {
        ASSERT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bEngineThinking == 0; }));
        const int heard = peer->MovesHeard();
        const int ply = Ply();
        // The peer's move after the end is not taken.
        peer->Send("4 " + peer->OwnMove());
        const auto until = std::chrono::steady_clock::now() + 1500ms;
        while (std::chrono::steady_clock::now() < until) platform::PumpMessagesWait(1);
        EXPECT_EQ(peer->MovesHeard(), heard);
        EXPECT_EQ(Ply(), ply);
        EXPECT_FALSE(doc->Clocks().IsClockRunning());
        EXPECT_EQ(doc->Flags().lanIdle, 1);
    }
    // The record the document saved of the game that ended.
    CChessRecord SavedRecord(std::unique_ptr<CChessGame>& game) {
        CChessRecord record;
        game = std::make_unique<CChessGame>();
        EXPECT_TRUE(record.ReadRecordFile(*game, doc->Saver().Path()).ok) << doc->Saver().Path();
        return record;
    }
    // The peer offers the next game: it is agreed and played.
    void NextGameIsPlayed() {
        const int heard = peer->MovesHeard();
        PlayGame(2);
        EXPECT_GE(peer->MovesHeard(), heard + 2);
        EXPECT_EQ(DocStatus(),
                  platform::FormatText(online::kLanGameStarts, docSide == SIDE_RED ? "fairy-stockfish" : "Peer",
                                       docSide == SIDE_RED ? "Peer" : "fairy-stockfish"));
    }

    int docSide = SIDE_RED;
    std::unique_ptr<LinePeer> peer;
};

// Each way a running LAN game ends, as the document's copy sees it.
enum class Way { PeerResigns, PeerOffersDraw, WeResign, WeResignToASilentPeer, WeOfferDraw };
struct Ending {
    const char* name;
    int docSide;
    Way way;
    const char* answer;  // the document's line that answers the ending, "" for none
    int result;          // for the document's side: what the record holds
    const char* status;  // the session's status, which the title shows
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class LanGameEndingTest : public LanGameEndTest, public ::testing::WithParamInterface<Ending> {
protected:
    // Our offers go out through the LAN command combo and are answered by the peer.
    void EndBy(Way way) {
        switch (way) {
            case Way::PeerResigns:
                return peer->Send("12 0 res");
            case Way::PeerOffersDraw:
                return peer->Send("13 0 pass");
            case Way::WeResign:
                doc->OnLanCommandCombo(online::kLanComboResign);
                ASSERT_TRUE(PumpUntil([&] { return peer->Heard("12 0 res"); }));
                return peer->Send("12 1 res");
            case Way::WeResignToASilentPeer:
                // Over here at once: the peer has stopped and never answers.
                doc->OnLanCommandCombo(online::kLanComboResign);
                EXPECT_EQ(doc->Flags().lanIdle, 1);
                ASSERT_TRUE(PumpUntil([&] { return peer->Heard("12 0 res"); }));
                return;
            case Way::WeOfferDraw:
                doc->OnLanCommandCombo(online::kLanComboDraw);
                ASSERT_TRUE(PumpUntil([&] { return peer->Heard("13 0 pass"); }));
                return peer->Send("13 1 pass");
        }
    }
};

TEST_P(LanGameEndingTest, TheGameStopsIsSavedWithItsResultAndTheNextOneIsPlayed) {
    const Ending& ending = GetParam();
    docSide = ending.docSide;
    StartSession();
    PlayGame(3);
    const int ply = Ply();
    EndBy(ending.way);
    if (*ending.answer) {
        ASSERT_TRUE(PumpUntil([&] { return peer->Heard(ending.answer); }));
    }
    ASSERT_TRUE(PumpUntil([&] { return DocStatus() == ending.status && EndingsShown() == 1; }));
    ExpectGameAtRest();
    EXPECT_EQ(Ply(), ply);

    std::unique_ptr<CChessGame> saved;
    const CChessRecord record = SavedRecord(saved);
    EXPECT_EQ(record.m_nResult, ending.result);
    EXPECT_EQ(saved->m_nLastPly, ply);
    const auto lines = peer->Lines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("gameover", 0) == 0; }), 0)
        << "an ending the LAN decided is not announced back";

    NextGameIsPlayed();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LanGameEndingTest,
    ::testing::Values(
        Ending{"PeerResigns", SIDE_RED, Way::PeerResigns, "12 1 res", RESULT_REDWIN, online::kLanRedWon},
        Ending{"PeerResignsToBlack", SIDE_BLACK, Way::PeerResigns, "12 1 res", RESULT_BLACKWIN, online::kLanRedLost},
        Ending{"PeerOffersADrawWeAccept", SIDE_RED, Way::PeerOffersDraw, "13 1 pass", RESULT_DRAW, online::kLanDrawn},
        Ending{"OurResignationIsTaken", SIDE_RED, Way::WeResign, "", RESULT_BLACKWIN, online::kLanRedLost},
        Ending{"OurResignationToASilentPeer", SIDE_BLACK, Way::WeResignToASilentPeer, "", RESULT_REDWIN,
               online::kLanRedWon},
        Ending{"OurDrawOfferIsAccepted", SIDE_BLACK, Way::WeOfferDraw, "", RESULT_DRAW, online::kLanDrawn}));

TEST_F(LanGameEndTest, APeerThatLeavesEndsTheGameWithTheResultOpen) {
    for (const bool says : {true, false}) {
        SCOPED_TRACE(says ? "quits" : "drops the connection in the middle of a line");
        StartSession(says);
        PlayGame(2);
        const int ply = Ply();
        if (says) {
            peer->Send("quit 0");
            ASSERT_TRUE(PumpUntil([&] { return peer->Heard("quit 1"); }));
        } else {
            peer->Drop("4 h");
        }
        ASSERT_TRUE(PumpUntil([&] { return !doc->Lan().Running() && EndingsShown() == (says ? 1 : 2); }));
        EXPECT_EQ(doc->Ctrl().m_nEngineSides, 0);
        EXPECT_EQ(DocStatus(), online::kLanPeerLeft);
        EXPECT_EQ(doc->Flags().lanConnected, 0);
        ASSERT_TRUE(PumpUntil([&] { return g_bEngineThinking == 0; }));
        EXPECT_FALSE(doc->Clocks().IsClockRunning());
        EXPECT_EQ(Ply(), ply);
        std::unique_ptr<CChessGame> saved;
        const CChessRecord record = SavedRecord(saved);
        EXPECT_EQ(record.m_nResult, RESULT_NONE);
        EXPECT_EQ(saved->m_nLastPly, ply);
        EXPECT_NE(saved->m_comments[ply - 1].find(online::kLanPeerLeft), std::string::npos)
            << saved->m_comments[ply - 1] << "|" << saved->m_comments[ply - 2] << "|" << saved->m_comments[ply];
        // A new session with a new peer plays on.
        peer.reset();
    }
    StartSession(false);
    NextGameIsPlayed();
}

TEST_F(LanGameEndTest, AcceptancesNobodyAskedForLeaveTheGameRunningAndAnAnnouncedEndEndsIt) {
    StartSession();
    PlayGame(2);
    peer->Answer(100);
    const int heard = peer->MovesHeard();
    for (const char* line : {"12 1 res", "13 1 pass", "gameover 1 3"}) peer->Send(line);
    // The peer's next move (it is to move) is answered: the game goes on.
    peer->MoveNow();
    ASSERT_TRUE(PumpUntil([&] { return peer->MovesHeard() >= heard + 3; }, 60s))
        << DocNotice() << " idle " << doc->Flags().lanIdle << " result " << g_nGameResult << " heard "
        << peer->MovesHeard() << " from " << heard << " asked " << Questions();
    EXPECT_EQ(doc->Flags().lanIdle, 0);
    EXPECT_NE(doc->Ctrl().m_nEngineSides, 0);
    EXPECT_EQ(peer->failure, "");

    // The peer ends its game with a result nothing on the board bears out ("red lost"). It plays
    // no more: our game ends too, with the result the peer's record holds and a note that our
    // rules did not find it, and the peer hears no agreement.
    peer->Answer(0);
    // The peer is to move once the engine's answer to its last move came.
    ASSERT_TRUE(PumpUntil(
        [&] {
            const int ply = Ply();
            return ply % 2 == 0 && peer->MovesHeard() == ply / 2;
        },
        120s));
    peer->Send("gameover 0 3");
    const std::string claim = platform::FormatText(online::kLanPeerClaims, online::kLanRedLost);
    ASSERT_TRUE(PumpUntil([&] { return DocNotice() == claim && EndingsShown() == 1; })) << DocNotice();
    EXPECT_EQ(DocStatus(), online::kLanRedLost) << "the title tells the end";
    ExpectGameAtRest();
    EXPECT_FALSE(peer->Heard("gameover 1 3"));
    const int ply = Ply();
    std::unique_ptr<CChessGame> saved;
    EXPECT_EQ(SavedRecord(saved).m_nResult, RESULT_BLACKWIN);
    EXPECT_EQ(saved->m_nLastPly, ply);
    EXPECT_NE(saved->m_comments[ply - 1].find(claim), std::string::npos) << saved->m_comments[ply - 1];
}

TEST_F(LanGameEndTest, APeersLossOnTimeStandsWhereOurClockAgrees) {
    // Sudden death of a minute for both; our clock has charged red a little less than the peer's.
    doc->Clocks().m_nTimeMode = TM_BASE;
    doc->Clocks().m_nBaseTime = 60000;
    doc->Clocks().m_nStepTime = 0;
    doc->Clocks().m_nByoTime = 0;
    doc->Clocks().m_nIncrement = 0;
    SettingFile().WriteSettingInt("ChessRule", "AskForTimeOut", 1);
    StartSession();
    PlayGame(2);
    const int ply = Ply();
    {
        // The clocks are the control thread's: another thread changes them while that thread
        // rests at its safe point, and under the counters' lock that the clock's tick takes.
        EngineAccess::Hold hold(doc->Ctrl().m_access);
        auto lock = doc->Clocks().LockCounters();
        doc->Clocks().m_nSpentRed = 59500;
    }
    peer->Send("gameover 0 3");
    ASSERT_TRUE(PumpUntil([&] { return peer->Heard("gameover 1 3"); }));
    ASSERT_TRUE(PumpUntil([&] { return DocStatus() == online::kLanRedLost; }));
    ASSERT_TRUE(PumpUntil([&] { return EndingsShown() == 1; }));
    ExpectGameAtRest();
    std::unique_ptr<CChessGame> saved;
    EXPECT_EQ(SavedRecord(saved).m_nResult, RESULT_BLACKWIN);
    EXPECT_EQ(saved->m_nLastPly, ply);
}

TEST_F(LanGameEndTest, ACopyWithOneEngineNamesItsSideByThatEngine) {
    // Only red's engine is loaded; the copy plays black with it.
    Load(SIDE_RED, FairyStockfishPath(), PROTOCOL_UCCI);
    doc->StartControlThread();
    peer = std::make_unique<LinePeer>(SIDE_RED);
    ASSERT_TRUE(doc->Lan().Start({0, 0, 0x7F000001u, peer->Port()}));
    ASSERT_TRUE(PumpUntil([&] { return peer->Heard("3 0 go depth 10"); }));
    EXPECT_TRUE(peer->Heard("2 0 fairy-stockfish"));
    EXPECT_EQ(online::g_ytSession.Texts([](const online::SessionTexts& t) { return t.m_szBlackName.str(); }),
              "fairy-stockfish");
    peer->Answer(2);
    peer->Send("11 0 agree");
    ASSERT_TRUE(PumpUntil([&] { return peer->MovesHeard() >= 2; }, 120s));
    EXPECT_EQ(DocStatus(), platform::FormatText(online::kLanGameStarts, "Peer", "fairy-stockfish"));
}

}  // namespace lan_game_end_cases
}  // namespace
