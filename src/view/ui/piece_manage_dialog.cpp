#include "view/ui/piece_manage_dialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/setting_file.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "view/user_piece_sets.h"

namespace {

constexpr int kGridRows = 20;
constexpr int kLeastWidth = 600;
constexpr int kHeight = 360;

struct GridColumn {
    const char* title;
    int width;
    Qt::Alignment alignment;
};
// The key column is wider than the 40 units of the original layout so that a whole key shows in
// Qt's default font.
constexpr GridColumn kColumns[] = {{"ID", 56, Qt::AlignCenter},
                                   {"棋子尺寸", 60, Qt::AlignCenter},
                                   {"图片格式", 60, Qt::AlignCenter},
                                   {"棋子路径", 400, Qt::AlignLeft | Qt::AlignVCenter}};

std::optional<ChosenPieceFile> AskPieceFile(QWidget* parent) {
    const QString png = QString::fromUtf8("PNG棋子(*.png)");
    const QString bmp = QString::fromUtf8("BMP棋子(*.bmp)");
    const QString gif = QString::fromUtf8("GIF棋子(*.gif)");
    QString filter = png;
    const QString chosen = QFileDialog::getOpenFileName(parent, {}, {}, png + ";;" + bmp + ";;" + gif, &filter);
    if (chosen.isEmpty()) return std::nullopt;
    const PictureFormat format = filter == bmp   ? PictureFormat::Bmp
                                 : filter == gif ? PictureFormat::Gif
                                                 : PictureFormat::Png;
    return ChosenPieceFile{platform::QStringToGbk(chosen), format};
}

std::optional<std::pair<int, int>> PictureFileSize(const std::string& gbkPath) {
    QImageReader reader(platform::GbkToQString(gbkPath));
    const QSize size = reader.size();
    if (!size.isValid() || !reader.canRead()) return std::nullopt;
    return std::pair{size.width(), size.height()};
}

}  // namespace

CPieceManageDlg::CPieceManageDlg(QWidget* parent, std::function<std::optional<ChosenPieceFile>()> chooseFile)
    : QDialog(parent), m_grid(new QTableWidget(kGridRows, 4, this)), m_chooseFile(std::move(chooseFile)) {
    setObjectName("PieceManageDlg");
    setWindowTitle(QString::fromUtf8("棋子类型定制"));
    if (!m_chooseFile) m_chooseFile = [this] { return AskPieceFile(this); };
    m_grid->setObjectName("pieceGrid");
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    for (int column = 0; column < 4; ++column) {
        auto* header = new QTableWidgetItem(QString::fromUtf8(kColumns[column].title));
        header->setTextAlignment(kColumns[column].alignment);
        m_grid->setHorizontalHeaderItem(column, header);
        m_grid->setColumnWidth(column, kColumns[column].width);
    }
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { OnGridItemChanged(row, column); });

    auto* add = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QString::fromUtf8("添加"), this);
    add->setObjectName("addButton");
    auto* remove = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QString::fromUtf8("移除"), this);
    remove->setObjectName("removeButton");
    connect(add, &QPushButton::clicked, this, &CPieceManageDlg::OnAddSet);
    connect(remove, &QPushButton::clicked, this, &CPieceManageDlg::OnRemoveSet);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(std::max(kLeastWidth, GridWidth() + layout->contentsMargins().left() + layout->contentsMargins().right()),
           kHeight);
    LoadGrid();
}

// The four columns side by side with the grid's frame and its row scroll bar (twenty rows never
// fit), so that the grid opens without a sideways scroll bar.
int CPieceManageDlg::GridWidth() const {
    int width = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    for (const GridColumn& column : kColumns) width += column.width;
    return width;
}

void CPieceManageDlg::LoadGrid() {
    m_grid->clearContents();
    const std::vector<UserPieceSetRow> rows = ReadUserPieceSets(SettingFile());
    for (std::size_t i = 0; i < rows.size() && i < kGridRows; ++i) {
        const std::string cells[4] = {rows[i].key, rows[i].size, rows[i].format, rows[i].folder};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(platform::GbkToQString(cells[column]));
            item->setTextAlignment(kColumns[column].alignment);
            m_grid->setItem(static_cast<int>(i), column, item);
        }
    }
}

void CPieceManageDlg::OnGridItemChanged(int row, int column) {
    m_row = row;
    m_column = column;
}

void CPieceManageDlg::OnAddSet() {
    const std::optional<ChosenPieceFile> chosen = m_chooseFile();
    if (!chosen) return;
    const AddSetResult result = AddUserPieceSet(SettingFile(), chosen->path, chosen->format, PictureFileSize);
    if (result.outcome != AddSetOutcome::Added)
        platform::AskUser(AddSetMessage(result.outcome), {}, platform::Buttons::Ok, platform::Icon::None);
    LoadGrid();
}

void CPieceManageDlg::OnRemoveSet() {
    if (m_row < 0) return;
    const QTableWidgetItem* keyItem = m_grid->item(m_row, 0);
    if (!keyItem || keyItem->text().isEmpty()) return;
    if (!RemoveUserPieceSet(SettingFile(), platform::QStringToGbk(keyItem->text()))) return;
    for (int column = 0; column < 4; ++column) delete m_grid->takeItem(m_row, column);
}
