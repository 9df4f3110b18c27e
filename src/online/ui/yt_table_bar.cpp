#include "online/ui/yt_table_bar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "online/platform_send.h"
#include "online/table_pane_commands.h"
#include "online/ui/table_list_model.h"
#include "online/yt_session.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {
constexpr const char* kGridName = "YTTableGrid";
}

CYTTableBar::CYTTableBar(Layout layout, QWidget* parent)
    : QWidget(parent), m_layout(std::move(layout)), m_model(new TableListModel(this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName("YTTableTools");
    AddAction(m_toolBar, kPreviousList, "上一页");
    m_toolBar->addSeparator();
    AddAction(m_toolBar, kNextList, "下一页");
    box->addWidget(m_toolBar);
    m_grid = new QTableView(this);
    m_grid->setObjectName("grid119");
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    for (int column = 0; column < TableListModel::kColumns; ++column)
        m_grid->setColumnWidth(column, TableListModel::kWidths[column]);
    if (m_layout.load)
        if (const std::optional<std::string> columns = m_layout.load(kGridName))
            m_grid->horizontalHeader()->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*columns)));
    box->addWidget(m_grid);
    setFocusProxy(m_grid);

    m_menu = new QMenu(this);
    AddAction(m_menu, kObserve, "进桌观战(&O)");
    AddAction(m_menu, kJoin, "加入对弈(&J)");
    AddAction(m_menu, kLeave, "离开此桌(&L)");
    AddAction(m_menu, kCopy, "复制(&C)");
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &CYTTableBar::ShowContextMenu);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_nSelectedTable = m_model->TableAt(current.row()); });
    platform::MainBus().Attach(*this);
}

CYTTableBar::~CYTTableBar() {
    platform::MainBus().Detach(*this);
    if (m_layout.save) m_layout.save(kGridName, m_grid->horizontalHeader()->saveState().toBase64().toStdString());
}

QAction* CYTTableBar::AddAction(QWidget* owner, unsigned id, const char* gbkText) {
    auto* action = new QAction(platform::GbkToQString(gbkText), owner);
    action->setObjectName(QString("command%1").arg(id));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    owner->addAction(action);
    return action;
}

platform::LResult CYTTableBar::OnMessage(platform::Message& message) {
    if (message.id != platform::UM_TABLELIST) return 0;
    OnTableList();
    return 1;
}

void CYTTableBar::OnTableList() {
    const online::SessionTexts texts = online::g_ytSession.Snapshot();
    const int row = m_grid->currentIndex().row();
    m_model->Reload(texts.m_tables, texts.m_szTable.str());
    if (row >= 0) m_grid->selectRow(row);
}

void CYTTableBar::SelectRow(int row) { m_grid->selectRow(row); }

bool CYTTableBar::IsEnabled(unsigned id) const {
    if (id == kObserve || id == kJoin || id == kLeave) return m_nSelectedTable > 0 && online::g_ytSocket.IsOpen();
    return true;
}

bool CYTTableBar::OnCommand(unsigned id) {
    if (!IsEnabled(id)) return false;
    switch (id) {
        case kObserve:
            online::ObserveTable(m_nSelectedTable);
            return true;
        case kJoin:
            online::JoinTable(m_nSelectedTable);
            return true;
        case kLeave:
            online::LeaveTable(m_nSelectedTable);
            return true;
        case kPreviousList:
        case kNextList:
            online::ListTables(id == kNextList);
            return true;
        case kCopy:
            CopySelection();
            return true;
        default:
            return false;
    }
}

void CYTTableBar::ShowContextMenu(const QPoint& at) {
    for (QAction* action : m_menu->actions()) action->setEnabled(IsEnabled(action->objectName().mid(7).toUInt()));
    m_menu->popup(m_grid->viewport()->mapToGlobal(at));
}

// The selected rows as tab-separated lines, as grids copy them.
void CYTTableBar::CopySelection() const {
    QStringList lines;
    for (const QModelIndex& row : m_grid->selectionModel()->selectedRows()) {
        QStringList cells;
        for (int column = 0; column < TableListModel::kColumns; ++column)
            cells << m_model->data(m_model->index(row.row(), column), Qt::DisplayRole).toString();
        lines << cells.join('\t');
    }
    QApplication::clipboard()->setText(lines.join("\r\n"));
}
