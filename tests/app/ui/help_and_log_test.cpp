// 帮助主题 opens the program's own help page in the desktop's browser, and 通讯日志 opens the
// engine log or, with none written, tells the user where logging is turned on (the whole
// program, offscreen windows; a test slot stands in for the desktop's opener).
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "platform/qt/gbk_qstring.h"
#include "shell_fixture.h"

namespace {

// Takes the URLs the program hands to the desktop's opener instead of starting one.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
    std::vector<std::string> opened;
public slots:
    void Open(const QUrl& url) { opened.push_back(url.toLocalFile().toStdString()); }
};

// 保存日志, the check box that turns the log on.
const QString kTurnOnHint = QString::fromUtf8("\xE4\xBF\x9D\xE5\xAD\x98\xE6\x97\xA5\xE5\xBF\x97");

class HelpAndLogTest : public ShellFixture {
protected:
    // Starts the program; what start-up asked (the first-run notice) is not counted.
    void StartQuietly() {
        Start();
        m_askedAtStart = prompter.Asked().size();
    }
    std::vector<QString> AskedTexts() {
        std::vector<QString> texts;
        const std::vector<platform::Question> asked = prompter.Asked();
        for (std::size_t i = m_askedAtStart; i < asked.size(); ++i)
            texts.push_back(platform::GbkToQString(asked[i].text));
        return texts;
    }
    std::size_t m_askedAtStart = 0;
    UrlCatcher opener;
};

TEST_F(HelpAndLogTest, HelpTopicsOpensTheProgramsOwnPageWhichCoversTheMainTasks) {
    StartQuietly();
    app->Frame()->OnCommand(33043);
    ASSERT_EQ(opener.opened.size(), 1u);
    const std::string page = opener.opened.front();
    EXPECT_EQ(page, folder.file("res/help/index.html"));
    EXPECT_TRUE(AskedTexts().empty());
    QFile file(QString::fromStdString(page));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Loading an engine and its side, playing, analysing, stepping, a league, books, the link, LAN.
    for (const char* topic : {"加载引擎", "引擎执红", "下棋", "分析模式", "后退一步", "多引擎联赛", "制作开局/对局库",
                              "通用图形连线", "双机互联对弈"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(topic))) << topic;
}

TEST_F(HelpAndLogTest, AMissingHelpPageIsSaid) {
    // The program folder's res/ is a link to the build's; this start has a res/ without help.
    StartQuietly();
    std::filesystem::remove(folder.file("res"));
    std::filesystem::create_directory(folder.file("res"));
    app->Frame()->OnCommand(33043);
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_EQ(AskedTexts().size(), 1u);
    EXPECT_TRUE(AskedTexts().front().contains("res/help/index.html"));
}

TEST_F(HelpAndLogTest, TheCommunicationLogWithNothingWrittenSaysWhereToTurnItOn) {
    StartQuietly();
    app->Frame()->OnCommand(32823);
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_EQ(AskedTexts().size(), 1u);
    EXPECT_TRUE(AskedTexts().front().contains(kTurnOnHint)) << AskedTexts().front().toStdString();

    // An empty file is no log either; a written one opens.
    const std::string log = folder.file("EngineLog.htm");
    std::ofstream{log};
    app->Frame()->OnCommand(32823);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(AskedTexts().size(), 2u);
    std::ofstream(log) << "<html>log</html>";
    app->Frame()->OnCommand(32823);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened.front(), log);
    EXPECT_EQ(AskedTexts().size(), 2u);
}

}  // namespace

#include "help_and_log_test.moc"
