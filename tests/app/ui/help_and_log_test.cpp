// 帮助主题 opens the program's own help page in the desktop's browser, and 通讯日志 opens the
// engine log or, with none written, tells the user where logging is turned on; a desktop that
// cannot open them is said in a box naming the file (the whole program, offscreen windows, the
// real xdg-open with a scripted browser).
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "common/scripted_browser.h"
#include "platform/command_ids.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/gbk_qstring.h"
#include "shell_fixture.h"

using namespace platform::command_ids;

namespace {

using shell_test::PumpUntil;

// 保存日志, the check box that turns the log on.
const QString kTurnOnHint = QString::fromUtf8("保存日志");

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
};

TEST_F(HelpAndLogTest, HelpTopicsOpensTheProgramsOwnPageWhichCoversTheMainTasks) {
    const ScriptedBrowser browser(0);
    StartQuietly();
    app->Frame()->OnCommand(ID_HELP_TOPICS);
    ASSERT_TRUE(PumpUntil([&] { return !browser.Opened().empty(); }));
    ASSERT_EQ(browser.Opened().size(), 1u);
    const std::string page = browser.Opened().front();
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

// A menu text as the help page writes it: no accelerator, no "...", no shortcut named in it.
QString PlainMenuText(QString text) {
    text.remove(QRegularExpression("\\(&.\\)")).remove('&').remove("...");
    text.remove(QRegularExpression(" Ctrl\\+\\w$"));
    return text.trimmed();
}

// The paths under the same top menu, for a failure's message.
std::string SameMenu(const std::set<QString>& paths, const QString& written) {
    std::string same = "\nthe menu has:";
    for (const QString& path : paths)
        if (path.section(" > ", 0, 0) == written.section(" > ", 0, 0)) same += "\n  " + path.toStdString();
    return same;
}

// Every menu path of the menu bar, " > " between the levels.
void CollectMenuPaths(const QMenu& menu, const QString& above, std::set<QString>& paths) {
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        const QString path = above + " > " + PlainMenuText(action->text());
        paths.insert(path);
        if (action->menu()) CollectMenuPaths(*action->menu(), path, paths);
    }
}

// The page tells what the program does: each menu path it names is in the menu bar, and it tells
// what a newcomer would otherwise miss (the arrows' switch, engine-only LAN play, the game-database
// pane's second tick).
TEST_F(HelpAndLogTest, TheHelpPageNamesTheProgramsOwnMenus) {
    StartQuietly();
    std::set<QString> paths, leaves;
    for (const QAction* top : app->Frame()->menuBar()->actions())
        if (top->menu()) CollectMenuPaths(*top->menu(), PlainMenuText(top->text()), paths);
    for (const QString& path : paths) leaves.insert(path.section(" > ", -1));
    QFile file(QString::fromStdString(folder.file("res/help/index.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const QRegularExpression menuSpan("<span class=\"menu\">([^<]*)</span>");
    int named = 0;
    for (auto match = menuSpan.globalMatch(html); match.hasNext();) {
        const QString written = PlainMenuText(match.next().captured(1).replace("&gt;", ">"));
        if (written == QString::fromUtf8("菜单 > 命令")) continue;  // the page's own example
        ++named;
        if (written.contains(" > "))
            EXPECT_TRUE(paths.contains(written)) << written.toStdString() << SameMenu(paths, written);
        else
            EXPECT_TRUE(leaves.contains(written)) << written.toStdString();
    }
    EXPECT_GT(named, 30);
    for (const char* told :
         {"界面 &gt; 棋盘 &gt; 棋步提示", "引擎对引擎", "自动同步当前局面", "加载对局库", "打开联赛文件"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(told))) << told;
}

TEST_F(HelpAndLogTest, AMissingHelpPageIsSaid) {
    const ScriptedBrowser browser(0);
    // The program folder's res/ is a link to the build's; this start has a res/ without help.
    StartQuietly();
    std::filesystem::remove(folder.file("res"));
    std::filesystem::create_directory(folder.file("res"));
    app->Frame()->OnCommand(ID_HELP_TOPICS);
    ASSERT_EQ(AskedTexts().size(), 1u);
    EXPECT_TRUE(AskedTexts().front().contains("res/help/index.html"));
    EXPECT_TRUE(browser.Opened().empty());
}

// A desktop with no program for the page (here the only browser fails, as with none installed)
// is said in a box that names the file; the log the same.
TEST_F(HelpAndLogTest, ADesktopThatCannotOpenThePageSaysSoNamingIt) {
    const ScriptedBrowser browser(1);
    StartQuietly();
    app->Frame()->OnCommand(ID_HELP_TOPICS);
    ASSERT_TRUE(PumpUntil([&] { return !AskedTexts().empty(); })) << "the opener's failure is told";
    const std::string page = folder.file("res/help/index.html");
    ASSERT_EQ(AskedTexts().size(), 1u);
    EXPECT_EQ(AskedTexts().front(), platform::GbkToQString(platform::DesktopCannotOpenText(page)));
    ASSERT_FALSE(browser.Opened().empty()) << "the browser was tried";
    for (const std::string& opened : browser.Opened()) EXPECT_EQ(opened, page);
    EXPECT_EQ(prompter.Asked().back().icon, platform::Icon::Error);

    const std::string log = folder.file("EngineLog.htm");
    std::ofstream(log) << "<html>log</html>";
    app->Frame()->OnCommand(ID_ENGINE_LOG);
    ASSERT_TRUE(PumpUntil([&] { return AskedTexts().size() == 2; }));
    EXPECT_TRUE(AskedTexts().back().contains(QString::fromStdString(log))) << AskedTexts().back().toStdString();
}

TEST_F(HelpAndLogTest, TheCommunicationLogWithNothingWrittenSaysWhereToTurnItOn) {
    const ScriptedBrowser browser(0);
    StartQuietly();
    app->Frame()->OnCommand(ID_ENGINE_LOG);
    EXPECT_TRUE(browser.Opened().empty());
    ASSERT_EQ(AskedTexts().size(), 1u);
    EXPECT_TRUE(AskedTexts().front().contains(kTurnOnHint)) << AskedTexts().front().toStdString();

    // An empty file is no log either; a written one opens.
    const std::string log = folder.file("EngineLog.htm");
    std::ofstream{log};
    app->Frame()->OnCommand(ID_ENGINE_LOG);
    EXPECT_EQ(AskedTexts().size(), 2u);
    std::ofstream(log) << "<html>log</html>";
    app->Frame()->OnCommand(ID_ENGINE_LOG);
    ASSERT_TRUE(PumpUntil([&] { return !browser.Opened().empty(); }));
    EXPECT_EQ(browser.Opened(), std::vector<std::string>{log});
    EXPECT_EQ(AskedTexts().size(), 2u);
}

}  // namespace
