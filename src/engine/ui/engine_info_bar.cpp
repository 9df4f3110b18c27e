#include "engine/ui/engine_info_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "engine/engine_output.h"
#include "engine/ui/analysis_model.h"
#include "platform/command_ids.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {
// The menu's texts: "复制(&C)", "全选(&A) Ctrl+A".
constexpr const char* kCopyText = "复制(&C)";
constexpr const char* kSelectAllText = "全选(&A)";
// The grid's keys for its edit commands.
struct EditKey {
    QKeySequence::StandardKey key;
    unsigned command;
};
constexpr EditKey kEditKeys[] = {
    {QKeySequence::Copy, platform::ID_EDIT_COPY},
    {QKeySequence::Cut, platform::ID_EDIT_CUT},
    {QKeySequence::Delete, platform::ID_EDIT_CLEAR},
    {QKeySequence::SelectAll, platform::ID_EDIT_SELECT_ALL},
};
// The selection's rows and columns from first to last.
struct CellRange {
    int top, left, bottom, right;
};
std::optional<CellRange> SelectedRange(const QItemSelectionModel& selection) {
    const QModelIndexList selected = selection.selectedIndexes();
    if (selected.isEmpty()) return std::nullopt;
    CellRange range{selected.front().row(), selected.front().column(), selected.front().row(),
                    selected.front().column()};
    for (const QModelIndex& index : selected) {
        range.top = std::min(range.top, index.row());
        range.bottom = std::max(range.bottom, index.row());
        range.left = std::min(range.left, index.column());
        range.right = std::max(range.right, index.column());
    }
    return range;
}
// Engines send many lines a second; fitting every row's height to its text on each of them kept
// the window thread from the board while the engine's clock ran. A few fits a second suffice.
constexpr int kFitIntervalMs = 250;
}  // namespace

CEngineInfoBar::CEngineInfoBar(QWidget* parent)
    : QWidget(parent), m_grid(new QTableView(this)), m_model(new AnalysisModel(this)), m_fitTimer(new QTimer(this)) {
    m_fitTimer->setSingleShot(true);
    m_fitTimer->setInterval(kFitIntervalMs);
    connect(m_fitTimer, &QTimer::timeout, this, &CEngineInfoBar::FitLineColumn);
    setObjectName("EngineInfoBar");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setObjectName("analysisGrid");
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setWordWrap(true);
    m_grid->setTextElideMode(Qt::ElideNone);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kAnalysisRowHeight);
    m_grid->horizontalHeader()->setFixedHeight(kAnalysisRowHeight);
    // The header and one line: a scroll area's own least height (its scroll bar's) made this pane
    // and the board too tall together for a short screen (a laptop's at twice the scale).
    m_grid->setMinimumHeight(2 * kAnalysisRowHeight + 2 * m_grid->frameWidth());
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setStyleSheet(
        "QTableView { background-color: rgb(230,231,232); gridline-color: rgb(159,159,255); }"
        "QTableView::item:selected { background-color: rgb(51,153,255); color: white; }");
    for (int column = 0; column < 4; ++column) m_grid->setColumnWidth(column, kAnalysisColumnWidths[column]);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &CEngineInfoBar::ShowContextMenu);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &CEngineInfoBar::OnDoubleClick);
    m_grid->installEventFilter(this);
    FitLineColumn();
}

CEngineInfoBar::~CEngineInfoBar() = default;

platform::LResult CEngineInfoBar::OnMessage(platform::Message& message) {
    switch (message.id) {
        case platform::UM_ENGINEINFO_RESET:
            m_model->Reset();
            m_gridFilled = false;
            FitLineColumn();
            return 0;
        case platform::UM_ENGINEINFO_CLEAR:
            if (isVisible() && m_gridFilled) {
                m_model->Clear();
                m_gridFilled = false;
            }
            return 0;
        case platform::UM_ENGINEINFO_UPDATE:
            return OnUpdate(message);
        default:
            return 0;
    }
}

platform::LResult CEngineInfoBar::OnUpdate(platform::Message& message) {
    // Updates come many times a second; while the window is minimised nobody sees them.
    if (window()->isMinimized()) return -1;
    auto* update = std::any_cast<EngineInfoUpdate>(&message.payload);
    std::vector<ENGINE_INFO> records = update ? std::move(update->records) : std::vector<ENGINE_INFO>{};
    m_model->Update(std::move(records), static_cast<int>(message.lparam));
    m_gridFilled = true;
    FitSoon();
    return m_model->Rows().Shown();
}

void CEngineInfoBar::FitSoon() {
    // A closed pane is fitted when it shows again.
    if (isVisible() && !m_fitTimer->isActive()) m_fitTimer->start();
}

void CEngineInfoBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitLineColumn();
}

void CEngineInfoBar::FitLineColumn() {
    m_fitTimer->stop();
    m_grid->setColumnWidth(AC_LINE, AnalysisLineWidth(width()));
    m_grid->resizeRowsToContents();
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_grid->rowHeight(row) < kAnalysisRowHeight) m_grid->setRowHeight(row, kAnalysisRowHeight);
}

void CEngineInfoBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitLineColumn();
}

void CEngineInfoBar::OnCommand(unsigned id) {
    switch (id) {
        case platform::ID_EDIT_COPY:
        case platform::ID_EDIT_CUT:
            CopySelection();
            break;
        case platform::ID_EDIT_CLEAR:
            ClearSelectedRange();
            break;
        case platform::ID_EDIT_SELECT_ALL:
            m_grid->selectAll();
            break;
        default:
            break;
    }
}

bool CEngineInfoBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (const EditKey& edit : kEditKeys) {
            if (key->matches(edit.key)) {
                OnCommand(edit.command);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CEngineInfoBar::CopySelection() const {
    const std::optional<CellRange> range = SelectedRange(*m_grid->selectionModel());
    if (!range) return;
    QString text;
    for (int row = range->top; row <= range->bottom; ++row) {
        for (int column = range->left; column <= range->right; ++column) {
            if (column > range->left) text += '\t';
            if (m_grid->selectionModel()->isSelected(m_model->index(row, column)))
                text += m_model->index(row, column).data().toString();
        }
        text += QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(text);
}

void CEngineInfoBar::ClearSelectedRange() {
    const std::optional<CellRange> range = SelectedRange(*m_grid->selectionModel());
    if (range) m_model->EmptyCells(range->top, range->left, range->bottom, range->right);
}

void CEngineInfoBar::ShowContextMenu(const QPoint& at) {
    m_grid->setFocus();
    QMenu menu(this);
    QAction* copy =
        menu.addAction(platform::GbkToQString(kCopyText), this, [this] { OnCommand(platform::ID_EDIT_COPY); });
    copy->setEnabled(m_grid->selectionModel()->hasSelection());
    menu.addSeparator();
    QAction* all = menu.addAction(platform::GbkToQString(kSelectAllText), this,
                                  [this] { OnCommand(platform::ID_EDIT_SELECT_ALL); });
    all->setShortcut(QKeySequence::SelectAll);
    menu.exec(m_grid->viewport()->mapToGlobal(at));
}

void CEngineInfoBar::OnDoubleClick(const QModelIndex& index) {
    if (!m_preview || index.column() != AC_LINE) return;
    const ENGINE_INFO* record = m_model->Rows().RecordAt(index.row() + 1);
    if (record) m_preview(record->line);
}
