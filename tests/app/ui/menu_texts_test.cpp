// Every menu item and every toolbar control of the running frame, read back from the built
// widgets and compared with the program's published texts: a text, a key, a command or an order
// that drifts fails here.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ui/main_frame.h"
#include "shell_fixture.h"
#include "view/ui/chess_view.h"
#include "view/view_context_menus.h"

namespace {

// depth 0 is the menu bar; a popup has id 0 and a text, a separator neither.
struct Line {
    int depth;
    const char* text;  // UTF-8
    unsigned id;
};

const Line kMainMenu[] = {
    {0, "文件(&F)", 0},
    {1, "新建(&N)", 57600},
    {1, "打开(&O)...", 57601},
    {1, "保存(&S)", 57603},
    {1, "另存为(&A)...", 57604},
    {1, "", 0},
    {1, "棋谱信息编辑", 32965},
    {1, "添加到开局库(&F)", 33095},
    {1, "制作开局/对局库(&M)...", 32943},
    {1, "开局库管理(&O)", 33074},
    {1, "", 0},
    {1, "棋谱分离(&C)...", 32987},
    {1, "棋谱批量转换(&E)...", 32956},
    {1, "棋谱格式关联(&R)...", 32954},
    {1, "", 0},
    {1, "自动保存棋谱", 33071},
    {1, "自动恢复终局", 33088},
    {1, "打开棋谱回初始局面", 33141},
    {1, "", 0},
    {1, "退出(&X)", 57665},
    {0, "编辑(&E)", 0},
    {1, "复制FEN格式(&C)", 57634},
    {1, "粘贴FEN或东萍局面(&P)", 57637},
    {1, "拷贝着法(&C)", 32851},
    {1, "粘贴着法(&P)", 32852},
    {1, "复制东萍格式(&A)", 32788},
    {1, "复制MOVES格式(&Z)", 33139},
    {1, "复制局面图到剪贴板(&J)", 33125},
    {1, "复制局面图到文件(&M)", 32789},
    {1, "生成动态棋谱(&O)", 33127},
    {1, "", 0},
    {1, "编辑棋局(&E)", 32810},
    {1, "放弃编辑(&G)", 32811},
    {1, "清空棋盘(&D)", 32813},
    {1, "初始局面(&N)", 32895},
    {1, "红先手(&R)", 32814},
    {1, "黑先手(&B)", 32815},
    {1, "红黑互换(&S)", 33111},
    {1, "", 0},
    {1, "上下翻转 (&V)", 32816},
    {1, "左右翻转 (&H)", 32817},
    {1, "旋转180°(&T)", 32818},
    {0, "棋局(&G)", 0},
    {1, "开局 Ctrl+S(&S)", 32772},
    {1, "撤消 Ctrl+U(&U)", 32773},
    {1, "前进 Ctrl+R(&R)", 32774},
    {1, "结局 Ctrl+E(&E)", 32775},
    {1, "自动播放(&A)", 32822},
    {1, "", 0},
    {1, "悔棋(&D)", 32853},
    {1, "投子认负(&F)", 32854},
    {0, "引擎(&N)", 0},
    {1, "加载引擎(&L)...", 32794},
    {1, "卸载引擎(&U)", 32796},
    {1, "引擎设置(&S)...", 32797},
    {1, "引擎管理器(&E)...", 32891},
    {1, "", 0},
    {1, "引擎执红(&R)", 32799},
    {1, "引擎执黑(&B)", 32798},
    {1, "后台思考(&T)", 32808},
    {1, "分析模式(&A)", 32807},
    {1, "立即出招(&I)", 32809},
    {1, "强制变招", 33069},
    {1, "局面评估(&E)", 32902},
    {1, "局势曲线(&C)", 32903},
    {1, "分析棋子(&P)", 32931},
    {1, "", 0},
    {1, "库招模式(&K)", 33106},
    {1, "库招出步", 33107},
    {1, "干预后台(&D)", 33123},
    {1, "自动调整优先级", 33102},
    {1, "云库着法(&N)", 33082},
    {1, "云库访问", 33114},
    {1, "获取云库曲线(&C)", 33121},
    {1, "", 0},
    {1, "通讯日志", 32823},
    {0, "连线(&L)", 0},
    {1, "通用图形连线", 33031},
    {1, "断开图形连线", 33032},
    {1, "轮到红走", 33075},
    {1, "轮到黑走", 33076},
    {1, "人机模式", 33037},
    {1, "实时发送棋步/棋盘同步", 33033},
    {1, "实时调整", 33065},
    {1, "屏蔽求和/悔棋", 33040},
    {1, "", 0},
    {1, "登陆弈天", 32958},
    {1, "自动打擂设置", 32972},
    {1, "弈天棋谱下载", 32977},
    {1, "", 0},
    {1, "双机互联对弈", 32982},
    {0, "联赛(&M)", 0},
    {1, "多引擎联赛(&M)...", 32890},
    {1, "打开联赛文件(&O)...", 32894},
    {1, "暂停联赛(&P)", 32900},
    {1, "强制议和", 33038},
    {0, "界面(&V)", 0},
    {1, "工具栏(&T)", 0},
    {2, "标准工具栏", 59392},
    {2, "编辑棋盘工具栏", 32830},
    {2, "引擎工具栏", 32831},
    {2, "双机互联工具栏", 33042},
    {2, "", 0},
    {2, "自定义(&C)...", 32832},
    {1, "状态栏(&S)", 59393},
    {1, "窗口(&W)", 0},
    {2, "局势", 32803},
    {2, "开局库", 32800},
    {2, "辅库窗口", 33118},
    {2, "棋谱", 32801},
    {2, "云库窗口", 33083},
    {2, "对局库", 33004},
    {2, "联赛", 32804},
    {2, "弈天信息", 32962},
    {2, "弈天对阵表", 32998},
    {2, "引擎信息", 32979},
    {2, "联网对弈信息", 32990},
    {2, "思考细节", 32802},
    {1, "界面布置", 0},
    {2, "默认", 33050},
    {2, "图形连线", 33051},
    {2, "协议连线", 33052},
    {2, "引擎联赛", 33053},
    {2, "双机互联", 33068},
    {1, "界面风格", 0},
    {2, "&Blue Style", 32841},
    {2, "B&lack Style", 32842},
    {2, "&Silver Style", 32843},
    {2, "&Win7 Style", 32844},
    {1, "棋子", 0},
    {2, "中 棋 子", 32884},
    {2, "大 棋 子", 32885},
    {2, "小 棋 子", 32886},
    {2, "棋子类型定制", 33059},
    {1, "棋盘", 0},
    {2, "切换窗口背景(&W)", 32906},
    {2, "切换棋盘背景(&B)", 32907},
    {2, "透明度(&T)...", 32905},
    {2, "平铺(&A)", 32855},
    {2, "拉伸(&S)", 32856},
    {2, "棋步提示", 33064},
    {2, "底部时钟", 33067},
    {2, "棋盘位置固定(&F)", 33089},
    {2, "绘制棋盘网格(&G)", 33094},
    {2, "绘制棋盘数字(&D)", 33120},
    {1, "", 0},
    {1, "置于前台", 32953},
    {1, "提示音", 33034},
    {1, "着法语音", 33133},
    {1, "暂停弈天信息显示", 32976},
    {1, "暂停引擎信息显示", 32981},
    {1, "暂停双机互联对弈信息显示", 32992},
    {1, "热键设置(&H)...", 33078},
    {0, "帮助(&H)", 0},
    {1, "帮助主题(&H)", 33043},
    {1, "检查更新(&U)...", 33092},
    {1, "关于Qorvel(&A)...", 57664},
};

struct PopupItem {
    const char* text;  // UTF-8
    unsigned id;
};

struct ContextMenu {
    int menu;
    std::vector<PopupItem> items;
};

const ContextMenu kContextMenus[] = {
    {kBoardMenu,
     {{"编辑棋局(&E)", 32810},
      {"复制局面(&C) Ctrl+C", 57634},
      {"粘贴局面(&P) Ctrl+V", 57637},
      {"拷贝着法(&C)", 32851},
      {"粘贴着法(&P)", 32852},
      {"小棋盘(24×24)", 32886},
      {"中棋盘(42×42)", 32884},
      {"大棋盘(64×64)", 32885},
      {"引擎设置(&S)...", 32797},
      {"着法语音", 33133},
      {"棋步提示", 33064},
      {"立即出招(&I)", 32809},
      {"分析模式(&A)", 32807},
      {"悔棋(&D)", 32853},
      {"后台思考(&T)", 32808},
      {"分析棋子(&P)", 32931}}},
    {kOutsideBoardMenu,
     {{"切换窗口背景(&W)", 32906},
      {"平铺(&A)", 32855},
      {"拉伸(&S)", 32856},
      {"切换棋盘背景(&B)", 32907},
      {"透明度(&T)...", 32905},
      {"小棋盘(24×24)", 32886},
      {"中棋盘(42×42)", 32884},
      {"大棋盘(64×64)", 32885}}},
    {kEditBoardMenu,
     {{"编辑棋局(&E)", 32810},
      {"放弃编辑(&G)", 32811},
      {"清空棋盘(&D)", 32813},
      {"初始局面(&N)", 32895},
      {"红黑互换(&S)", 33111},
      {"黑先手(&B)", 32815},
      {"红先手(&R)", 32814},
      {"左右翻转 (&H)", 32817},
      {"上下翻转 (&V)", 32816},
      {"旋转180°(&T)", 32818},
      {"复制局面(&C) Ctrl+C", 57634},
      {"粘贴局面(&P) Ctrl+V", 57637}}},
};

// One toolbar control as a line: "id tooltip", a combo box adds " [item|item|...]", a separator
// is "-". Combo boxes that the frame fills from the user's data show no items here; the engine and
// link-scheme boxes turn their tooltips off when they are filled.
struct ToolBarLines {
    const char* name;
    std::vector<std::string> lines;  // UTF-8
};

const std::string kYtCommands = " [加入|离开|同意对局|求和|仲裁|换边|申请加时|红卫冕分|黑卫冕分|投降|退出弈天]";
const std::string kYtPlaces =
    " [去休闲厅|去聚义堂|去岳阳楼|去大理国|去星海湖|去白驼山|去桃花岛|去大京都|去IXPA|去黑龙潭|去碧桂园|去华山]";

const ToolBarLines kToolBars[] = {
    {"ToolBar",
     {"57600 新建", "57601 打开", "57603 保存", "-", "32772 回到开局", "32773 后退一步", "32774 前进一步",
      "32775 回到结局", "-", "32810 编辑局面", "32818 棋盘旋转180°", "-", "57664 关于"}},
    {"EditBoardBar",
     {"32810 编辑局面", "32811 放弃编辑", "32813 清空棋盘", "32895 初始局面", "-", "32814 红先手", "32815 黑先手",
      "33111 红黑互换"}},
    {"Connect",
     {"57600 新建", "32772 回到开局", "32773 后退一步", "32774 前进一步", "32775 回到结局", "-", "32958 登陆弈天",
      "32994 YT PLACE" + kYtPlaces, "32957 YT CMD" + kYtCommands, "32961 YT CMD INPUT [j]", "-", "32972 自动打擂设置",
      "32977 弈天棋谱下载"}},
    {"PicConnect",
     {"57600 新建", "32772 回到开局", "32773 后退一步", "32774 前进一步", "32775 回到结局", "-", "33035 ",
      "33036 CONNECT CMD [轮到红走|轮到黑走|观战(红走)|观战(黑走)]", "33031 通用图形连线", "33032 断开图形连线",
      "33037 人机模式", "33033 实时发送棋步/棋盘同步", "33065 实时调整", "33040 屏蔽求和/悔棋", "33075 轮到红走",
      "33076 轮到黑走"}},
    {"LanConnect", {"32982 双机互联对弈", "32988 LAN CMD [同意对局|认输|议和|退出]"}},
    {"EngineBar",
     {"32797 引擎设置", "32798 引擎执黑", "32799 引擎执红", "32808 后台思考", "32807 分析模式", "32809 立即出招", "-",
      "33072 ENGINE THREADS", "33044 ", "33069 强制变招", "32891 引擎管理器", "-", "32818 棋盘旋转180°",
      "32906 更换背景", "32907 更换棋盘", "-", "32967 ENGINE CMD [stop]"}},
    {"LeagueBar",
     {"57600 新建", "32818 棋盘旋转180°", "32906 更换背景", "32907 更换棋盘", "-", "32798 引擎执黑", "32799 引擎执红",
      "32808 后台思考", "32807 分析模式", "32809 立即出招", "33069 强制变招", "-", "32891 引擎管理器",
      "32890 多引擎联赛", "32894 恢复联赛", "32900 暂停联赛", "33038 强制议和", "32823 引擎通讯日志"}},
};

// The combo boxes the frame fills: the engines, thread counts and link schemes.
bool FilledByTheFrame(unsigned id) { return id == 33044 || id == 33072 || id == 33035; }

std::string LineOf(const QAction* action) {
    return QStringLiteral("%1 %2").arg(action->data().toUInt()).arg(action->text()).toStdString();
}

std::string Expected(const Line& line) { return std::to_string(line.id) + " " + line.text; }

// Each popup is read as it opens: its items' states and changing texts brought up to date, the
// piece-set placeholder given way to the user's sets (none here).
void ReadMenu(QMenu* menu, int depth, std::vector<std::string>& out) {
    QMetaObject::invokeMethod(menu, "aboutToShow");
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            out.push_back(std::to_string(depth) + " ");
        } else if (action->menu()) {
            out.push_back(std::to_string(depth) + " 0 " + action->text().toStdString());
            ReadMenu(action->menu(), depth + 1, out);
        } else {
            out.push_back(std::to_string(depth) + " " + LineOf(action));
        }
    }
}

