#include "view/player_names.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

PlayerNameSources Engines(bool blackLoaded, bool redLoaded, int sides) {
    PlayerNameSources s;
    s.engineLoaded[0] = blackLoaded;
    s.engineLoaded[1] = redLoaded;
    s.engineSides = sides;
    s.engineNames[0] = "BlackEngine";
    s.engineNames[1] = "RedEngine";
    s.headerNames[0] = "HeaderBlack";
    s.headerNames[1] = "HeaderRed";
    s.onlineNames[0] = "OnlineBlack";
    s.onlineNames[1] = "OnlineRed";
    return s;
}

struct EngineCase {
    bool blackLoaded, redLoaded;
    int sides;
    const char* bottomBlack;
    const char* bottomRed;
    const char* sideBlack;
    const char* sideRed;
};

// In both layouts a side shows who plays it now: the engine that plays it (the other side's when
// only that one is loaded), else the person, even while an engine is loaded that plays no side.
const EngineCase kEngineCases[] = {
    {false, false, 0, "Player", "Player", "Player", "Player"},
    {true, true, SIDE_BOTH, "BlackEngine", "RedEngine", "BlackEngine", "RedEngine"},
    {true, true, 0, "Player", "Player", "Player", "Player"},
    {true, true, SIDE_BLACK, "BlackEngine", "Player", "BlackEngine", "Player"},
    {true, true, SIDE_RED, "Player", "RedEngine", "Player", "RedEngine"},
    // Only black's engine: loaded, it plays nothing until given a side; playing red, it stands
    // under red's clock.
    {true, false, 0, "Player", "Player", "Player", "Player"},
    {true, false, SIDE_RED, "Player", "BlackEngine", "Player", "BlackEngine"},
    {true, false, SIDE_BOTH, "BlackEngine", "BlackEngine", "BlackEngine", "BlackEngine"},
    {false, true, SIDE_BLACK, "RedEngine", "Player", "RedEngine", "Player"},
    {false, true, SIDE_BOTH, "RedEngine", "RedEngine", "RedEngine", "RedEngine"},
    // A side word left over with no engine loaded names nobody's engine.
    {false, false, SIDE_RED, "Player", "Player", "Player", "Player"},
};

TEST(PlayerNamesTest, EnginesAndThePersonByWhoPlaysWhichSide) {
    for (const EngineCase& c : kEngineCases) {
        const PlayerNameSources s = Engines(c.blackLoaded, c.redLoaded, c.sides);
        const std::string label =
            std::to_string(c.blackLoaded) + std::to_string(c.redLoaded) + "/" + std::to_string(c.sides);
        EXPECT_EQ(BottomLayoutNames(s), (PlayerNames{c.bottomBlack, c.bottomRed})) << label;
        EXPECT_EQ(SideLayoutNames(s), (PlayerNames{c.sideBlack, c.sideRed})) << label;
    }
}

// A side no engine plays now names who played it so far: the engine of a game that has ended
// (no engine plays any more), the LAN peer; a side that only the person played stays theirs.
TEST(PlayerNamesTest, ASideNoEnginePlaysNowNamesWhoPlayedIt) {
    PlayerNameSources s = Engines(true, true, 0);
    s.playedNames[1] = "RedEngine";
    EXPECT_EQ(BottomLayoutNames(s), (PlayerNames{"Player", "RedEngine"}));
    EXPECT_EQ(SideLayoutNames(s), (PlayerNames{"Player", "RedEngine"}));
    s.engineSides = SIDE_BLACK;
    s.playedNames[0] = "Peer";
    EXPECT_EQ(BottomLayoutNames(s), (PlayerNames{"BlackEngine", "RedEngine"})) << "who plays now comes first";
}

TEST(PlayerNamesTest, ThePlatformComesBeforeTheRecordAndTheRecordBeforeTheEngines) {
    PlayerNameSources s = Engines(true, true, SIDE_BOTH);
    s.gameFromFile = true;
    EXPECT_EQ(BottomLayoutNames(s), (PlayerNames{"HeaderBlack", "HeaderRed"}));
    EXPECT_EQ(SideLayoutNames(s), (PlayerNames{"HeaderBlack", "HeaderRed"}));
    s.onlineGame = true;
    EXPECT_EQ(BottomLayoutNames(s), (PlayerNames{"OnlineBlack", "OnlineRed"}));
    EXPECT_EQ(SideLayoutNames(s), (PlayerNames{"OnlineBlack", "OnlineRed"}));
}

