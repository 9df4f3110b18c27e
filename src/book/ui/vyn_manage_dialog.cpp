#include "book/ui/vyn_manage_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <mutex>

#include "base/shared_words.h"
#include "book/book_entry_names.h"
#include "book/book_lookup.h"
#include "book/book_slots.h"
#include "book/ui/busy_work.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {

using platform::Gbk;

// A choice among fixed names (the book types or sides) edited in place.
class NameChoiceDelegate : public QStyledItemDelegate {
public:
    NameChoiceDelegate(QStringList names, QObject* parent) : QStyledItemDelegate(parent), m_names(std::move(names)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* combo = new QComboBox(parent);
        combo->addItems(m_names);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    QStringList m_names;
};

QStringList Names(const char* (*name)(int), int count) {
    QStringList names;
    for (int i = 0; i < count; ++i) names << platform::GbkToQString(name(i));
    return names;
}

// A code shown by its name, or by its number when the list has no name for it.
QString CodeText(const char* name, int code) { return *name ? platform::GbkToQString(name) : QString::number(code); }
int CodeOf(const QString& text, int (*byName)(const std::string&), const char* (*name)(int), int count) {
    const std::string gbk = platform::QStringToGbk(text);
    for (int i = 0; i < count; ++i)
        if (gbk == name(i)) return byName(gbk);
    bool number = false;
    const int code = text.toInt(&number);
    return number ? code : 0;
}

QTableWidgetItem* Item(const QString& text = {}) { return new QTableWidgetItem(text); }

}  // namespace

CVynManageDlg::CVynManageDlg(BookManagerServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)), m_grid(new QTableWidget(kRows, kColumns, this)) {
    setObjectName("VynManageDlg");
    setWindowTitle(QString::fromUtf8("开局库管理器"));
    resize(640, 420);
    const char* headers[kColumns] = {" ID ",
                                     "使用",
                                     "       名称       ",
                                     "      类型      ",
                                     "      红黑      ",
                                     "                  路径                  "};
    for (int column = 0; column < kColumns; ++column)
        m_grid->setHorizontalHeaderItem(column, Item(QString::fromUtf8(headers[column])));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setObjectName("bookGrid");
    m_grid->setItemDelegateForColumn(kTypeColumn, new NameChoiceDelegate(Names(BookTypeName, kBookTypeCount), this));
    m_grid->setItemDelegateForColumn(kSideColumn, new NameChoiceDelegate(Names(BookSideName, kBookSideCount), this));
    for (int row = 0; row < kRows; ++row) {
        QTableWidgetItem* id = Item(QString::number(row + 1));
        id->setFlags(Qt::ItemIsEnabled);
        id->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, kIdColumn, id);
        ClearRow(row);
    }

    auto button = [this](const char* name, const char* text, void (CVynManageDlg::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    m_add = button("addButton", "添加", &CVynManageDlg::OnAddBook);
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_add);
    tools->addWidget(button("deleteButton", "删除", &CVynManageDlg::OnDeleteBooks));
    tools->addWidget(button("upButton", "上移", &CVynManageDlg::OnMoveUp));
    tools->addWidget(button("downButton", "下移", &CVynManageDlg::OnMoveDown));
    tools->addStretch();
    tools->addWidget(button("useAllButton", "全选(&A)", &CVynManageDlg::OnUseAll));
    tools->addWidget(button("useNoneButton", "清除(&D)", &CVynManageDlg::OnUseNone));
    auto* ok = new QPushButton(QString::fromUtf8("确定"), this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CVynManageDlg::accept);
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
    cancel->setObjectName("cancelButton");
    connect(cancel, &QPushButton::clicked, this, &CVynManageDlg::reject);
    tools->addWidget(ok);
    tools->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(tools);

    if (!m_services.chooseFile)
        m_services.chooseFile = [this] {
            const QString file =
                QFileDialog::getOpenFileName(this, {}, {}, QString::fromUtf8("开局库文件 (*.vyn);;所有文件 (*)"));
            return file.isEmpty() ? std::string() : platform::QStringToGbk(file);
        };
    LoadList();
    m_add->setEnabled(!g_bLeagueRunning && !g_bEngineThinking);
}

