// LAN play between two sessions of this program on loopback: the line forms, the handshake that
// fixes sides and names, the agreement, moves, results, chat and the quit pair, each end with its
// own recording context. The test thread plays both copies' interface thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "common/gbk_text.h"
#include "common/pump_messages.h"
#include "common/refusing_port.h"
#include "core/notation.h"
#include "online/lan_message.h"
#include "online/lan_session.h"
#include "online/lan_texts.h"
#include "online_fixture.h"
#include "platform/codepage.h"
#include "platform/format_text.h"
#include "platform/scripted_prompter.h"

namespace {

using namespace std::chrono_literals;
using online::LanCode;
using online::LanLine;

struct ParseCase {
    const char* line;
    LanCode code;
    int direction;
    int number;
    const char* text;
};

TEST(LanMessageTest, LinesAreReadAtTheirFixedPositions) {
    const ParseCase cases[] = {
        {"1 0 1\r\n", LanCode::Side, 0, 1, ""},
        {"1 1 0\r\n", LanCode::Side, 1, 0, ""},
        {"2 0 Pikafish 2024\r\n", LanCode::Name, 0, 0, "Pikafish 2024"},
        {"2 1 \r\n", LanCode::Name, 1, 0, ""},
        {"3 0 go depth 10\r\n", LanCode::Invite, 0, 0, ""},
        {"4 h2e2\r\n", LanCode::Move, 0, 0, "h2e2"},
        {"4 h2\r\n", LanCode::Move, 0, 0, "h2"},
        {"11 1 agree\r\n", LanCode::Agree, 1, 0, ""},
        {"12 0 res\r\n", LanCode::Resign, 0, 0, ""},
        {"13 1 pass\r\n", LanCode::Draw, 1, 0, ""},
        {"21 hi<br>there\r\n", LanCode::Chat, 0, 0, "hi<br>there"},
        {"GAMEOVER 0 3\r\n", LanCode::GameOver, 0, 3, ""},
        {"gameover 1 x\r\n", LanCode::GameOver, 1, 0, ""},
        {"Quit 1\r\n", LanCode::Quit, 1, 1, ""},
        {"quit\n", LanCode::Quit, 0, 0, ""},
        {"5 0 what\r\n", LanCode::Unknown, 0, 0, ""},
        {"\r\n", LanCode::Unknown, 0, 0, ""},
        {"99999999999999999999 0\r\n", LanCode::Unknown, 0, 0, ""},
    };
    for (const ParseCase& c : cases) {
        const LanLine line = online::ParseLanLine(c.line);
        EXPECT_EQ(line.code, c.code) << c.line;
        EXPECT_EQ(line.direction, c.direction) << c.line;
        EXPECT_EQ(line.number, c.number) << c.line;
        EXPECT_EQ(line.text, c.text) << c.line;
    }
    // A name is kept to 99 bytes, as the peer's 100-byte buffer holds it.
    EXPECT_EQ(online::ParseLanLine("2 0 " + std::string(150, 'n')).text.size(), 99u);
}

TEST(LanMessageTest, LinesAreWrittenAsThePeerReadsThem) {
    EXPECT_EQ(online::LanSideLine(0, 1), "1 0 1\r\n");
    EXPECT_EQ(online::LanNameLine(1, "Eng"), "2 1 Eng\r\n");
    EXPECT_EQ(online::LanInviteLine(1), "3 1 go depth 10\r\n");
    EXPECT_EQ(online::LanAgreeLine(0), "11 0 agree\r\n");
    EXPECT_EQ(online::LanResignLine(1), "12 1 res\r\n");
    EXPECT_EQ(online::LanDrawLine(0), "13 0 pass\r\n");
    EXPECT_EQ(online::LanGameOverAnswer(2), "gameover 1 2\r\n");
    EXPECT_EQ(online::LanQuitLine(0), "quit 0\r\n");
    EXPECT_EQ(online::LanChatLines("one\r\ntwo"), std::vector<std::string>{"21 one<br>two\r\n"});
    EXPECT_EQ(online::LanChatLines(""), std::vector<std::string>{"21 \r\n"});
    EXPECT_EQ(online::LanChatText("one<br>two<br>"), "one\r\ntwo\r\n");
}

// A chat text longer than the peer's 49-byte line goes out in lines it reads whole, cut between
// characters and outside the line-break marks, and nothing of it is lost.
TEST(LanMessageTest, ALongChatGoesOutInLinesThePeerReadsWhole) {
    const std::string chinese = Gbk("你好");
    const std::string cases[] = {
        std::string(44, 'a'),
        std::string(45, 'a'),
        std::string(120, 'x'),
        "a" +
            [&] {
                std::string text;
                for (int i = 0; i < 40; ++i) text += chinese;
                return text;
            }(),
        std::string(41, 'b') + "\r\n" + std::string(20, 'c'),
        std::string(42, 'b') + "\r\n\r\n" + std::string(50, 'c'),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        std::string joined;
        for (const std::string& line : online::LanChatLines(text)) {
            EXPECT_LE(line.size(), 49u);
            ASSERT_EQ(line.rfind("21 ", 0), 0u);
            ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
            const std::string said = online::ParseLanLine(line).text;
            // Every line holds whole characters and whole line breaks.
            EXPECT_EQ(platform::GbkPrefixLength(said, said.size()), said.size());
            EXPECT_EQ(online::LanChatText(said).find('<'), std::string::npos);
            joined += said;
        }
        EXPECT_EQ(online::LanChatText(joined), text);
    }
    EXPECT_EQ(online::LanChatLines(std::string(45, 'a')).size(), 2u);
}

// What the LAN pane is sent.
class PaneRecorder : public platform::MessageTarget {
public:
    platform::LResult OnMessage(platform::Message& message) override {
        if (message.id != platform::UM_INFOTEXT) return 0;
        std::lock_guard lock(m_mutex);
        if (const auto* text = std::any_cast<std::string>(&message.payload)) m_texts.push_back(*text);
        return 1;
    }
    std::vector<std::string> Texts() const {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_texts;
};

// One copy of the program as its session sees it.
struct End {
    explicit End(std::string engine) : engine(std::move(engine)) {}

