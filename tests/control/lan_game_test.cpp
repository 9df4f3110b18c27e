// A whole LAN game on loopback: the document's session with fairy-stockfish on one end, a second
// session on the other whose scripted player answers every move with its first legal reply and
// resigns after a few moves. Both ends are real LAN ends (listening, connecting, the handshake
// and the agreement); the control thread plays the peer's moves and sends the engine's.
#include "control/lan_fixture.h"

#include "common/test_paths.h"
#include "core/notation.h"
#include "online/lan_session.h"
#include "online/lan_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace lan_game_cases {

using namespace control_test;
constexpr int kScriptedMoves = 6;  // then the scripted side resigns

// The scripted copy of the program: it keeps its own board and answers through its session.
class ScriptedEnd {
public:
    explicit ScriptedEnd(int side) : m_side(side) { Reset(); }

    online::LanContext Context() {
        online::LanContext c;
        c.showStatus = [this](std::string_view text) {
            std::lock_guard lock(m_mutex);
            m_statuses.emplace_back(text);
        };
        // Its notes (a claim its rules did not find) are not looked at; its status tells the end.
        c.showNotice = [](std::string_view) {};
        c.engineName = [](int) { return std::string("Scripted"); };
        c.newGame = [this] { Reset(); };
        c.playedPly = [this] { return m_board->m_nPly; };
        c.playPeerMove = [this](MOVE move, std::chrono::milliseconds) { Answer(move); };
        c.engineTakesSide = [this](int code) {
            if (code == SIDE_RED) Play();
        };
        return c;
    }
    void Attach(online::LanSession& session) { m_session = &session; }

    std::vector<std::string> Statuses() {
        std::lock_guard lock(m_mutex);
        return m_statuses;
    }
    std::vector<MOVE> Played() {
        std::lock_guard lock(m_mutex);
        return m_played;
    }
    std::string failure;

private:
    void Reset() {
        std::lock_guard lock(m_mutex);
        m_board = std::make_unique<CChessGame>();
        SetPosition(START_FEN, m_board.get());
        m_played.clear();
        m_own = 0;
    }
    void Answer(MOVE move) {
        {
            std::lock_guard lock(m_mutex);
            if (m_board->GetMoveFlags(move) & (MF_ILLEGAL | MF_SUICIDE)) failure = "an illegal move came";
            m_board->MakeMove(move);
            m_played.push_back(move);
        }
        Play();
    }
    // The first legal move of the scripted side; before it, once, a move of the engine's piece,
    // which the document must refuse. No move left, or enough moves made: it resigns.
    void Play() {
        MOVE move = 0;
        {
            std::lock_guard lock(m_mutex);
            move = FirstLegalMove(m_side);
            if (move != 0 && m_own < kScriptedMoves) {
                if (m_own == 0)
                    m_session->Connection().Send("4 " + MoveToIccs(FirstLegalMove(OpponentOf(m_side))) + "\r\n", 5);
                m_board->MakeMove(move);
                m_played.push_back(move);
                ++m_own;
            } else {
                move = 0;
            }
        }
        if (move != 0) {
            m_session->Connection().Send("4 " + MoveToIccs(move) + "\r\n", 5);
        } else {
            m_session->Command(online::kLanComboResign);
        }
    }
    MOVE FirstLegalMove(int side) { return control_test::FirstLegalMove(*m_board, side); }

    int m_side;
    std::mutex m_mutex;
    std::unique_ptr<CChessGame> m_board;
    std::vector<MOVE> m_played;
    std::vector<std::string> m_statuses;
    int m_own = 0;
    online::LanSession* m_session = nullptr;
};

struct LanEnds {
    const char* name;
    bool docServes;
    int docSide;  // SIDE_RED or SIDE_BLACK
};
void PrintTo(const LanEnds& s, std::ostream* os) { *os << s.name; }

class LanGameTest : public LanFixture, public ::testing::WithParamInterface<LanEnds> {
protected:
    void TearDown() override {
        peer.reset();
        EndDocument();
        LanFixture::TearDown();
    }

    ScriptedEnd scripted{OpponentOf(GetParam().docSide)};
    std::unique_ptr<online::LanSession> peer;
};