QString CVynManageDlg::Text(int row, int column) const {
    const QTableWidgetItem* item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

void CVynManageDlg::ClearRow(int row) {
    QTableWidgetItem* use = Item();
    use->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    use->setCheckState(Qt::Unchecked);
    m_grid->setItem(row, kUseColumn, use);
    for (int column : {kNameColumn, kTypeColumn, kSideColumn, kPathColumn}) {
        QTableWidgetItem* item = Item();
        if (column != kPathColumn) item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, column, item);
    }
}

void CVynManageDlg::SetRow(int row, const BookListEntry& entry) {
    m_grid->item(row, kUseColumn)->setCheckState(entry.use ? Qt::Checked : Qt::Unchecked);
    m_grid->item(row, kNameColumn)->setText(platform::GbkToQString(entry.name));
    m_grid->item(row, kTypeColumn)->setText(CodeText(BookTypeName(entry.type), entry.type));
    m_grid->item(row, kSideColumn)->setText(CodeText(BookSideName(entry.side), entry.side));
    m_grid->item(row, kPathColumn)->setText(platform::GbkToQString(entry.path));
}

void CVynManageDlg::LoadList() {
    const std::vector<BookListEntry> list = m_services.db ? ReadBookList(*m_services.db) : std::vector<BookListEntry>{};
    m_nBooks = 0;
    for (const BookListEntry& entry : list) SetRow(m_nBooks++, entry);
    m_grid->resizeColumnsToContents();
}

bool CVynManageDlg::RowHasBook(int row) const {
    return row >= 0 && row < kRows && !Text(row, kNameColumn).isEmpty() && !Text(row, kPathColumn).isEmpty();
}