    online::LanContext Context(PaneRecorder* paneTarget) {
        online::LanContext c;
        c.pane = paneTarget;
        c.showStatus = [this](std::string_view text) {
            std::lock_guard lock(mutex);
            statuses.emplace_back(text);
        };
        c.showNotice = [this](std::string_view text) {
            std::lock_guard lock(mutex);
            notices.emplace_back(text);
        };
        c.engineName = [this](int) { return engine; };
        // A new game shows red at the bottom again, as the board view's new position does.
        c.newGame = [this] {
            ++newGames;
            turned = false;
        };
        c.turnBoard = [this] {
            ++turns;
            turned = !turned;
        };
        c.startClockOfSideToMove = [this] { ++clockStarts; };
        c.playedPly = [this] { return ply.load(); };
        c.playPeerMove = [this](MOVE move, std::chrono::milliseconds) {
            std::lock_guard lock(mutex);
            peerMoves.push_back(move);
        };
        c.engineTakesSide = [this](int side) { engineSide = side; };
        if (judge)
            c.checkClaim = [this](int result, const std::string& unseenText, std::function<void(bool)> settle) {
                {
                    std::lock_guard lock(mutex);
                    unseenTexts.push_back(unseenText);
                }
                settle(judge(result));
            };
        c.endGame = [this](int result, const std::string&) {
            std::lock_guard lock(mutex);
            endings.push_back(result);
        };
        return c;
    }
    std::vector<std::string> Statuses() {
        std::lock_guard lock(mutex);
        return statuses;
    }
    std::string LastStatus() {
        std::lock_guard lock(mutex);
        return statuses.empty() ? std::string() : statuses.back();
    }
    // The verdicts handed over with the peer's announced results, for when our rules do not find them.
    std::vector<std::string> UnseenTexts() {
        std::lock_guard lock(mutex);
        return unseenTexts;
    }
    // The notes for the status bar: results and claims that did not stand.
    std::vector<std::string> Notices() {
        std::lock_guard lock(mutex);
        return notices;
    }
    std::string LastNotice() {
        std::lock_guard lock(mutex);
        return notices.empty() ? std::string() : notices.back();
    }
    std::vector<MOVE> PeerMoves() {
        std::lock_guard lock(mutex);
        return peerMoves;
    }

