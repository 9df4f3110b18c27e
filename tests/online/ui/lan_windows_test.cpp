// The LAN pane, the LAN settings dialog and the download dialog, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTextEdit>
#include <QtTest/QTest>
#include <filesystem>
#include <map>
#include <optional>

#include "base/setting_file.h"
#include "common/child_widget.h"
#include "common/gbk_text.h"
#include "common/screenshots.h"
#include "common/test_paths.h"
#include "online/download_texts.h"
#include "online/lan_settings.h"
#include "online/lan_texts.h"
#include "online/online_fixture.h"
#include "online/ui/download_dialog.h"
#include "online/ui/lan_info_pane.h"
#include "online/ui/lan_settings_dialog.h"
#include "platform/format_text.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"

namespace {

namespace fs = std::filesystem;
using platform::GbkToQString;

class LanWindowsTest : public online_test::OnlineFixture {
protected:
    void SetUp() override {
        platform::QtTestApp();
        OnlineFixture::SetUp();
        platform::InstallPrompter(&prompter);
        prompter.SetFallback(platform::Answer::Ok);
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        OnlineFixture::TearDown();
    }
    static void CtrlEnter(QWidget* target) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
        QApplication::sendEvent(target, &press);
    }

    platform::ScriptedPrompter prompter{platform::MainBus()};
};

TEST_F(LanWindowsTest, CtrlEnterSendsTheInputOnlyWhileAPeerIsConnected) {
    bool connected = false;
    bool paused = false;
    std::vector<std::string> sent;
    CLanInfoBar pane({[&] { return connected; },
                      [&](const std::string& text) {
                          sent.push_back(text);
                          return true;
                      },
                      [&] { return paused; }});
    platform::MainBus().Attach(pane);
    pane.resize(260, 320);
    pane.show();
    EXPECT_EQ(pane.Input()->toPlainText(), GbkToQString(Gbk("快捷键CTRL+ENTER发送文本!")));

    pane.Input()->setPlainText("hello\nworld");
    CtrlEnter(pane.Input());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(pane.Input()->toPlainText(), "hello\nworld");

    connected = true;
    CtrlEnter(pane.Input());
    ASSERT_EQ(sent, std::vector<std::string>{"hello\r\nworld"});
    EXPECT_TRUE(pane.Input()->toPlainText().isEmpty());
    EXPECT_EQ(pane.Log()->toPlainText(), GbkToQString(Gbk("你说： \nhello\nworld\n")));

    // The peer's chat, as the session sends it; not while paused, nor while the pane is hidden.
    platform::MainBus().Send(&pane, platform::UM_INFOTEXT, 0, 0,
                             platform::FormatText(online::kLanPeerSays, "one\r\ntwo"));
    EXPECT_TRUE(pane.Log()->toPlainText().endsWith(GbkToQString(Gbk("他说： \none\ntwo\n"))));
    SaveShot(pane, "lan_info_pane");
    paused = true;
    const QString before = pane.Log()->toPlainText();
    platform::MainBus().Send(&pane, platform::UM_INFOTEXT, 0, 0, std::string("paused text\r\n"));
    EXPECT_EQ(pane.Log()->toPlainText(), before);
    // The own chat goes out while paused but is not shown either.
    pane.Input()->setPlainText("quiet");
    CtrlEnter(pane.Input());
    EXPECT_EQ(sent.back(), "quiet");
    EXPECT_TRUE(pane.Input()->toPlainText().isEmpty());
    EXPECT_EQ(pane.Log()->toPlainText(), before);
    paused = false;
    // An input longer than 256 bytes is cut there, between two characters: 一 is two bytes, and
    // the one at byte 255 goes whole or not at all.
    pane.Input()->setPlainText("a" + QString(200, QChar(0x4E00)));
    CtrlEnter(pane.Input());
    EXPECT_EQ(
        sent.back(), "a" + [] {
            std::string text;
            for (int i = 0; i < 127; ++i) text += Gbk("一");
            return text;
        }());
    const QString shown = pane.Log()->toPlainText();
    pane.hide();
    EXPECT_EQ(platform::MainBus().Send(&pane, platform::UM_INFOTEXT, 0, 0, std::string("hidden\r\n")), 0);
    EXPECT_EQ(pane.Log()->toPlainText(), shown);
    platform::MainBus().Detach(pane);
}

TEST_F(LanWindowsTest, ThePaneKeepsItsSplitterLayoutUnderItsName) {
    std::map<std::string, std::string> store;
    CLanInfoBar::Services services;
    services.loadLayout = [&](const std::string& name) -> std::optional<std::string> {
        const auto found = store.find(name);
        return found == store.end() ? std::nullopt : std::optional(found->second);
    };
    services.saveLayout = [&](const std::string& name, const std::string& layout) { store[name] = layout; };
    QList<int> moved;
    {
        CLanInfoBar pane(services);
        pane.resize(260, 400);
        pane.show();
        platform::QtTestApp().processEvents();
        EXPECT_GT(pane.Splitter()->sizes()[0], pane.Splitter()->sizes()[1]) << "the log takes most of the room";
        pane.Splitter()->setSizes({120, 280});
        moved = pane.Splitter()->sizes();
    }
    ASSERT_EQ(store.count("LanInfoSplit"), 1u);
    CLanInfoBar again(services);
    again.resize(260, 400);
    again.show();
    platform::QtTestApp().processEvents();
    EXPECT_EQ(again.Splitter()->sizes(), moved);
}

