#include "link/ui/client_chooser.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/format_text.h"
#include "platform/qt/gbk_qstring.h"

namespace {

constexpr const char* kTitle = "请选择被连线窗口";
constexpr const char* kHeaders[] = {"窗口标题", "窗口位置", "窗口类名"};
constexpr int kWidths[] = {100, 100, 200};
// (%d，%d) with the full-width comma
constexpr const char* kPosition = "(%d，%d)";

}  // namespace

QString CClientWin::CellText(platform::WindowSystem& windows, platform::WindowHandle window, int column) {
    switch (column) {
        case 0:
            return platform::GbkToQString(windows.Title(window));
        case 1: {
            const auto geometry = windows.Geometry(window);
            return geometry ? platform::GbkToQString(platform::FormatText(kPosition, geometry->left, geometry->top))
                            : QString();
        }
        case 2:
            return QString::fromStdString(windows.Class(window).name);
        default:
            return {};
    }
}

CClientWin::CClientWin(platform::WindowSystem& windows, std::vector<platform::WindowHandle> candidates, QWidget* parent)
    : QDialog(parent), m_candidates(std::move(candidates)) {
    setWindowTitle(platform::GbkToQString(kTitle));
    m_grid = new QTableWidget(kRows, 3, this);
    m_grid->setObjectName("ClientWinGrid");
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    for (int column = 0; column < 3; ++column) {
        m_grid->setHorizontalHeaderItem(column, new QTableWidgetItem(platform::GbkToQString(kHeaders[column])));
        m_grid->setColumnWidth(column, kWidths[column]);
    }
    for (int row = 0; row < kRows && row < static_cast<int>(m_candidates.size()); ++row)
        for (int column = 0; column < 3; ++column)
            m_grid->setItem(row, column, new QTableWidgetItem(CellText(windows, m_candidates[row], column)));
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(platform::GbkToQString("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(platform::GbkToQString("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(buttons);
    resize(440, 300);
    // The grid marks its first cell as current when it gets the focus, which looks like a choice
    // but is none: the first window is chosen outright, and OK only takes a window's row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CClientWin::EnableOk);
    if (!m_candidates.empty()) m_grid->selectRow(0);
    EnableOk();
}

int CClientWin::SelectedCandidate() const {
    const int row = m_grid->currentRow();
    if (m_grid->selectionModel()->hasSelection() && row >= 0 && row < static_cast<int>(m_candidates.size())) return row;
    return -1;
}

void CClientWin::EnableOk() { m_ok->setEnabled(SelectedCandidate() >= 0); }

void CClientWin::accept() {
    if (const int row = SelectedCandidate(); row >= 0) m_chosen = m_candidates[row];
    QDialog::accept();
}

platform::WindowHandle ChooseLinkTarget(platform::WindowSystem& windows,
                                        const std::vector<platform::WindowHandle>& candidates, QWidget* parent) {
    CClientWin chooser(windows, candidates, parent);
    if (chooser.exec() != QDialog::Accepted) return 0;
    return chooser.Chosen();
}