    std::string engine;
    // Our rules on a result the peer announced; none: taken as it comes.
    std::function<bool(int result)> judge;
    std::vector<int> Endings() {
        std::lock_guard lock(mutex);
        return endings;
    }
    std::atomic<int> newGames{0}, turns{0}, clockStarts{0}, engineSide{0}, ply{1};
    std::atomic<bool> turned{false};  // black at the bottom
    std::mutex mutex;
    std::vector<std::string> statuses;
    std::vector<std::string> notices;
    std::vector<MOVE> peerMoves;
    std::vector<int> endings;  // the results of the games the LAN ended
    std::vector<std::string> unseenTexts;
};

class LanSessionTest : public online_test::OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        platform::MainBus().Attach(serverPane);
        platform::MainBus().Attach(clientPane);
        platform::InstallPrompter(&prompter);
        prompter.SetFallback(platform::Answer::Yes);
        online::lanTimings().startPauseMs = 1;
        savedSockets = platform::socketTimings();
        platform::socketTimings().receiveTimeout = 20s;
    }
    void TearDown() override {
        if (client) client->Stop();
        if (server) server->Stop();
        platform::InstallPrompter(nullptr);
        platform::MainBus().Detach(serverPane);
        platform::MainBus().Detach(clientPane);
        online::lanTimings() = online::LanTimings{};
        platform::socketTimings() = savedSockets;
        OnlineFixture::TearDown();
    }

    // The server listens on a port of its own; the client connects to it.
    void StartBoth(int serverSide, int clientSide) {
        server = std::make_unique<online::LanSession>(serverEnd.Context(&serverPane));
        client = std::make_unique<online::LanSession>(clientEnd.Context(&clientPane));
        ASSERT_TRUE(server->Start({1, serverSide, 0, 0}));
        // Read before the client calls: the server closes its listening socket once it has a peer.
        serverPort = server->ListeningPort();
        ASSERT_TRUE(client->Start({0, clientSide, 0x7F000001u, serverPort}));
    }
    // Both copies agreed and started their game.
    void StartGame(int serverSide = 1, int clientSide = 1) {
        StartBoth(serverSide, clientSide);
        ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); })) << Questions();
    }
    std::string Questions() const {
        std::string text;
        for (const auto& q : prompter.Asked()) text += q.text + "\n";
        return text;
    }
    // The one question asked so far: the failure, in an error box.
    void ExpectToldInABox(const std::string& text) {
        const std::vector<platform::Question> asked = prompter.Asked();
        ASSERT_EQ(asked.size(), 1u) << Questions();
        EXPECT_EQ(asked[0].text, text);
        EXPECT_EQ(asked[0].buttons, platform::Buttons::Ok);
        EXPECT_EQ(asked[0].icon, platform::Icon::Error);
    }
    // Every line sent before this one has been handled by the receiving end.
    void Barrier(online::LanSession& from, PaneRecorder& to) {
        const std::size_t before = to.Texts().size();
        ASSERT_TRUE(from.SendChat("barrier"));
        ASSERT_TRUE(PumpMessagesUntil([&] { return to.Texts().size() > before; }));
    }

    platform::SocketTimings savedSockets;
    PaneRecorder serverPane, clientPane;
    platform::ScriptedPrompter prompter{platform::MainBus()};
    End serverEnd{"ServerEngine"}, clientEnd{"ClientEngine"};
    std::unique_ptr<online::LanSession> server, client;
    std::uint16_t serverPort = 0;
};

