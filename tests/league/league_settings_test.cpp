#include "league/league_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "base/program_folder.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "common/test_folder.h"
#include "platform/codepage.h"

namespace league {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace league_settings_cases {

// The keys of a section of an INI file, in file order.
std::vector<std::string> SectionKeys(const std::string& path, const std::string& section) {
    std::vector<std::string> keys;
    std::istringstream in(ReadBytes(path));
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + section + "]";
        } else if (inside && line.find('=') != std::string::npos) {
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
    return keys;
}

class LeagueSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(folder.path()); }
    std::time_t Noon() {
        std::tm t{};
        t.tm_year = 2026 - 1900;
        t.tm_mon = 11;
        t.tm_mday = 14;
        t.tm_hour = 12;
        t.tm_min = 3;
        t.tm_sec = 4;
        t.tm_isdst = -1;
        return std::mktime(&t);
    }
    TestFolder folder;
};

TEST_F(LeagueSettingsTest, FirstRunDefaults) {
    SettingFile file;
    const LeagueSettings v = ReadLeagueSettings(file, folder.path(), Noon());
    EXPECT_EQ(v.event, Gbk("引擎联赛_2026.12.14 12.03.04"));
    EXPECT_EQ(v.site, "CHINA");
    EXPECT_EQ(v.organiser, "PLAYER");
    EXPECT_EQ(v.engines, 2);
    EXPECT_EQ(v.threadsIndex, 0);
    EXPECT_EQ(v.cycles, 1);
    EXPECT_EQ(v.maxRounds, 1);
    EXPECT_EQ(v.baseMinutes, 10);
    EXPECT_EQ(v.stepSeconds + v.byoSeconds + v.incrementSeconds + v.period + v.periodMoves + v.periodMinutes, 0);
    EXPECT_EQ(v.leaguePath, folder.path());
    EXPECT_EQ(v.openingsFile, folder.path() + "league_fen.txt");
    EXPECT_EQ(v.autoDraw, 0);
    EXPECT_EQ(v.drawRound, 10);
    EXPECT_EQ(v.drawScore, 0);
    EXPECT_EQ(v.mode, 0);
    EXPECT_EQ(v.pauseMinutes, 0);
    EXPECT_EQ(v.saveLog, 1);
    EXPECT_EQ(v.shutDown, 0);
    EXPECT_EQ(RangeError(v), "");
}

struct ClampCase {
    const char* key;
    const char* stored;
    int LeagueSettings::*field;
    int expected;
};

TEST_F(LeagueSettingsTest, StoredValuesAreClampedOnReading) {
    const ClampCase cases[] = {
        {"DrawRound", "5", &LeagueSettings::drawRound, 10},
        {"DrawRound", "30", &LeagueSettings::drawRound, 30},
        {"DrawScore", "-300", &LeagueSettings::drawScore, 300},
        {"ThreadsIndex", "500", &LeagueSettings::threadsIndex, 127},
        {"ThreadsIndex", "-4", &LeagueSettings::threadsIndex, 0},
        {"IncrementTime", "25", &LeagueSettings::incrementSeconds, 10},
        {"nLMStyle", "7", &LeagueSettings::mode, 2},
        {"nLMStyle", "1", &LeagueSettings::mode, 1},
    };
    SettingFile file;
    for (const auto& c : cases) {
        ASSERT_TRUE(file.WriteSettingString(kLeagueSection, c.key, c.stored));
        const LeagueSettings v = ReadLeagueSettings(file, folder.path(), Noon());
        EXPECT_EQ(v.*c.field, c.expected) << c.key << "=" << c.stored;
    }
}

struct RangeCase {
    int LeagueSettings::*field;
    int value;
    const char* error;
};

TEST_F(LeagueSettingsTest, RangesTable) {
    const RangeCase cases[] = {
        {&LeagueSettings::engines, 1, "engines"},
        {&LeagueSettings::engines, 33, "engines"},
        {&LeagueSettings::engines, 32, ""},
        {&LeagueSettings::cycles, 0, "cycles"},
        {&LeagueSettings::cycles, 257, "cycles"},
        {&LeagueSettings::cycles, 256, ""},
        {&LeagueSettings::maxRounds, 33, "maxRounds"},
        {&LeagueSettings::maxRounds, 0, "maxRounds"},
        {&LeagueSettings::drawRound, 9, "drawRound"},
        {&LeagueSettings::drawRound, 1025, "drawRound"},
        {&LeagueSettings::drawRound, 1024, ""},
        {&LeagueSettings::drawScore, -1, "drawScore"},
        {&LeagueSettings::drawScore, 10001, "drawScore"},
    };
    for (const auto& c : cases) {
        LeagueSettings v;
        v.*c.field = c.value;
        EXPECT_EQ(RangeError(v), c.error) << c.value;
    }
}

TEST_F(LeagueSettingsTest, StoringWritesExactlyTheLeagueKeys) {
    SettingFile file;
    LeagueSettings v = ReadLeagueSettings(file, folder.path(), Noon());
    v.leaguePath = folder.path() + "games";
    std::filesystem::create_directory(folder.path() + "games");
    v.cycles = 3;
    v.mode = 1;
    v.drawScore = 250;
    v.event = Gbk("春季联赛");
    PathCheck check{};
    ASSERT_TRUE(StoreLeagueSettings(file, v, &check));
    EXPECT_EQ(check, PathCheck::Ok);
    EXPECT_EQ(v.leaguePath, folder.path() + "games/");

    const std::vector<std::string> keys = SectionKeys(file.Path(), kLeagueSection);
    const std::vector<std::string> expected = {
        "nCycle",       "ThreadsIndex",   "LimitTime",     "StepTime",    "ByoTime",        "IncrementTime",
        "bPeriod",      "nTime",          "nStep",         "nLMStyle",    "MatchPauseTime", "bAutoDraw",
        "DrawRound",    "DrawScore",      "LeagueFenFile", "LeagueEvent", "LeagueSite",     "LeagueOrganiger",
        "bSaveLogFile", "bMatchShutDown", "LeaguePath"};
    EXPECT_EQ(keys, expected);
    const LeagueSettings back = ReadLeagueSettings(file, folder.path(), Noon());
    EXPECT_EQ(back.cycles, 3);
    EXPECT_EQ(back.mode, 1);
    EXPECT_EQ(back.drawScore, 250);
    EXPECT_EQ(back.event, Gbk("春季联赛"));
    EXPECT_EQ(back.leaguePath, folder.path() + "games/");
}

TEST_F(LeagueSettingsTest, BadPathKeepsItUnstoredButStoresTheRest) {
    SettingFile file;
    LeagueSettings v = ReadLeagueSettings(file, folder.path(), Noon());
    v.cycles = 4;
    PathCheck check{};
    v.leaguePath = "";
    StoreLeagueSettings(file, v, &check);
    EXPECT_EQ(check, PathCheck::Empty);
    EXPECT_STREQ(PathCheckMessage(check), Gbk("比赛路径为空，请重新输入！").c_str());
    v.leaguePath = folder.path() + "nowhere";
    StoreLeagueSettings(file, v, &check);
    EXPECT_EQ(check, PathCheck::Missing);
    EXPECT_STREQ(PathCheckMessage(check), Gbk("比赛路径不存在，请重新输入！").c_str());
    EXPECT_EQ(file.ReadSettingString(kLeagueSection, "LeaguePath", "unset"), "unset");
    EXPECT_EQ(file.ReadSettingInt(kLeagueSection, "nCycle", 0), 4);
}

}  // namespace league_settings_cases
}  // namespace
}  // namespace league