std::vector<BookListEntry> CVynManageDlg::GridEntries() const {
    std::vector<BookListEntry> entries;
    for (int row = 0; row < kRows; ++row) {
        const QString name = Text(row, kNameColumn), path = Text(row, kPathColumn);
        const QString type = Text(row, kTypeColumn), side = Text(row, kSideColumn);
        if (name.isEmpty() || path.isEmpty() || type.isEmpty() || side.isEmpty()) continue;
        BookListEntry entry;
        entry.use = m_grid->item(row, kUseColumn)->checkState() == Qt::Checked;
        entry.name = platform::QStringToGbk(name);
        entry.path = platform::QStringToGbk(path);
        entry.type = CodeOf(type, BookTypeCode, BookTypeName, kBookTypeCount);
        entry.side = CodeOf(side, BookSideCode, BookSideName, kBookSideCount);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void CVynManageDlg::OnAddBook() {
    if (m_nBooks >= kRows) {
        platform::AskUser(Gbk("开局库列表已满（64个），请先删除不用的开局库！"), {}, platform::Buttons::Ok,
                          platform::Icon::Information);
        return;
    }
    const std::string file = m_services.chooseFile();
    if (file.empty()) return;
    BookListEntry entry;
    entry.path = StoredBookPath(file);
    entry.name = BookTitle(file.substr(file.find_last_of('/') + 1));
    entry.use = false;
    entry.type = CBookSlot::kOwnBook;
    entry.side = 3;
    if (m_services.db && !AppendBookListRow(*m_services.db, m_nBooks + 1, entry))
        platform::AskUser(Gbk("开局库列表写入失败，请按确定重新保存列表。"), {}, platform::Buttons::Ok,
                          platform::Icon::Warning);
    SetRow(m_nBooks++, entry);
}

void CVynManageDlg::OnDeleteBooks() {
    const QModelIndexList cells = m_grid->selectionModel()->selectedIndexes();
    if (cells.isEmpty()) return;
    int emptied = 0;
    for (int row = 0; row < kRows; ++row) {
        bool selected = false;
        for (const QModelIndex& cell : cells) selected = selected || cell.row() == row;
        if (!selected) continue;
        if (RowHasBook(row)) ++emptied;
        ClearRow(row);
    }
    // Close the gaps: the remaining rows move up in their order.
    struct RowCells {
        Qt::CheckState use;
        QString texts[kColumns];
    };
    std::vector<RowCells> kept;
    for (int row = 0; row < kRows; ++row) {
        if (Text(row, kNameColumn).isEmpty()) continue;
        RowCells cells{m_grid->item(row, kUseColumn)->checkState(), {}};
        for (int column = kNameColumn; column < kColumns; ++column) cells.texts[column] = Text(row, column);
        kept.push_back(cells);
    }
    for (int row = 0; row < kRows; ++row) ClearRow(row);
    for (int row = 0; row < static_cast<int>(kept.size()); ++row) {
        m_grid->item(row, kUseColumn)->setCheckState(kept[static_cast<size_t>(row)].use);
        for (int column = kNameColumn; column < kColumns; ++column)
            m_grid->item(row, column)->setText(kept[static_cast<size_t>(row)].texts[column]);
    }
    m_nBooks = std::max(0, m_nBooks - emptied);
    m_grid->clearSelection();
}

int CVynManageDlg::SelectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    if (ranges.size() != 1 || ranges.front().rowCount() != 1) return -1;
    return ranges.front().topRow();
}

void CVynManageDlg::SwapRows(int a, int b) {
    for (int column = kUseColumn; column < kColumns; ++column) {
        QTableWidgetItem* first = m_grid->takeItem(a, column);
        QTableWidgetItem* second = m_grid->takeItem(b, column);
        m_grid->setItem(a, column, second);
        m_grid->setItem(b, column, first);
    }
    const QTableWidgetSelectionRange range = m_grid->selectedRanges().front();
    m_grid->clearSelection();
    m_grid->setRangeSelected(QTableWidgetSelectionRange(b, range.leftColumn(), b, range.rightColumn()), true);
}

void CVynManageDlg::OnMoveUp() {
    const int row = SelectedRow();
    if (row >= 1 && RowHasBook(row)) SwapRows(row, row - 1);
}

void CVynManageDlg::OnMoveDown() {
    const int row = SelectedRow();
    if (row >= 0 && row + 1 < kRows && RowHasBook(row + 1)) SwapRows(row, row + 1);
}

void CVynManageDlg::OnUseAll() {
    for (int row = 0; row < m_nBooks; ++row)
        m_grid->item(row, kUseColumn)->setCheckState(Text(row, kNameColumn).isEmpty() ? Qt::Unchecked : Qt::Checked);
}

void CVynManageDlg::OnUseNone() {
    for (int row = 0; row < m_nBooks; ++row) m_grid->item(row, kUseColumn)->setCheckState(Qt::Unchecked);
}

// The user ticked these books and confirms the list: a book left out without a word would look
// like one in use.
void CVynManageDlg::TellUnopenedBooks(const std::vector<std::string>& files) {
    if (files.empty()) return;
    std::string text = Gbk("下列开局库无法打开（文件不存在、已损坏或不是开局库），未被使用：");
    for (const std::string& file : files) text += "\n" + file;
    platform::AskUser(text, {}, platform::Buttons::Ok, platform::Icon::Warning);
}

void CVynManageDlg::accept() {
    const std::vector<BookListEntry> entries = GridEntries();
    if (m_services.db) {
        const std::string error = RewriteBookList(*m_services.db, entries);
        if (!error.empty()) {
            platform::AskUser(Gbk("开局库列表保存失败，原列表未改变：") + error, {}, platform::Buttons::Ok,
                              platform::Icon::Warning);
            return;
        }
    }
    ListedBooksOpened books;
    RunWithBusyWindow(m_services.busy, [&] {
        std::lock_guard lock(g_csBookMoves);
        books = OpenListedBooks(m_services.books, entries);
    });
    TellUnopenedBooks(books.unopened);
    g_nMainBookSel = 0;
    platform::MessageBus& bus = platform::MainBus();
    const auto game = reinterpret_cast<platform::WParam>(m_services.game);
    for (platform::MessageTarget* pane : m_services.bookPanes) bus.Send(pane, platform::UM_VYNLIST_CHANGED, game, 0);
    if (m_services.game) {
        RefreshBookLists(*m_services.game, m_services.books);
        const int ply = m_services.game->m_nPly;
        bus.Send(m_services.historyPane, platform::UM_HISMOVE_SHOW, game, ply);
        for (platform::MessageTarget* pane : m_services.bookPanes)
            bus.Send(pane, platform::UM_VYNMOVES_UPDATE, game, ply);
    }
    QDialog::accept();
}