TEST_F(LanSessionTest, TheClientsSideDecidesAndTheGameStartsAfterBothAgree) {
    // Both asked for red: the server plays black. Its own setting (red) left its board as it was
    // while it waited; its game shows black at the bottom.
    StartGame(1, 1);
    EXPECT_EQ(client->Side(), 1);
    EXPECT_EQ(server->Side(), 0);
    EXPECT_TRUE(serverEnd.turned);
    EXPECT_FALSE(clientEnd.turned);
    EXPECT_TRUE(server->Connected());
    EXPECT_TRUE(client->Connected());
    EXPECT_EQ(server->PeerName(), "ClientEngine");
    EXPECT_EQ(client->PeerName(), "ServerEngine");
    const online::SessionTexts texts = online::g_ytSession.Snapshot();
    EXPECT_EQ(texts.m_szRedName.str(), "ClientEngine");
    EXPECT_EQ(texts.m_szBlackName.str(), "ServerEngine");

    // The server's user was asked first, then the client's.
    const auto asked = prompter.Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, platform::FormatText(online::kLanConnectedAsk, "ClientEngine"));
    EXPECT_EQ(asked[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(asked[1].text, online::kLanPeerAgreedAsk);

    // Each end: a new game at the session's start and at the game's, then its engine takes its side.
    EXPECT_TRUE(PumpMessagesUntil([&] { return serverEnd.engineSide != 0 && clientEnd.engineSide != 0; }));
    EXPECT_EQ(serverEnd.newGames, 2);
    EXPECT_EQ(clientEnd.newGames, 2);
    EXPECT_EQ(serverEnd.engineSide, 16);
    EXPECT_EQ(clientEnd.engineSide, 32);
    const std::string waiting = platform::FormatText(online::kLanWaiting, "ServerEngine");
    const std::string starts = platform::FormatText(online::kLanGameStarts, "ClientEngine", "ServerEngine");
    EXPECT_EQ(serverEnd.Statuses(), (std::vector<std::string>{waiting, starts}));
    EXPECT_EQ(clientEnd.LastStatus(), starts);
}

TEST_F(LanSessionTest, TheServerTurnsItsBoardForBlackAndAnsweringNoStartsNothing) {
    prompter.Expect(platform::Answer::No);  // the server's user declines the invitation
    StartBoth(0, 0);
    EXPECT_EQ(serverEnd.turns, 1);
    ASSERT_TRUE(PumpMessagesUntil([&] { return prompter.Asked().size() == 1; }));
    Barrier(*server, clientPane);
    Barrier(*client, serverPane);
    EXPECT_EQ(server->Side(), 1);
    EXPECT_TRUE(server->Idle());
    EXPECT_TRUE(client->Idle());
    EXPECT_EQ(prompter.Asked().size(), 1u);

    // The combo's agreement starts the game once the peer's user says yes. The client plays
    // black: its game shows black at the bottom, the server's (red now) red.
    ASSERT_TRUE(client->Command(online::kLanComboAgree));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); }));
    EXPECT_EQ(prompter.Asked().back().text, online::kLanPeerAgreedAsk);
    EXPECT_FALSE(serverEnd.turned);
    EXPECT_TRUE(clientEnd.turned);

    // The game ends and the next one is agreed: each board is shown from its own side again.
    ASSERT_TRUE(client->Command(online::kLanComboResign));
    ASSERT_TRUE(PumpMessagesUntil([&] { return server->Idle() && client->Idle(); }));
    ASSERT_TRUE(server->Command(online::kLanComboAgree));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); }));
    EXPECT_EQ(serverEnd.newGames, 3);
    EXPECT_FALSE(serverEnd.turned);
    EXPECT_TRUE(clientEnd.turned);
}

