// The LAN settings dialog's values and address lines.
#include <gtest/gtest.h>

#include "base/setting_file.h"
#include "common/gbk_text.h"
#include "online/lan_session.h"
#include "online/lan_settings.h"
#include "online_fixture.h"

namespace {

using online::LanSetValues;

class LanSettingsTest : public online_test::OnlineFixture {};

TEST_F(LanSettingsTest, AClientNeedsAServerAddressAndAServerKeepsTheStoredOne) {
    LanSetValues values;
    EXPECT_FALSE(values.Acceptable());  // a client with 0.x.x.x
    values.address = {0, 1, 2, 3};
    EXPECT_FALSE(values.Acceptable());
    values.address = {192, 168, 300, 1};
    EXPECT_FALSE(values.Acceptable());
    values.server = 1;  // a server needs none
    EXPECT_TRUE(values.Acceptable());

    values = {0, 1, {192, 168, 1, 5}};
    values.Save();
    EXPECT_EQ(SettingFile().ReadSettingString("LanSet", "ServerIP", ""), "192.168.1.5");
    const online::LanSettings read = online::ReadLanSettings();
    EXPECT_EQ(read.server, 0);
    EXPECT_EQ(read.side, 1);
    EXPECT_EQ(read.serverAddress, 0xC0A80105u);
    EXPECT_EQ(read.port, online::kLanPort);

    values = {1, 0, {10, 0, 0, 1}};
    values.Save();
    EXPECT_EQ(SettingFile().ReadSettingString("LanSet", "ServerIP", ""), "192.168.1.5");
    const LanSetValues loaded = LanSetValues::Load();
    EXPECT_EQ(loaded.server, 1);
    EXPECT_EQ(loaded.red, 0);
    EXPECT_EQ(loaded.address, (std::array<int, 4>{192, 168, 1, 5}));
    // A broken stored address reads as no address.
    SettingFile().WriteSettingString("LanSet", "ServerIP", "not an address");
    EXPECT_EQ(online::ReadLanSettings().serverAddress, 0u);
}

TEST(LanAddressLinesTest, ThePublicAddressIsTakenFromBetweenTheBrackets) {
    const std::string heading = Gbk("外网IP： ");
    EXPECT_EQ(online::PublicAddressLine("<html>\nYour IP is [203.0.113.7] here\n</html>"), heading + "203.0.113.7");
    EXPECT_EQ(online::PublicAddressLine("no brackets"), heading + "no brackets\r\n");
    EXPECT_EQ(online::PublicAddressLine("]x["), heading);
    EXPECT_EQ(online::PublicAddressLine(""), heading);
    // Only the page's first 20 lines are read.
    std::string twentyBreaks;
    for (int i = 0; i < 20; ++i) twentyBreaks += "\r\n";
    EXPECT_EQ(online::PublicAddressLine(std::string(21, '\n') + "[1.2.3.4]"), heading + twentyBreaks);
    EXPECT_EQ(online::LocalAddressLine(""), "");
    EXPECT_EQ(online::LocalAddressLine("10.0.0.2"), Gbk("内网IP： 10.0.0.2"));
}

}  // namespace
