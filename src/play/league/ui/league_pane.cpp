#include "play/league/ui/league_pane.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QProcess>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "base/shared_words.h"
#include "platform/file_names.h"
#include "platform/qt/gbk_qstring.h"
#include "play/league/league_files.h"

using platform::GbkToQString;

namespace {

const char* ScheduleTitle(league::ScheduleMode mode) {
    switch (mode) {
        case league::ScheduleMode::PointsPairing:
            return "积分编排对阵表";
        case league::ScheduleMode::OneVsMany:
            return "1对多对阵表";
        default:
            return "循环赛对阵表";
    }
}

QTreeWidgetItem* Item(QTreeWidgetItem* parent, const QString& text) {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    return item;
}

}  // namespace

void OpenReportOnDesktop(const std::string& gbkPath) {
    if (const auto path = platform::ToOsPath(gbkPath))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path->string())));
}

void ShutDownComputer() { QProcess::startDetached("shutdown", {"-h", "+1"}); }

CChessMatchBar::CChessMatchBar(league::LeagueRunner& runner, std::function<void(const std::string&)> openDocument,
                               QWidget* parent)
    : QWidget(parent), m_runner(runner), m_openDocument(std::move(openDocument)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(&m_tree);
    m_tree.setHeaderHidden(true);
    // The standings rows are padded into columns.
    m_tree.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_tree.setRootIsDecorated(true);
    connect(&m_tree, &QTreeWidget::itemSelectionChanged, this, &CChessMatchBar::OnSelectionChanged);
    Refresh();
}

void CChessMatchBar::Refresh() {
    const league::LeagueSnapshot s = m_runner.Snapshot();
    m_tree.clear();
    if (s.players.empty()) return;
    const league::LeagueInfo& info = s.info;
    auto* root = new QTreeWidgetItem(&m_tree);
    root->setText(0, GbkToQString(info.event));
    auto number = [](const char* label, int value, const char* unit = "") {
        return QString::fromUtf8(label) + QString::asprintf("%8d", value) + QString::fromUtf8(unit);
    };
    Item(root, QString::fromUtf8("比赛地点：") + GbkToQString(info.site));
    Item(root, QString::fromUtf8("举办人员：") + GbkToQString(info.organiser));
    Item(root, number("线程数目：", info.threads));
    Item(root, number("引擎数目：", info.players));
    Item(root, number("循环次数：", info.cycles));
    Item(root, number("联赛模式：", static_cast<int>(info.mode)));
    if (info.timeControl.period) {
        Item(root, number("步    数：", info.timeControl.periodMoves, " 步"));
        Item(root, number("时    间：", info.timeControl.periodMinutes, " 分钟"));
    } else {
        Item(root, number("局    时：", info.timeControl.baseMinutes, " 分钟"));
        Item(root, number("读    秒：", info.timeControl.byoSeconds, " 秒"));
        Item(root, number("加    时：", info.timeControl.incrementSeconds, " 秒"));
    }
    Item(root, info.openingNumber > 0
                   ? QString::fromUtf8("初始局面：") + QString::asprintf("<%05d> ", info.openingNumber) +
                         GbkToQString(info.openingFen)
                   : QString::fromUtf8("初始局面：") + QString::fromLatin1(league::kStartFen));
    root->setExpanded(true);

    auto* schedule = new QTreeWidgetItem(&m_tree);
    schedule->setText(0, QString::fromUtf8(ScheduleTitle(info.mode)));
    QTreeWidgetItem* cycle = nullptr;
    int cycleNumber = 0;
    for (const std::string& line : s.slotLines) {
        int c = 0;
        if (std::sscanf(line.c_str(), "%d-", &c) == 1 && c != cycleNumber) {
            cycleNumber = c;
            cycle = Item(schedule, QString::fromUtf8("第%1次循环").arg(c));
            cycle->setExpanded(true);
        }
        if (cycle) Item(cycle, GbkToQString(line));
    }
    schedule->setExpanded(true);

    auto* standings = new QTreeWidgetItem(&m_tree);
    standings->setText(0, QString::fromUtf8("引擎成绩列表"));
    for (const QString& row : GbkToQString(s.standings).split('\n', Qt::SkipEmptyParts))
        if (!row.startsWith('-') && !row.startsWith('=')) Item(standings, row);
    standings->setExpanded(true);
}

void CChessMatchBar::OnSelectionChanged() {
    if (m_runner.Running() || g_bEngineThinking) return;
    const auto selected = m_tree.selectedItems();
    if (selected.isEmpty() || selected[0]->childCount() > 0) return;
    const std::string text = platform::QStringToGbk(selected[0]->text(0));
    if (text.find(" ( ") == std::string::npos || text.find(" ) ") == std::string::npos) return;
    int cycle = 0, round = 0, slot = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d", &cycle, &round, &slot) != 3) return;
    const std::string path = m_runner.PairingRecordPath(cycle, round, slot);
    if (!path.empty() && league::FileExists(path) && m_openDocument) m_openDocument(path);
}