TEST_F(LanSessionTest, AnAgreementNobodyAskedForStartsNoGame) {
    prompter.Expect(platform::Answer::No);  // the server's user declines the invitation
    StartBoth(1, 1);
    ASSERT_TRUE(PumpMessagesUntil([&] { return prompter.Asked().size() == 1; }));
    Barrier(*client, serverPane);

    // A peer that answers an agreement nobody made would start the server's engine unasked.
    client->Connection().Send("11 1 agree\r\n", 5);
    Barrier(*client, serverPane);
    EXPECT_TRUE(server->Idle());
    EXPECT_EQ(serverEnd.engineSide, 0);
    EXPECT_EQ(serverEnd.newGames, 1);

    // The server's own agreement is answered and starts the game on both ends.
    ASSERT_TRUE(server->Command(online::kLanComboAgree));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); }));
    ASSERT_TRUE(PumpMessagesUntil([&] { return serverEnd.engineSide == 16 && clientEnd.engineSide == 32; }));

    // During the game a late copy of the answer changes nothing; after it, one still starts none.
    client->Connection().Send("11 1 agree\r\n", 5);
    ASSERT_TRUE(client->Command(online::kLanComboResign));
    ASSERT_TRUE(PumpMessagesUntil([&] { return server->Idle() && client->Idle(); }));
    client->Connection().Send("11 1 agree\r\n", 5);
    Barrier(*client, serverPane);
    EXPECT_TRUE(server->Idle());
    EXPECT_EQ(serverEnd.newGames, 2);
}

TEST_F(LanSessionTest, PeerMovesGoToTheControlThreadOnlyDuringAGame) {
    StartBoth(1, 1);
    ASSERT_TRUE(PumpMessagesUntil([&] { return client->Connected() && server->Connected(); }));
    // Before the game: ignored.
    ASSERT_GT(client->Connection().Send("4 a0a1\r\n", 5), 0);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); }));
    ASSERT_GT(client->Connection().Send("4 h2e2\r\n", 5), 0);
    ASSERT_GT(client->Connection().Send("4 z9z9\r\n", 5), 0);  // not a square: dropped
    Barrier(*client, serverPane);
    EXPECT_EQ(serverEnd.PeerMoves(), std::vector<MOVE>{IccsToMove("h2e2")});
    EXPECT_EQ(serverEnd.clockStarts, 2);  // the game's start, then the first move
    serverEnd.ply = 2;
    ASSERT_GT(client->Connection().Send("4 h0g2\r\n", 5), 0);
    Barrier(*client, serverPane);
    EXPECT_EQ(serverEnd.PeerMoves().size(), 2u);
    EXPECT_EQ(serverEnd.clockStarts, 2);
}

TEST_F(LanSessionTest, AnAnnouncedResultEndsTheGameWithANoteWhereOurRulesDoNotFindItAndIsIgnoredWhenIdle) {
    std::mutex judgedLock;
    std::vector<int> judged;
    std::atomic<bool> found{false};
    clientEnd.judge = [&](int result) {
        std::lock_guard lock(judgedLock);
        judged.push_back(result);
        return found.load();
    };
    auto Judged = [&] {
        std::lock_guard lock(judgedLock);
        return judged;
    };
    StartGame();
    // Our rules do not find it: the peer's game is over all the same, and so is ours. The note
    // says our rules did not find the result (the control thread ends the game with that text);
    // nothing is answered.
    const std::size_t serverHeard = serverEnd.Statuses().size() + serverEnd.Notices().size();
    ASSERT_GT(server->Connection().Send("gameover 0 1\r\n", 5), 0);
    const std::string claim = platform::FormatText(online::kLanPeerClaims, online::kLanRedWon);
    ASSERT_TRUE(PumpMessagesUntil([&] { return clientEnd.LastNotice() == claim && client->Idle(); }));
    // The title tells the game's end, with the result the game ended with.
    EXPECT_EQ(clientEnd.LastStatus(), online::kLanRedWon);
    EXPECT_EQ(Judged(), std::vector<int>{1});
    EXPECT_EQ(clientEnd.UnseenTexts(), std::vector<std::string>{claim});
    // Idle: ignored, an answer nobody asked for and a second announcement alike.
    const std::size_t before = clientEnd.Statuses().size() + clientEnd.Notices().size();
    ASSERT_GT(server->Connection().Send("gameover 1 3\r\n", 5), 0);
    ASSERT_GT(server->Connection().Send("gameover 0 1\r\n", 5), 0);
    Barrier(*server, clientPane);
    EXPECT_EQ(clientEnd.Statuses().size() + clientEnd.Notices().size(), before);
    EXPECT_EQ(Judged().size(), 1u);
    Barrier(*client, serverPane);
    EXPECT_EQ(serverEnd.Statuses().size() + serverEnd.Notices().size(), serverHeard);

    // The next game. Our rules find the result: the game is over here and the peer hears our
    // agreement, which its session, over already by its own verdict, takes without a word.
    ASSERT_TRUE(server->Command(online::kLanComboResign));  // over on the server's end too
    ASSERT_TRUE(PumpMessagesUntil([&] { return server->Idle(); }));
    ASSERT_TRUE(client->Command(online::kLanComboAgree));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); }));
    found = true;
    ASSERT_GT(server->Connection().Send("gameover 0 2\r\n", 5), 0);
    ASSERT_TRUE(PumpMessagesUntil([&] { return client->Idle(); }));
    EXPECT_EQ(Judged(), (std::vector<int>{1, 2}));
    EXPECT_EQ(clientEnd.LastStatus(), online::kLanDrawn);
}