std::string ToolBarLine(QToolBar* bar, QAction* action) {
    if (action->isSeparator()) return "-";
    const unsigned id = action->data().toUInt();
    auto* combo = qobject_cast<QComboBox*>(bar->widgetForAction(action));
    if (!combo) return std::to_string(id) + " " + action->toolTip().toStdString();
    std::string line = std::to_string(id) + " " + combo->toolTip().toStdString();
    if (FilledByTheFrame(id) || combo->count() == 0) return line;
    line += " [";
    for (int i = 0; i < combo->count(); ++i) line += (i ? "|" : "") + combo->itemText(i).toStdString();
    return line + "]";
}

// Line by line, so that a drift names the line it happened on.
void ExpectSameLines(const std::vector<std::string>& shown, const std::vector<std::string>& expected) {
    for (std::size_t i = 0; i < std::min(shown.size(), expected.size()); ++i)
        EXPECT_EQ(shown[i], expected[i]) << "line " << i;
    EXPECT_EQ(shown.size(), expected.size());
}

class MenuTextsTest : public ShellFixture {};

TEST_F(MenuTextsTest, TheMainMenuShowsEveryItemWithItsTextKeyAndCommandInOrder) {
    Start();
    std::vector<std::string> shown;
    for (const QAction* top : app->Frame()->menuBar()->actions()) {
        ASSERT_NE(top->menu(), nullptr);
        shown.push_back("0 0 " + top->text().toStdString());
        ReadMenu(top->menu(), 1, shown);
    }
    std::vector<std::string> expected;
    for (const Line& line : kMainMenu) {
        if (!*line.text)
            expected.push_back(std::to_string(line.depth) + " ");
        else if (line.id == 0)
            expected.push_back(std::to_string(line.depth) + " 0 " + line.text);
        else
            expected.push_back(std::to_string(line.depth) + " " + Expected(line));
    }
    ExpectSameLines(shown, expected);
}

