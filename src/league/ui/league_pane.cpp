#include "league/ui/league_pane.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "base/program_folder.h"
#include "base/shared_words.h"
#include "league/league_files.h"
#include "platform/file_names.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/detached_command.h"
#include "platform/qt/gbk_qstring.h"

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

// The tree's pictures, in the strip's order.
enum TreeImage { kBranch, kCycle, kSetting, kOpenSlot, kBookedSlot, kStandingsTitle, kStandingsRow, kImageCount };

constexpr int kImageSize = 16;

// The strip res/league_tree.png: kImageCount pictures of 16 x 16 side by side.
std::vector<QIcon> LoadTreeIcons() {
    const QImage strip(GbkToQString(ProgramFolder()) + QStringLiteral("res/league_tree.png"));
    std::vector<QIcon> icons(kImageCount);
    if (strip.width() < kImageCount * kImageSize || strip.height() < kImageSize) return icons;
    for (int i = 0; i < kImageCount; ++i)
        icons[i] = QIcon(QPixmap::fromImage(strip.copy(i * kImageSize, 0, kImageSize, kImageSize)));
    return icons;
}

}  // namespace

void OpenReportOnDesktop(const std::string& gbkPath) { platform::OpenOnDesktop(gbkPath); }

void ShutDownComputer() { platform::StartDetached({"shutdown", "-h", "+1"}); }

CChessMatchBar::CChessMatchBar(league::LeagueRunner& runner, std::function<void(const std::string&)> openDocument,
                               QWidget* parent)
    : QWidget(parent), m_runner(runner), m_openDocument(std::move(openDocument)), m_icons(LoadTreeIcons()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(&m_tree);
    m_tree.setHeaderHidden(true);
    // The standings rows are padded into columns.
    m_tree.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_tree.setRootIsDecorated(true);
    // A row is never cut short: the column is as wide as the longest row (the standings' title
    // and rows), and a narrow pane scrolls across instead.
    m_tree.header()->setStretchLastSection(false);
    m_tree.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(&m_tree, &QTreeWidget::itemSelectionChanged, this, &CChessMatchBar::OnSelectionChanged);
    Refresh();
}

QTreeWidgetItem* CChessMatchBar::Item(QTreeWidgetItem* parent, const QString& text, int image) const {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setIcon(0, m_icons[image]);
    return item;
}

QTreeWidgetItem* CChessMatchBar::Branch(const QString& text) {
    auto* item = new QTreeWidgetItem(&m_tree);
    item->setText(0, text);
    item->setIcon(0, m_icons[kBranch]);
    return item;
}

void CChessMatchBar::Refresh() {
    const league::LeagueSnapshot s = m_runner.Snapshot();
    m_tree.clear();
    if (s.players.empty()) return;
    const league::LeagueInfo& info = s.info;
    auto* root = Branch(GbkToQString(info.event));
    auto setting = [this, root](const QString& text) { Item(root, text, kSetting); };
    auto number = [](const char* label, int value, const char* unit = "") {
        return QString::fromUtf8(label) + QString::asprintf("%8d", value) + QString::fromUtf8(unit);
    };
    setting(QString::fromUtf8("比赛规则：") + GbkToQString(info.ruleSetName));
    setting(QString::fromUtf8("自然限着：%1 回合").arg(info.naturalLimitRounds));
    setting(QString::fromUtf8("比赛地点：") + GbkToQString(info.site));
    setting(QString::fromUtf8("举办人员：") + GbkToQString(info.organiser));
    setting(number("线程数目：", info.threads));
    setting(number("引擎数目：", info.players));
    setting(number("循环次数：", info.cycles));
    setting(number("联赛模式：", static_cast<int>(info.mode)));
    if (info.timeControl.period) {
        setting(number("步    数：", info.timeControl.periodMoves, " 步"));
        setting(number("时    间：", info.timeControl.periodMinutes, " 分钟"));
    } else {
        setting(number("局    时：", info.timeControl.baseMinutes, " 分钟"));
        setting(number("读    秒：", info.timeControl.byoSeconds, " 秒"));
        setting(number("加    时：", info.timeControl.incrementSeconds, " 秒"));
    }
    setting(info.openingNumber > 0
                ? QString::fromUtf8("初始局面：") + QString::asprintf("<%05d> ", info.openingNumber) +
                      GbkToQString(info.openingFen)
                : QString::fromUtf8("初始局面：") + QString::fromLatin1(league::kStartFen));
    root->setExpanded(true);

    auto* schedule = Branch(QString::fromUtf8(ScheduleTitle(info.mode)));
    QTreeWidgetItem* cycle = nullptr;
    int cycleNumber = 0;
    for (const league::LeagueSnapshot::SlotLine& line : s.slotLines) {
        int c = 0;
        if (std::sscanf(line.text.c_str(), "%d-", &c) == 1 && c != cycleNumber) {
            cycleNumber = c;
            cycle = Item(schedule, QString::fromUtf8("第%1次循环").arg(c), kCycle);
            cycle->setExpanded(true);
        }
        if (cycle) Item(cycle, GbkToQString(line.text), line.booked ? kBookedSlot : kOpenSlot);
    }
    schedule->setExpanded(true);

    auto* standings = Branch(QString::fromUtf8("引擎成绩列表"));
    bool title = true;
    for (const QString& row : GbkToQString(s.standings).split('\n', Qt::SkipEmptyParts)) {
        if (row.startsWith('-') || row.startsWith('=')) continue;
        Item(standings, row, title ? kStandingsTitle : kStandingsRow);
        title = false;
    }
    standings->setExpanded(true);
}

// The standings are what the pane is read for during a league; a long opening position may
// still scroll across.
int CChessMatchBar::LackingWidth() const {
    if (m_tree.topLevelItemCount() < 3) return 0;
    const QTreeWidgetItem* standings = m_tree.topLevelItem(2);
    const int scrolled = m_tree.horizontalScrollBar()->value();
    int right = 0;
    for (int i = 0; i < standings->childCount(); ++i) {
        const QModelIndex row = m_tree.indexFromItem(standings->child(i));
        right = std::max(right, m_tree.visualRect(row).left() + scrolled + m_tree.sizeHintForIndex(row).width());
    }
    return std::max(0, right - m_tree.viewport()->width());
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
    if (!path.empty() && platform::IsRegularFile(path) && m_openDocument) m_openDocument(path);
}