TEST_F(LanSessionTest, ResultsOfResignationAndDrawOffers) {
    StartGame();  // the client plays red
    // Acceptances of offers nobody made end nothing.
    ASSERT_GT(server->Connection().Send("12 1 res\r\n", 5), 0);
    ASSERT_GT(server->Connection().Send("13 1 pass\r\n", 5), 0);
    Barrier(*server, clientPane);
    EXPECT_FALSE(client->Idle());
    // Declining the draw offer sends nothing: the game goes on.
    prompter.Expect(platform::Answer::No);
    const std::size_t asked = prompter.Asked().size();
    ASSERT_TRUE(client->Command(online::kLanComboDraw));
    ASSERT_TRUE(PumpMessagesUntil([&] { return prompter.Asked().size() == asked + 1; }));
    EXPECT_EQ(prompter.Asked().back().text, online::kLanDrawOfferAsk);
    Barrier(*server, clientPane);
    EXPECT_FALSE(server->Idle());
    EXPECT_FALSE(client->Idle());

    // The red client resigns: red lost, on both ends. The resigning end's game is over when the
    // command returns, before any answer.
    ASSERT_TRUE(client->Command(online::kLanComboResign));
    EXPECT_TRUE(client->Idle());
    EXPECT_EQ(clientEnd.LastStatus(), online::kLanRedLost);
    EXPECT_EQ(clientEnd.Endings().size(), 1u);
    ASSERT_TRUE(PumpMessagesUntil([&] { return server->Idle() && client->Idle(); }));
    EXPECT_EQ(serverEnd.LastStatus(), online::kLanRedLost);
    EXPECT_EQ(clientEnd.LastStatus(), online::kLanRedLost);

    // A new game, then the black server resigns: red won.
    ASSERT_TRUE(server->Command(online::kLanComboAgree));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); }));
    ASSERT_TRUE(server->Command(online::kLanComboResign));
    ASSERT_TRUE(PumpMessagesUntil([&] { return server->Idle() && client->Idle(); }));
    EXPECT_EQ(serverEnd.LastStatus(), online::kLanRedWon);
    EXPECT_EQ(clientEnd.LastStatus(), online::kLanRedWon);

    // An accepted draw.
    ASSERT_TRUE(server->Command(online::kLanComboAgree));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); }));
    ASSERT_TRUE(server->Command(online::kLanComboDraw));
    ASSERT_TRUE(PumpMessagesUntil([&] { return server->Idle() && client->Idle(); }));
    EXPECT_EQ(serverEnd.LastStatus(), online::kLanDrawn);
    EXPECT_EQ(clientEnd.LastStatus(), online::kLanDrawn);
    // Each end stopped its game with the result.
    const std::vector<int> results{RESULT_BLACKWIN, RESULT_REDWIN, RESULT_DRAW};
    ASSERT_TRUE(PumpMessagesUntil([&] { return serverEnd.Endings().size() == 3 && clientEnd.Endings().size() == 3; }));
    EXPECT_EQ(serverEnd.Endings(), results);
    EXPECT_EQ(clientEnd.Endings(), results);
}

