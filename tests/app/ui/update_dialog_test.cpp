// The update dialog against a local mirror: a newer program is offered and downloaded with its
// notice; a missing package is reported in the caption and nothing is saved.
#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/ui/update_dialog.h"
#include "base/setting_file.h"
#include "common/gbk_text.h"
#include "common/local_http_server.h"
#include "common/refusing_port.h"
#include "platform/qt/gbk_qstring.h"
#include "shell_fixture.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace update_dialog_cases {

using shell_test::PumpUntil;

class UpdateDialogTest : public ShellFixture {
protected:
    UpdateDialogTest() {
        SettingFile().WriteSettingString("Update", "Host1", server.host());
        prompter.SetFallback(platform::Answer::Yes);
    }
    bool Asked(std::string_view words) const {
        for (const platform::Question& question : prompter.Asked())
            if (question.text.find(words) != std::string::npos) return true;
        return false;
    }
    LocalHttpServer server;
};

constexpr std::time_t kOldProgram = 1000000000;  // 2001

TEST_F(UpdateDialogTest, ANewerProgramIsDownloadedAndItsPlaceShown) {
    server.route("/qv/ver.txt", {200, "qorvel:2016-07-10 12:00 vyn:2010-1-1 0:00"});
    LocalHttpServer::Reply zip{200, std::string(300000, 'p')};
    zip.chunkSize = 65534;
    server.route("/qv/qvsim.zip", zip);
    CQVUpdateDlg dialog(kOldProgram);
    dialog.findChild<QCheckBox*>("autoCheck")->setChecked(true);
    dialog.show();
    dialog.Check(UpdatePackage::Program);
    ASSERT_TRUE(PumpUntil([&] { return Asked(Gbk("发现新版")); }));
    ASSERT_TRUE(PumpUntil([&] { return !dialog.Busy(); }));
    QApplication::processEvents();
    EXPECT_TRUE(std::filesystem::exists(folder.file("qorvel.update.zip")));
    EXPECT_TRUE(Asked(folder.file("qorvel.update.zip")));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("更新完成!"));
    EXPECT_EQ(dialog.Progress()->value(), 100);
    EXPECT_EQ(SettingFile().ReadSettingInt("Update", "CheckAutoUpdate", 0), 1);
    SaveShot(dialog.grab().toImage(), "update_dialog");

    // The book of 2010 is no new version.
    const std::size_t asked = prompter.Asked().size();
    dialog.Check(UpdatePackage::Book);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.Busy(); }));
    ASSERT_EQ(prompter.Asked().size(), asked + 1);
    EXPECT_EQ(prompter.Asked().back().text, Gbk("未发现新版！"));
}

TEST_F(UpdateDialogTest, AMissingPackageIsReportedAndNothingSaved) {
    server.route("/qv/ver.txt", {200, "qorvel:2016-07-10 12:00 vyn:2016-1-1 0:00"});
    server.route("/qv/tqvyn.zip", {404, "gone"});
    CQVUpdateDlg dialog(kOldProgram);
    dialog.Check(UpdatePackage::Book);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.Busy(); }));
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("更新失败(文件不存在)!"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("VYN/tqvyn.update.zip")));
    EXPECT_FALSE(Asked("tqvyn.update.zip"));
}

// A mirror that cannot be asked says nothing about versions: the check failed, and the user is
// told so rather than that nothing is newer. A short answer of the mirror's is its own.
TEST_F(UpdateDialogTest, AMirrorThatCannotBeAskedIsAConnectionErrorNotNoNewVersion) {
    const std::string kCheckFailed = Gbk("连接出错，请重试！");
    const std::string kNoNewVersion = Gbk("未发现新版！");
    RefusingPort refusing;
    const struct {
        const char* name;
        std::string host;
        LocalHttpServer::Reply versionFile;
        std::string said;
    } cases[] = {
        {"refused", "127.0.0.1:" + std::to_string(refusing.Port()), {200, "unused"}, kCheckFailed},
        {"not_found", server.host(), {404, "none"}, kCheckFailed},
        {"server_error", server.host(), {500, "qorvel:2030-5-1 10:00 vyn:2030-5-1 10:00"}, kCheckFailed},
        {"short_answer", server.host(), {200, "none"}, kNoNewVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingFile().WriteSettingString("Update", "Host1", c.host);
        server.route("/qv/ver.txt", c.versionFile);
        CQVUpdateDlg dialog(kOldProgram);
        const std::size_t asked = prompter.Asked().size();
        dialog.Check(UpdatePackage::Program);
        ASSERT_TRUE(PumpUntil([&] { return !dialog.Busy(); }));
        ASSERT_EQ(prompter.Asked().size(), asked + 1);
        EXPECT_EQ(prompter.Asked().back().text, c.said);
        EXPECT_EQ(prompter.Asked().back().icon, platform::Icon::Error);
    }
}

// A mirror that trickles its version file a byte at a time: the check runs off the window, which
// goes on answering; closing the dialog ends the check at once and asks nothing.
TEST_F(UpdateDialogTest, ATricklingMirrorLeavesTheWindowAnsweringAndClosingEndsTheCheck) {
    LocalHttpServer::Reply trickle{200, "qorvel:2016-07-10 12:00 vyn:2016-1-1 0:00"};
    trickle.chunkSize = 1;
    trickle.delayBetweenMs = 1000;
    server.route("/qv/ver.txt", trickle);
    auto dialog = std::make_unique<CQVUpdateDlg>(kOldProgram);
    dialog->show();
    dialog->Check(UpdatePackage::Program);
    ASSERT_TRUE(PumpUntil([&] { return server.answered() == 1; }));
    EXPECT_TRUE(dialog->Busy());
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    ASSERT_TRUE(PumpUntil([&] { return served; }));
    dialog->Check(UpdatePackage::Book);  // one check at a time
    EXPECT_EQ(server.requests().size(), 1u);
    dialog->findChild<QPushButton*>("quit")->click();
    EXPECT_FALSE(dialog->Busy());
    dialog.reset();
    QApplication::processEvents();
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(UpdateDialogTest, WithoutAnUpdateAddressTheUserIsToldWhereToSetIt) {
    server.route("/qv/ver.txt", {200, "qorvel:2016-07-10 12:00 vyn:2016-1-1 0:00"});
    // Host2 is chosen and not set; Host1 names a mirror that is not asked.
    SettingFile().WriteSettingInt("SetUIBook", "ChooseIndex", 1);
    CQVUpdateDlg dialog(kOldProgram);
    dialog.Check(UpdatePackage::Program);
    EXPECT_FALSE(dialog.Busy());
    ASSERT_FALSE(prompter.Asked().empty());
    const platform::Question asked = prompter.Asked().back();
    EXPECT_EQ(
        platform::GbkToQString(asked.text),
        QString::fromUtf8("未设置更新地址！\n请在程序文件夹的 setting.ini 中 [Update] 节设置 Host1、Host2 或 Host3。"));
    EXPECT_EQ(asked.icon, platform::Icon::Information);
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace update_dialog_cases
}  // namespace
