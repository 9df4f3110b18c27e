// The captions of the platform's information and table panes.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "online/platform_panes.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace platform_panes_cases {

const std::string kPlatform = Gbk("弈天对阵表 =>");
const std::string kSecond = Gbk("云天对阵表 =>");
const std::string kJuyi = Gbk("聚义堂");
const std::string kLeisure = Gbk("休闲厅");
const std::string kHuashan = Gbk("华山");
const std::string kPeach = Gbk("桃花岛");
const std::string kStarSea = Gbk("星海湖");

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
    ::testing::Values(TitleCase{kJuyi, 1, 0, 0, kPlatform + kJuyi + Gbk(" 慢棋")},
                      TitleCase{kJuyi, 101, 2, 0, kPlatform + kJuyi + Gbk(" 快棋")},  // also on server 2
                      TitleCase{kJuyi, 201, 0, 0, kPlatform + kJuyi + Gbk(" 超快")},
                      TitleCase{kJuyi, 150, 0, 0, std::nullopt}, TitleCase{kLeisure, 1, 2, 0, kSecond + kLeisure},
                      TitleCase{kLeisure, 1, 1, 0, kPlatform + kLeisure},
                      TitleCase{"[" + kStarSea + "]", 1, 2, 0, kPlatform + kStarSea},
                      TitleCase{kHuashan, 1, 2, 0, kSecond + kHuashan}, TitleCase{"IXPA", 1, 0, 0, kPlatform + "IXPA"},
                      TitleCase{kPeach, 101, 0, 3, kPlatform + kPeach + Gbk(" 第 3 关")},
                      TitleCase{"lobby", 1, 0, 0, std::nullopt}));

TEST(InfoPaneTitleTest, TheSecondServerHasItsOwnName) {
    EXPECT_EQ(online::InfoPaneTitle(2), Gbk("云天信息"));
    EXPECT_EQ(online::InfoPaneTitle(0), Gbk("弈天信息"));
    EXPECT_EQ(online::InfoPaneTitle(1), online::InfoPaneTitle(0));
}

}  // namespace platform_panes_cases
}  // namespace
}  // namespace online_test