TEST_F(LanSessionTest, ChatKeepsItsLineBreaksAndQuitEndsBothThreads) {
    StartBoth(1, 0);
    ASSERT_TRUE(PumpMessagesUntil([&] { return client->Connected() && server->Connected(); }));
    ASSERT_TRUE(client->SendChat("hello\r\nworld"));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !serverPane.Texts().empty(); }));
    EXPECT_EQ(serverPane.Texts()[0], platform::FormatText(online::kLanPeerSays, "hello\r\nworld"));

    // A text longer than a line arrives whole, in parts; the next short one in one piece.
    const std::string longText = "The quick brown fox jumps over the lazy dog and then some more words to exceed";
    ASSERT_TRUE(client->SendChat(longText));
    ASSERT_TRUE(client->SendChat("short"));
    ASSERT_TRUE(PumpMessagesUntil([&] {
        const auto texts = serverPane.Texts();
        return texts.back() == platform::FormatText(online::kLanPeerSays, "short");
    }));
    const auto texts = serverPane.Texts();
    ASSERT_EQ(texts.size(), 4u);
    const std::string heading = platform::FormatText(online::kLanPeerSays, "");
    std::string arrived;
    for (std::size_t i = 1; i < 3; ++i) {
        ASSERT_EQ(texts[i].rfind(heading.substr(0, heading.size() - 2), 0), 0u) << texts[i];
        arrived += texts[i].substr(heading.size() - 2, texts[i].size() - heading.size());
    }
    EXPECT_EQ(arrived, longText);

    // The client's handshake takes whatever line comes next as the answer it waits for, so the quit
    // goes once both copies have agreed; sent earlier, the server's answer would be read as a name.
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); })) << Questions();
    ASSERT_TRUE(client->Command(online::kLanComboQuit));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Running() && !client->Running(); }));
    EXPECT_EQ(serverEnd.LastStatus(), online::kLanPeerLeft);
    EXPECT_EQ(clientEnd.LastStatus(), online::kLanWeLeft);
    EXPECT_FALSE(server->Connected());
    EXPECT_FALSE(client->Connected());
    // Nothing goes out without a peer.
    EXPECT_FALSE(client->SendChat("anyone?"));
    EXPECT_FALSE(client->Command(online::kLanComboAgree));
}

TEST_F(LanSessionTest, APeerThatVanishesHasLeftAsOneThatQuits) {
    // The default status path: the session's status text and ID_YT_STATUS to the frame.
    online::LanContext context = serverEnd.Context(&serverPane);
    context.showStatus = nullptr;
    context.frame = &m_frame;
    server = std::make_unique<online::LanSession>(context);
    ASSERT_TRUE(server->Start({1, 1, 0, 0}));
    // The thread shows its status before it accepts; the test thread must be there to take it.
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_frame.Statuses().size() == 1; }));
    platform::BlockingSocket peer;
    peer.Create();
    peer.Connect(platform::Ipv4Endpoint::Parse("127.0.0.1", server->ListeningPort()));
    ASSERT_GT(peer.Send("1 0 0\r\n", 5), 0);
    char answer[16] = {};
    ASSERT_GT(peer.Receive(answer, sizeof answer - 1), 0);
    EXPECT_STREQ(answer, "1 1 1\r\n");
    EXPECT_TRUE(PumpMessagesUntil([&] { return server->Connected(); }));
    peer.Close();
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Running(); }));
    EXPECT_FALSE(server->Connected());
    EXPECT_EQ(m_frame.Statuses(), (std::vector<std::string>{platform::FormatText(online::kLanWaiting, "ServerEngine"),
                                                            online::kLanPeerLeft}));
    EXPECT_TRUE(prompter.Asked().empty());
    // No game ran, so none ended.
    EXPECT_TRUE(serverEnd.Endings().empty());
}