TEST_F(LanWindowsTest, TheSettingsDialogRefusesAClientWithoutAServerAddress) {
    SettingFile().WriteSettingString("LanSet", "ServerIP", "192.168.1.5");
    SettingFile().WriteSettingInt("LanSet", "bRed", 1);
    CLanSetDlg dialog({[] { return std::string("<p>[198.51.100.4]</p>"); }, [] { return std::string("10.0.0.9"); }});
    EXPECT_TRUE(Child<QCheckBox>(dialog, "check1208")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "check1207")->isChecked());
    EXPECT_EQ(dialog.Values().address, (std::array<int, 4>{192, 168, 1, 5}));
    EXPECT_EQ(Child<QLabel>(dialog, "static1309")->text(), GbkToQString(Gbk("外网IP： 198.51.100.4")));
    EXPECT_EQ(Child<QLabel>(dialog, "static1242")->text(), GbkToQString(Gbk("内网IP： 10.0.0.9")));
    SaveShot(dialog, "lan_settings_dialog");

    Child<QLineEdit>(dialog, "ip1006")->setText("0.1.2.3");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, std::string(online::kLanNeedServerAddress) + "0.1.2.3");

    // A server needs no address, and keeps the stored one.
    Child<QCheckBox>(dialog, "check1207")->setChecked(true);
    Child<QCheckBox>(dialog, "check1208")->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(SettingFile().ReadSettingInt("LanSet", "bServer", 0), 1);
    EXPECT_EQ(SettingFile().ReadSettingInt("LanSet", "bRed", 1), 0);
    EXPECT_EQ(SettingFile().ReadSettingString("LanSet", "ServerIP", ""), "192.168.1.5");
}

// The user clicks into the field, selects what it holds and types an address.
TEST_F(LanWindowsTest, TheServerAddressIsTakenAsTypedAndShownAsWrittenNextTime) {
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
    };
    const Case cases[] = {
        {"192.168.1.5", "192.168.1.5"},
        {"127.0.0.1", "127.0.0.1"},
        {"192.168.0.12", "192.168.0.12"},
        {"10.0.0.200", "10.0.0.200"},
        {" 172.16.5.4 ", "172.16.5.4"},
        {"255.255.255.255", "255.255.255.255"},
        {"192.168.300.1", nullptr},
        {"0.1.2.3", nullptr},
        {"192.168.1", nullptr},
        {"1.2.3.4.5", nullptr},
        {"host.lan", nullptr},
        {"192..1.5", nullptr},
        {"1.2.3.0004", nullptr},
        {"", nullptr},
    };
    const std::string before = "10.1.2.3";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SettingFile().WriteSettingString("LanSet", "ServerIP", before);
        SettingFile().WriteSettingInt("LanSet", "bServer", 0);
        const std::size_t askedBefore = prompter.Asked().size();
        CLanSetDlg dialog({});
        dialog.show();
        auto* field = Child<QLineEdit>(dialog, "ip1006");
        EXPECT_EQ(field->text(), QString::fromStdString(before));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed));
        dialog.accept();
        if (c.stored) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(prompter.Asked().size(), askedBefore);
            EXPECT_EQ(SettingFile().ReadSettingString("LanSet", "ServerIP", ""), c.stored);
            CLanSetDlg again({});
            EXPECT_EQ(Child<QLineEdit>(again, "ip1006")->text(), QString::fromLatin1(c.stored));
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            ASSERT_EQ(prompter.Asked().size(), askedBefore + 1);
            EXPECT_EQ(prompter.Asked().back().text,
                      online::ServerAddressRefusal(QString::fromLatin1(c.typed).trimmed().toStdString()));
            EXPECT_EQ(SettingFile().ReadSettingString("LanSet", "ServerIP", ""), before);
        }
    }
    // On the first run the field is empty, not a row of zeros.
    SettingFile().WriteSettingString("LanSet", "ServerIP", "");
    CLanSetDlg first({});
    EXPECT_EQ(Child<QLineEdit>(first, "ip1006")->text(), QString());
}

TEST_F(LanWindowsTest, TheDownloadDialogRunsTheWorkerAndShowsItsProgress) {
    SettingFile().WriteSettingInt("YTDownload", "nPlace", 2);
    SettingFile().WriteSettingInt("YTDownload", "bDownSlow", 0);
    SettingFile().WriteSettingInt("YTDownload", "EndNum", 20);
    online::downloadTimings().prepareMs = 1;
    CYTDownloadDlg dialog;
    EXPECT_TRUE(Child<QRadioButton>(dialog, "radio1358")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "radio1268")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "radio1270")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "radio1360")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(dialog, "edit1203")->value(), 1);
    EXPECT_EQ(Child<QSpinBox>(dialog, "edit1204")->value(), 20);
    SaveShot(dialog, "download_dialog");

    // No session: the worker stops at its first request and says so in the title.
    Child<QRadioButton>(dialog, "radio1415")->setChecked(true);
    dialog.OnStartDownload();
    EXPECT_EQ(Child<QProgressBar>(dialog, "progress1219")->maximum(), 20);
    const QString expected = GbkToQString(online::kDownloadNoConnection);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dialog.windowTitle() != expected && std::chrono::steady_clock::now() < end) {
        platform::PumpMessagesWait(1);
        platform::QtTestApp().processEvents();
    }
    EXPECT_EQ(dialog.windowTitle(), expected);
    EXPECT_EQ(SettingFile().ReadSettingInt("YTDownload", "nPlace", 0), 3);
    EXPECT_TRUE(fs::is_directory(m_folder.path() / "BGYMXQGAME"));
    dialog.reject();
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(online::g_ytSession.m_bLibraryOff, 1);
    online::downloadTimings() = online::DownloadTimings{};
}

}  // namespace
