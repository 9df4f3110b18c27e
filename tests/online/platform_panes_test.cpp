// The captions of the platform's information and table panes.
#include <gtest/gtest.h>

#include "online/platform_panes.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace platform_panes_cases {

const std::string kPlatform = "\xDE\xC4\xCC\xEC\xB6\xD4\xD5\xF3\xB1\xED =>";  // 弈天对阵表 =>
const std::string kSecond = "\xD4\xC6\xCC\xEC\xB6\xD4\xD5\xF3\xB1\xED =>";    // 云天对阵表 =>
const std::string kJuyi = "\xBE\xDB\xD2\xE5\xCC\xC3";                         // 聚义堂
const std::string kLeisure = "\xD0\xDD\xCF\xD0\xCC\xFC";                      // 休闲厅
const std::string kHuashan = "\xBB\xAA\xC9\xBD";                              // 华山
const std::string kPeach = "\xCC\xD2\xBB\xA8\xB5\xBA";                        // 桃花岛
const std::string kStarSea = "\xD0\xC7\xBA\xA3\xBA\xFE";                      // 星海湖

struct TitleCase {
    std::string room;
    int firstTable;
    int serverId;
    int stage;
    std::optional<std::string> title;
};

class MatchTableTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(MatchTableTitleTest, TheRoomAndTheListNameTheCaption) {
    const TitleCase& c = GetParam();
    EXPECT_EQ(online::MatchTableTitle(c.room, c.firstTable, c.serverId, c.stage), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, MatchTableTitleTest,
    ::testing::Values(TitleCase{kJuyi, 1, 0, 0, kPlatform + kJuyi + " \xC2\xFD\xC6\xE5"},    // 慢棋
                      TitleCase{kJuyi, 101, 2, 0, kPlatform + kJuyi + " \xBF\xEC\xC6\xE5"},  // 快棋, also on server 2
                      TitleCase{kJuyi, 201, 0, 0, kPlatform + kJuyi + " \xB3\xAC\xBF\xEC"},  // 超快
                      TitleCase{kJuyi, 150, 0, 0, std::nullopt}, TitleCase{kLeisure, 1, 2, 0, kSecond + kLeisure},
                      TitleCase{kLeisure, 1, 1, 0, kPlatform + kLeisure},
                      TitleCase{"[" + kStarSea + "]", 1, 2, 0, kPlatform + kStarSea},
                      TitleCase{kHuashan, 1, 2, 0, kSecond + kHuashan}, TitleCase{"IXPA", 1, 0, 0, kPlatform + "IXPA"},
                      TitleCase{kPeach, 101, 0, 3, kPlatform + kPeach + " \xB5\xDA 3 \xB9\xD8"},  // 第 3 关
                      TitleCase{"lobby", 1, 0, 0, std::nullopt}));

TEST(InfoPaneTitleTest, TheSecondServerHasItsOwnName) {
    EXPECT_EQ(online::InfoPaneTitle(2), "\xD4\xC6\xCC\xEC\xD0\xC5\xCF\xA2");  // 云天信息
    EXPECT_EQ(online::InfoPaneTitle(0), "\xDE\xC4\xCC\xEC\xD0\xC5\xCF\xA2");  // 弈天信息
    EXPECT_EQ(online::InfoPaneTitle(1), online::InfoPaneTitle(0));
}

}  // namespace platform_panes_cases
}  // namespace
}  // namespace online_test