TEST_F(LanSessionTest, AServerWhosePortIsTakenDoesNotStart) {
    platform::BlockingSocket taken;
    taken.Create();
    taken.Bind(platform::Ipv4Endpoint::Any(0));
    taken.Listen();
    server = std::make_unique<online::LanSession>(serverEnd.Context(&serverPane));
    const int port = taken.GetSockName().port;
    EXPECT_FALSE(server->Start({1, 1, 0, static_cast<std::uint16_t>(port)}));
    EXPECT_FALSE(server->Running());
    // The user hears why no game is waited for: in the title, the LAN pane and a box.
    const std::string cannotListen = platform::FormatText(online::kLanCannotListen, port);
    EXPECT_EQ(serverEnd.Statuses(), std::vector<std::string>{cannotListen});
    EXPECT_EQ(serverPane.Texts(), std::vector<std::string>{cannotListen + "\r\n"});
    ExpectToldInABox(cannotListen);

    // Past the end: the port is free again and the same session serves.
    taken.Close();
    EXPECT_TRUE(server->Start({1, 1, 0, static_cast<std::uint16_t>(port)}));
    ASSERT_TRUE(PumpMessagesUntil([&] { return serverEnd.Statuses().size() == 2; }));
    EXPECT_EQ(serverEnd.LastStatus(), platform::FormatText(online::kLanWaiting, "ServerEngine"));
}

TEST_F(LanSessionTest, AServerTakesOnePeerAndKeepsNoOtherWaiting) {
    StartBoth(1, 1);
    const std::uint16_t port = serverPort;
    // The client's handshake reads whatever comes next as its answer: the quit waits for the game.
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); })) << Questions();
    // A third copy that calls now is refused at once, during the session and after it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        platform::BlockingSocket third;
        third.Create();
        EXPECT_THROW(third.Connect({0x7F000001u, port}), platform::BlockingSocketException);
        if (round == 0) {
            ASSERT_TRUE(client->Command(online::kLanComboQuit));
            ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Running() && !client->Running(); }));
        }
    }
    // The server's next session listens again and takes the next peer.
    ASSERT_TRUE(server->Start({1, 1, 0, port}));
    ASSERT_TRUE(client->Start({0, 1, 0x7F000001u, port}));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); })) << Questions();
}

TEST_F(LanSessionTest, AClientThatFindsNoServerSaysSoAndGetsThroughOnceOneListens) {
    const RefusingPort closed;
    client = std::make_unique<online::LanSession>(clientEnd.Context(&clientPane));
    ASSERT_TRUE(client->Start({0, 1, 0x7F000001u, closed.Port()}));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !client->Running(); }));
    EXPECT_FALSE(client->Connected());
    // In the title, the LAN pane and a box.
    EXPECT_EQ(clientEnd.Statuses(), (std::vector<std::string>{platform::FormatText(online::kLanWaiting, "ClientEngine"),
                                                              online::kLanNoServer}));
    EXPECT_EQ(clientPane.Texts(), std::vector<std::string>{std::string(online::kLanNoServer) + "\r\n"});
    ExpectToldInABox(online::kLanNoServer);
    EXPECT_TRUE(clientEnd.Endings().empty()) << "no game ran";

    // The other copy starts serving; the user starts the session again and the game begins.
    server = std::make_unique<online::LanSession>(serverEnd.Context(&serverPane));
    ASSERT_TRUE(server->Start({1, 0, 0, 0}));
    ASSERT_TRUE(client->Start({0, 1, 0x7F000001u, server->ListeningPort()}));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !server->Idle() && !client->Idle(); })) << Questions();
    EXPECT_EQ(clientEnd.LastStatus(), platform::FormatText(online::kLanGameStarts, "ClientEngine", "ServerEngine"));
}

}  // namespace