TEST_F(MenuTextsTest, TheBoardsContextMenusShowTheirOwnTextsForTheSameCommands) {
    Start();
    CMainFrame* frame = app->Frame();
    for (const ContextMenu& expected : kContextMenus) {
        SCOPED_TRACE(expected.menu);
        QMetaObject::invokeMethod(frame->MenuOf(32810), "aboutToShow");
        QMenu menu;
        frame->FillPopup(menu, ContextMenuCommands(expected.menu),
                         [&](unsigned id) { return ContextMenuText(expected.menu, id); });
        std::vector<std::string> shown;
        for (const QAction* action : menu.actions()) shown.push_back(LineOf(action));
        std::vector<std::string> wanted;
        for (const PopupItem& item : expected.items) wanted.push_back(std::to_string(item.id) + " " + item.text);
        ExpectSameLines(shown, wanted);
    }
    // An item with its own text runs the same command: the small board of the outside menu.
    QMenu outside;
    frame->FillPopup(outside, ContextMenuCommands(kOutsideBoardMenu),
                     [](unsigned id) { return ContextMenuText(kOutsideBoardMenu, id); });
    QAction* small = outside.actions().value(5);
    ASSERT_NE(small, nullptr);
    frame->Action(32884)->trigger();
    small->trigger();
    EXPECT_EQ(frame->View()->PieceSetId(), 32886);
}

TEST_F(MenuTextsTest, EveryToolBarShowsItsTooltipsAndComboItemsInOrder) {
    Start();
    CMainFrame* frame = app->Frame();
    for (const ToolBarLines& expected : kToolBars) {
        SCOPED_TRACE(expected.name);
        QToolBar* bar = frame->ToolBarNamed(expected.name);
        ASSERT_NE(bar, nullptr);
        std::vector<std::string> shown;
        for (QAction* action : bar->actions()) shown.push_back(ToolBarLine(bar, action));
        ExpectSameLines(shown, expected.lines);
    }
}

}  // namespace