// A record carried on in the program: a side an engine has played since (or the LAN peer) is
// theirs, during the game and after its end; a side the person played is the person's where the
// record names nobody; a side nobody here played keeps the record's name.
TEST(PlayerNamesTest, ARecordsSidePlayedHereNamesWhoPlayedIt) {
    struct Case {
        const char* name;
        const char* playedBlack;
        const char* playedRed;
        bool personPlayedOn;  // for both sides, where no engine did
        const char* headerBlack;
        const char* headerRed;
        PlayerNames shown;
    };
    const Case cases[] = {
        {"nobody played on", "", "", false, "HeaderBlack", "HeaderRed", {"HeaderBlack", "HeaderRed"}},
        {"red's engine played on", "", "RedEngine", false, "HeaderBlack", "HeaderRed", {"HeaderBlack", "RedEngine"}},
        {"both engines played on",
         "BlackEngine",
         "RedEngine",
         false,
         "HeaderBlack",
         "HeaderRed",
         {"BlackEngine", "RedEngine"}},
        {"the person played on a named record", "", "", true, "HeaderBlack", "HeaderRed", {"HeaderBlack", "HeaderRed"}},
        {"the person played on a record of nobody", "", "", true, "BlkPly", "RedPly", {"Player", "Player"}},
        {"nobody played on a record of nobody", "", "", false, "BlkPly", "", {"BlkPly", ""}},
        {"the person and red's engine played on", "", "RedEngine", true, "", "RedPly", {"Player", "RedEngine"}},
    };
    for (const Case& c : cases) {
        for (const int sides : {0, SIDE_BOTH}) {  // at the end and during the game
            PlayerNameSources s = Engines(true, true, sides);
            s.gameFromFile = true;
            s.playedNames[0] = c.playedBlack;
            s.playedNames[1] = c.playedRed;
            s.headerNames[0] = c.headerBlack;
            s.headerNames[1] = c.headerRed;
            s.movedHere[0] = s.movedHere[1] = c.personPlayedOn;
            EXPECT_EQ(BottomLayoutNames(s), c.shown) << c.name << " " << sides;
            EXPECT_EQ(SideLayoutNames(s), c.shown) << c.name << " " << sides;
        }
    }
}

// Every byte is 7 pixels wide: 14 bytes (98 pixels) are the shortest run wider than 95.
int SevenPerByte(std::string_view text) { return static_cast<int>(text.size()) * 7; }

TEST(PlayerNamesTest, LinesAreCutJustWiderThanTheLimit) {
    const std::string forty(40, 'a');
    const auto lines = WrapNameLines(forty, 95, 4, SevenPerByte);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 14u);
    EXPECT_EQ(lines[1].size(), 14u);
    EXPECT_EQ(lines[2].size(), 12u) << "the rest is no wider than the limit";
}

TEST(PlayerNamesTest, ARestOfFewerThanThreeBytesJoinsTheLineBeforeIt) {
    for (std::size_t extra : {1u, 2u}) {
        const auto lines = WrapNameLines(std::string(14 + extra, 'b'), 95, 4, SevenPerByte);
        ASSERT_EQ(lines.size(), 1u) << extra;
        EXPECT_EQ(lines[0].size(), 14 + extra);
    }
    EXPECT_EQ(WrapNameLines(std::string(17, 'b'), 95, 4, SevenPerByte).size(), 2u);
}

TEST(PlayerNamesTest, TwoByteCharactersStayWholeAndTextBeyondTheLastLineIsDropped) {
    // Eight two-byte characters of 13 pixels each: the eighth makes a line wider than 95.
    std::string name;
    for (int i = 0; i < 40; ++i) name += Gbk("象");
    auto thirteen = [](std::string_view text) { return static_cast<int>(text.size() / 2) * 13; };
    const auto lines = WrapNameLines(name, 95, 4, thirteen);
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 16u);
    // Beside the clocks the second line holds all the rest.
    const auto side = WrapNameLines(name, 105, 2, thirteen, true);
    ASSERT_EQ(side.size(), 2u);
    EXPECT_EQ(side[0].size(), 18u);
    EXPECT_EQ(side[1].size(), 80u - 18u);
}

TEST(PlayerNamesTest, AnEmptyNameHasNoLines) { EXPECT_TRUE(WrapNameLines("", 95, 4, SevenPerByte).empty()); }

}  // namespace
