// The table pane's commands: the lines each room gives for observing, joining, leaving and
// paging, and observing while seated on the wire.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "online/table_pane_commands.h"
#include "platform/scripted_prompter.h"
#include "session_fixture.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace table_pane_commands_cases {

using online::TableRoom;

const std::string kDali = Gbk("大理国");
const std::string kStarSea = Gbk("星海湖");
const std::string kBlackDragon = Gbk("黑龙潭");
const std::string kJuyi = Gbk("聚义堂");
const std::string kLeisure = Gbk("休闲厅");
const std::string kHuashan = Gbk("华山");

TEST(TablePaneLines, ObserveJoinAndLeaveByRoom) {
    struct Case {
        std::string room;
        std::string observe, join, leave;
    };
    const Case cases[] = {
        {kDali, "obs 3 7", "j 3 7", "l 107"},
        {kStarSea, "obs 1 7", "j 7", "l 7"},
        {kBlackDragon, "obs 7", "", "l 7"},
        {"lobby", "obs 7", "j 7", "l 7"},
    };
    for (const Case& c : cases) {
        const TableRoom where{c.room, 3, 1};
        EXPECT_EQ(online::ObserveLine(where, 7), c.observe) << c.room;
        EXPECT_EQ(online::JoinLine(where, 7).value_or(""), c.join) << c.room;
        EXPECT_EQ(online::LeaveLine(where, 7), c.leave) << c.room;
    }
}

TEST(TablePaneLines, PagingByRoomAndListPosition) {
    struct Case {
        std::string room;
        int position, stage;
        bool next;
        std::string line;
        int stageAfter;
    };
    const Case cases[] = {
        {kJuyi, 101, 4, true, "lt 2", 0},    {kJuyi, 201, 0, true, "lt 2", 0},   {kJuyi, 1, 0, true, "lt 1", 0},
        {kJuyi, 1, 0, false, "lt 0", 0},     {kJuyi, 201, 0, false, "lt 1", 0},  {kJuyi, 51, 0, true, "", 0},
        {kLeisure, 41, 0, true, "lt 40", 0}, {kHuashan, 51, 0, true, "lt 1", 0}, {kHuashan, 51, 0, false, "lt 0", 0},
        {kHuashan, 2, 0, true, "", 0},       {kDali, 1, 10, true, "lt 10", 10},  {kDali, 1, 3, true, "lt 4", 4},
        {kDali, 1, 1, false, "lt 1", 1},     {"lobby", 1, 5, true, "", 5},
    };
    for (const Case& c : cases) {
        const online::PageRequest request = online::ListPageRequest(TableRoom{c.room, c.stage, c.position}, c.next);
        EXPECT_EQ(request.line, c.line) << c.room << " " << c.position << " " << c.next;
        EXPECT_EQ(request.stage, c.stageAfter) << c.room << " " << c.position << " " << c.next;
    }
}

class TablePaneCommandsTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        platform::InstallPrompter(&m_prompter);
    }
    void TearDown() override {
        SessionFixture::TearDown();
        platform::InstallPrompter(nullptr);
    }
    platform::ScriptedPrompter m_prompter{platform::MainBus()};
};

TEST_F(TablePaneCommandsTest, ObservingWhileSeatedLeavesTheOwnTableFirst) {
    m_prompter.Expect(platform::Answer::No);
    m_prompter.Expect(platform::Answer::Yes);
    m_prompter.Expect(platform::Answer::No);
    StartSession();
    EXPECT_EQ(Play(Concat({GuestLogin(),
                           {S::Run([] {
                                SetRoom(kDali);
                                online::g_ytSession.m_nStage = 3;
                                online::g_ytSession.m_bAtTable = 1;
                                online::g_ytSession.Texts([](online::SessionTexts& t) { t.m_szTable = "2"; });
                            }),
                            S::Run([] { online::ObserveTable(7); }), S::ExpectSilence(200ms),
                            S::Run([] { online::ObserveTable(7); }), S::Expect("l 102"), S::Expect("obs 3 7"),
                            // Joining while seated asks too, and sends no leave line.
                            S::Run([] { online::JoinTable(9); }), S::ExpectSilence(200ms), S::Run([] {
                                online::g_ytSession.m_bAtTable = 0;
                                online::JoinTable(9);
                            }),
                            S::Expect("j 3 9"), S::Run([] { online::ListTables(true); }), S::Expect("lt 4")}})),
              "");
    EXPECT_EQ(online::g_ytSession.m_nStage, 4);
    EXPECT_EQ(m_prompter.Asked().size(), 3u);
    EXPECT_TRUE(StopSession());
}

}  // namespace table_pane_commands_cases
}  // namespace
}  // namespace online_test
