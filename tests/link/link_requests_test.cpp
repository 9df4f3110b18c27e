// Link requests stored by the user's commands and the poll's posts while the real control thread
// serves them: each one stored is served, also when it arrives while another is being served.
#include "link/link_requests.h"

#include "control/control_fixture.h"
#include "platform/command_ids.h"

using namespace platform::command_ids;

namespace {

using namespace control_test;

class LinkRequestTest : public ControlTest {
protected:
    void AddWindows(CChessDoc::Windows& windows) override {
        windows.control.link.stopTimer = [this] {
            served.push_back("stop");
            Inject(ID_LINK_STOP_REQUEST);
        };
        windows.control.continueLinkGame = [this] {
            served.push_back("continue");
            Inject(ID_LINK_NEWGAME);
        };
    }
    void SetUp() override {
        ControlTest::SetUp();
        for (auto [target, command, name] : {std::tuple{&frame, platform::ID_LINK_RED, "red"},
                                             {&frame, platform::ID_LINK_BLACK, "black"},
                                             {&document, platform::ID_LINK_START, "start"},
                                             {&document, platform::ID_LINK_GENERIC, "generic"}}) {
            names[command] = name;
        }
        const auto reply = [this](const platform::Message& m) -> platform::LResult {
            if (m.id != platform::WM_COMMAND || !names.count(static_cast<unsigned>(m.wparam))) return 0;
            served.push_back(names[static_cast<unsigned>(m.wparam)]);
            Inject(static_cast<unsigned>(m.wparam));
            return 0;
        };
        frame.SetReply(reply);
        document.SetReply(reply);
    }

    // While the step `during` is served (a command sent to a window, or the stop or the next
    // game, named by the command that asks for them), the case's second command is given.
    void Inject(unsigned during) {
        if (injectDuring != during || !injectCommand) return;
        injectDuring = 0;
        EXPECT_TRUE(OnLinkRequestCommand(injectCommand));
    }

    // Serves every request stored so far, then a marker request: once the marker is served,
    // everything before it was.
    void ServeAll() {
        ASSERT_TRUE(PumpUntil([&] { return g_nLinkRequest == 0; }));
        StoreLinkRequest(kLinkGeneric);
        ASSERT_TRUE(PumpUntil([&] { return !served.empty() && served.back() == "generic" && g_nLinkRequest == 0; }));
        served.pop_back();
    }

    std::map<unsigned, std::string> names;
    std::vector<std::string> served;
    unsigned injectDuring = 0;
    unsigned injectCommand = 0;  // what the user or the poll gives meanwhile
};

TEST_F(LinkRequestTest, ARequestArrivingWhileAnotherIsServedIsServedNext) {
    struct Case {
        const char* what;
        unsigned first;   // command that stores the first request
        unsigned during;  // served step during which the second command comes
        unsigned second;
        std::vector<std::string> served;
    };
    const Case cases[] = {
        {"the user stops while the red start runs",
         ID_LINK_RED_REQUEST,
         platform::ID_LINK_RED,
         ID_LINK_STOP_REQUEST,
         {"red", "stop"}},
        {"the poll sees a new game while the universal start runs",
         ID_LINK_SIDE_COMBO,
         platform::ID_LINK_START,
         ID_LINK_NEWGAME,
         {"start", "continue"}},
        {"the poll sees a new game while the link stops",
         ID_LINK_STOP_REQUEST,
         ID_LINK_STOP_REQUEST,
         ID_LINK_NEWGAME,
         {"stop", "continue"}},
        {"the user links as black while the generic link runs",
         ID_LINK_GENERIC_REQUEST,
         platform::ID_LINK_GENERIC,
         ID_LINK_BLACK_REQUEST,
         {"generic", "black"}},
        {"the user stops while the next game is set up",
         ID_LINK_NEWGAME,
         ID_LINK_NEWGAME,
         ID_LINK_STOP_REQUEST,
         {"continue", "stop"}},
        {"the stop hot key twice: the stop already served",
         ID_LINK_STOP_REQUEST,
         ID_LINK_STOP_REQUEST,
         ID_LINK_STOP_REQUEST,
         {"stop"}},
    };
    doc->StartControlThread();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        served.clear();
        injectDuring = c.during;
        injectCommand = c.second;
        ASSERT_TRUE(OnLinkRequestCommand(c.first));
        ServeAll();
        EXPECT_EQ(served, c.served);
        EXPECT_EQ(injectDuring, 0u) << "the second command was never given";
    }
}

TEST_F(LinkRequestTest, OfTwoRequestsStoredBeforeThePassTheLaterIsServed) {
    OnLinkRequestCommand(ID_LINK_RED_REQUEST);
    OnLinkRequestCommand(ID_LINK_BLACK_REQUEST);
    doc->StartControlThread();
    ServeAll();
    EXPECT_EQ(served, std::vector<std::string>{"black"});
}

// The stop ends the link with everything it set up for the engine, the margin against losing on
// time among it (a later game would otherwise keep the margin as its search limit).
TEST_F(LinkRequestTest, TheStopEndsTheLinkAndItsMarginAgainstLosingOnTime) {
    g_bLinkActive = 1;
    g_bRelayMoves = 1;
    doc->Flags().linkMoveTime = 30000;
    doc->StartControlThread();
    ASSERT_TRUE(OnLinkRequestCommand(ID_LINK_STOP_REQUEST));
    ServeAll();
    EXPECT_EQ(served, std::vector<std::string>{"stop"});
    EXPECT_EQ(g_bLinkActive, 0);
    EXPECT_EQ(g_bRelayMoves, 0);
    EXPECT_EQ(doc->Flags().linkMoveTime, 0);
}

TEST(LinkRequests, CommandsStoreTheirRequestsAndTheLinkCommandsAreEnabledByTheLinkState) {
    ResetSharedWords();
    const std::pair<unsigned, int> table[] = {{ID_LINK_RED_REQUEST, 1},  {ID_LINK_BLACK_REQUEST, 2},
                                              {ID_LINK_SIDE_COMBO, 3},   {ID_LINK_GENERIC_REQUEST, 4},
                                              {ID_LINK_STOP_REQUEST, 5}, {ID_LINK_NEWGAME, 6}};
    for (auto [command, request] : table) {
        EXPECT_EQ(LinkRequestOfCommand(command), request);
        ASSERT_TRUE(OnLinkRequestCommand(command));
        EXPECT_EQ(g_nLinkRequest, request);
    }
    EXPECT_FALSE(OnLinkRequestCommand(ID_LINK_RELAY_MOVES));
    EXPECT_EQ(g_nLinkRequest, 6) << "another command stores nothing";

    g_bLinkActive = 0;
    EXPECT_TRUE(LinkGenericEnabled());
    EXPECT_FALSE(LinkActiveCommandsEnabled());
    g_bLinkActive = 1;
    EXPECT_FALSE(LinkGenericEnabled());
    EXPECT_TRUE(LinkActiveCommandsEnabled());
    ResetSharedWords();
}

}  // namespace