TEST_P(LanGameTest, FairyStockfishPlaysAWholeGameAgainstAScriptedPeer) {
    const LanEnds setup = GetParam();
    const int docIndex = setup.docSide == SIDE_RED ? 1 : 0;
    Load(setup.docSide, FairyStockfishPath(), PROTOCOL_UCCI);
    doc->StartControlThread();
    peer = std::make_unique<online::LanSession>(scripted.Context());
    scripted.Attach(*peer);
    if (setup.docServes) {
        ASSERT_TRUE(doc->Lan().Start({1, docIndex, 0, 0}));
        ASSERT_TRUE(peer->Start({0, 1 - docIndex, 0x7F000001u, doc->Lan().ListeningPort()}));
    } else {
        ASSERT_TRUE(peer->Start({1, 1 - docIndex, 0, 0}));
        ASSERT_TRUE(doc->Lan().Start({0, docIndex, 0x7F000001u, peer->ListeningPort()}));
    }

    // The scripted side resigns (or is mated, and the document's verdict ends the game).
    ASSERT_TRUE(PumpUntil(
        [&] {
            const auto n = scripted.Statuses();
            return !n.empty() && (n.back() == online::kLanRedWon || n.back() == online::kLanRedLost) &&
                   doc->Lan().Idle() && peer->Idle();
        },
        // A whole game; the thread sanitizer's build plays it many times slower.
        600s));
    const char* result = setup.docSide == SIDE_RED ? online::kLanRedWon : online::kLanRedLost;
    EXPECT_EQ(scripted.Statuses().back(), result);
    ASSERT_TRUE(PumpUntil([&] { return DocStatus() == result; })) << DocStatus();
    EXPECT_EQ(scripted.failure, "");
    EXPECT_EQ(doc->Lan().Side(), docIndex);
    EXPECT_EQ(doc->Lan().PeerName(), "Scripted");

    // Both boards hold the same moves; the scripted side's move of the engine's piece was refused.
    const std::vector<MOVE> played = scripted.Played();
    ASSERT_GE(played.size(), 4u);
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() >= static_cast<int>(played.size()) + 1; }));
    const CChessGame& game = doc->Game();
    for (std::size_t i = 0; i < played.size(); ++i) EXPECT_EQ(game.m_history[i + 1] & 0xFFFF, played[i]) << i;

    // The scripted side quits: both threads end, each with its own words.
    ASSERT_TRUE(peer->Command(online::kLanComboQuit));
    ASSERT_TRUE(PumpUntil([&] { return !doc->Lan().Running() && !peer->Running(); }));
    EXPECT_EQ(DocStatus(), online::kLanPeerLeft);
    EXPECT_EQ(scripted.Statuses().back(), online::kLanWeLeft);
    EXPECT_EQ(doc->Flags().lanConnected, 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, LanGameTest,
                         ::testing::Values(LanEnds{"ServerRed", true, SIDE_RED},
                                           LanEnds{"ClientBlack", false, SIDE_BLACK},
                                           LanEnds{"ClientRed", false, SIDE_RED}));

TEST_F(ControlTest, LanPlayNeedsAnEngineAndTheSettingsDialog) {
    doc->OnLanPlay();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, online::kLanLoadEngineFirst);
    EXPECT_EQ(prompter.Asked()[0].icon, platform::Icon::Error);
    EXPECT_FALSE(doc->Lan().Running());
}

}  // namespace lan_game_cases
}  // namespace

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace lan_game_cases {

using namespace control_test;

using LanShutdownTest = LanFixture;

TEST_F(LanShutdownTest, ShuttingDownTellsTheLanPeer) {
    // The peer answers the handshake, then hears whatever the document says last.
    LinePeer peer(SIDE_BLACK);
    ASSERT_TRUE(doc->Lan().Start({0, 1, 0x7F000001u, peer.Port()}));
    ASSERT_TRUE(PumpUntil([&] { return peer.Heard("3 0 go depth 10") && doc->Lan().Connected(); }));
    EXPECT_EQ(doc->Flags().lanSide, 1);
    EXPECT_EQ(doc->Lan().PeerName(), "Peer");
    const std::size_t handshake = peer.Lines().size();
    doc->StopAll();
    EXPECT_FALSE(doc->Lan().Running());
    EXPECT_EQ(doc->Flags().lanConnected, 0);
    // The goodbye went out before the connection closed; the peer's thread reads what came.
    ASSERT_TRUE(PumpUntil([&] { return peer.Heard("quit 0"); }));
    const std::vector<std::string> lines = peer.Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(handshake), lines.end()),
              std::vector<std::string>{"quit 0"});
}

}  // namespace lan_game_cases
}  // namespace
