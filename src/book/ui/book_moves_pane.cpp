#include "book/ui/book_moves_pane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <mutex>

#include "base/request_codes.h"
#include "base/shared_words.h"
#include "book/book_entry_names.h"
#include "book/book_slots.h"
#include "book/relayed_move_rule.h"
#include "book/ui/book_moves_model.h"
#include "book/ui/busy_work.h"
#include "book/ui/edit_book_dialog.h"
#include "book/ui/vyn_sel_dialog.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {

using platform::Gbk;

constexpr int kMoveColumn = 1;
constexpr int kColumnWidths[kBookListColumns] = {37, 60, 45, 45, 45, 45, 45, 40, 200, 48};
// The widest text each column shows, so that a larger font does not cut the cells short.
constexpr const char* kWidestTexts[kBookListColumns] = {"128",   "炮二平五", "-32767", "100.0%", "99999",
                                                        "99999", "99999",    "允许",   "",       "h2e2"};
constexpr int kSelectorWidth = 200;
// A refresh that finds a book write holding the lists tries again after this pause.
constexpr int kRefreshRetryMs = 20;

void Tell(const char* utf8, platform::Icon icon) { platform::AskUser(Gbk(utf8), {}, platform::Buttons::Ok, icon); }

struct CommandText {
    unsigned id;
    const char* label;  // tool bar button
    const char* tip;
};

constexpr CommandText kToolBarCommands[] = {
    {CCurMoveBar::kPlay, "出步", "出步"},
    {CCurMoveBar::kAnalyseMarked, "分析", "分析选择着法"},
    {CCurMoveBar::kAnalyseReverse, "反选", "反向选择分析"},
    {CCurMoveBar::kClearMarks, "清除", "全部清除"},
    {0, nullptr, nullptr},
    {CCurMoveBar::kEditRow, "修改", "修改开局库着法"},
    {CCurMoveBar::kAddRow, "添加", "添加开局库着法"},
    {CCurMoveBar::kDeleteRow, "删除", "删除开局库着法"},
    {CCurMoveBar::kPurge, "清理", "清理当前库无效着法"},
};

}  // namespace

CCurMoveBar::CCurMoveBar(BookListKind kind, BookPaneServices services, QWidget* parent)
    : QWidget(parent),
      m_kind(kind),
      m_services(std::move(services)),
      m_toolBar(new QToolBar(this)),
      m_selector(new QComboBox(this)),
      m_grid(new QTableView(this)),
      m_model(new BookMovesModel(this)),
      m_menu(new QMenu(this)) {
    const bool aux = kind == BookListKind::Aux;
    setObjectName(aux ? "NVynBar" : "CurMoveBar");
    if (!m_services.chooseBook)
        m_services.chooseBook = [this]() -> std::optional<int> {
            CVynSelDlg chooser(m_services.books, this);
            if (chooser.exec() != QDialog::Accepted) return std::nullopt;
            return chooser.m_nSel;
        };
    if (!m_services.runEntryDialog)
        m_services.runEntryDialog = [](CEditBookDlg& dialog) { return dialog.exec() == QDialog::Accepted; };

    BuildToolBar();
    m_grid->setObjectName(aux ? "NVynGrid" : "CurMoveGrid");
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    const QFontMetrics metrics(m_grid->font());
    for (int column = 0; column < kBookListColumns; ++column)
        m_grid->setColumnWidth(
            column,
            std::max(kColumnWidths[column], metrics.horizontalAdvance(QString::fromUtf8(kWidestTexts[column])) + 14));
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (m_services.loadGridLayout)
        if (const std::optional<std::string> layout = m_services.loadGridLayout(m_grid->objectName().toStdString()))
            m_grid->horizontalHeader()->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*layout)));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // The cell just chosen; the current index follows only after this notification.
                const QModelIndexList cells = selected.indexes();
                OnSelectionChanged(cells.isEmpty() ? m_grid->currentIndex() : cells.back());
            });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { OnDoubleClick(index); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        m_grid->setFocus();
        UpdateCommands();
        m_menu->popup(m_grid->viewport()->mapToGlobal(point));
    });
    BuildMenu();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_toolBar);
    layout->addLayout(SelectorRow());
    layout->addWidget(m_grid);
    platform::MainBus().Attach(*this);
    UpdateCommands();
}

CCurMoveBar::~CCurMoveBar() {
    platform::MainBus().Detach(*this);
    if (m_services.saveGridLayout)
        m_services.saveGridLayout(m_grid->objectName().toStdString(),
                                  m_grid->horizontalHeader()->saveState().toBase64().toStdString());
}

void CCurMoveBar::BuildToolBar() {
    m_toolBar->setObjectName(m_kind == BookListKind::Aux ? "toolBar370" : "toolBar179");
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const CommandText& command : kToolBarCommands) {
        if (command.id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_toolBar->addAction(QString::fromUtf8(command.label));
        action->setObjectName(QStringLiteral("command%1").arg(command.id));
        action->setToolTip(QString::fromUtf8(command.tip));
        action->setData(command.id);
        connect(action, &QAction::triggered, this, [this, id = command.id] { OnCommand(id); });
    }
}

// The eight buttons fill a row at the pane's first width; the selector beside them would send it
// all behind the toolbar's overflow button, so it has a row of its own, in line with the buttons.
QHBoxLayout* CCurMoveBar::SelectorRow() {
    const bool aux = m_kind == BookListKind::Aux;
    m_selector->setObjectName(aux ? "selector33131" : "selector33085");
    m_selector->setToolTip(QString::fromUtf8(aux ? "已选辅库列表" : "已选开局库列表"));
    m_selector->setFixedWidth(kSelectorWidth);
    connect(m_selector, &QComboBox::activated, this, [this](int entry) { OnSelectorChosen(entry); });
    auto* row = new QHBoxLayout;
    const int indent = m_toolBar->contentsMargins().left() + m_toolBar->layout()->contentsMargins().left();
    row->setContentsMargins(indent, 0, 0, 0);
    row->addWidget(m_selector);
    row->addStretch();
    return row;
}

void CCurMoveBar::BuildMenu() {
    auto add = [this](unsigned id, const char* text) {
        QAction* action = m_menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QStringLiteral("menu%1").arg(id));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    add(kCopy, "复制(&C)");
    add(kSelectAll, "全选(&A) Ctrl+A");
    m_menu->addSeparator();
    add(kPlay, "走你！(双击)");
    m_menu->addSeparator();
    add(kAnalyseMarked, "分析选择着法(&M)");
    m_menu->addSeparator();
    add(kEditRow, "修改开局库(&R)");
    add(kAddRow, "添加到开局库(&I)");
    add(kDeleteRow, "删除开局库记录(&D)");
}

QAction* CCurMoveBar::Action(unsigned id) const {
    return m_toolBar->findChild<QAction*>(QStringLiteral("command%1").arg(id));
}

platform::LResult CCurMoveBar::OnMessage(platform::Message& message) {
    switch (message.id) {
        case platform::UM_VYNMOVES_UPDATE:
            if (m_kind == BookListKind::Aux && g_bPauseAuxBook) return 0;
            Refresh(SnapshotIn(message.payload));
            return 1;
        case platform::UM_VYNLIST_CHANGED:
            RefillSelector();
            return 0;
        case platform::WM_COMMAND:
            OnCommand(static_cast<unsigned>(message.wparam));
            return 0;
        default:
            return 0;
    }
}

// ---- Refresh and selector ----

void CCurMoveBar::Refresh(GameSnapshot posted) {
    m_nMarkCount = 0;
    m_nSelMove = 0;
    m_nLastCol = m_nLastRow = -1;
    // A book write on its worker holds the lists; this refresh waits for it without blocking.
    std::unique_lock lock(g_csBookMoves, std::try_to_lock);
    if (!lock.owns_lock()) {
        // The retry shows the newest position asked for.
        m_retryGame = std::move(posted);
        if (!m_refreshPending) {
            m_refreshPending = true;
            QTimer::singleShot(kRefreshRetryMs, this, [this] {
                m_refreshPending = false;
                Refresh(std::move(m_retryGame));
            });
        }
        return;
    }
    const bool turned = m_services.viewTurned && m_services.viewTurned();
    // A move's copy of the game holds the lists as they were rebuilt for it.
    const CChessGame* game = posted ? posted.get() : m_services.game;
    if (game) m_model->SetSnapshot(TakeBookListSnapshot(*game, m_kind, turned));
    m_chosenBookOpen = ChosenBookOpen();
    int book = 0;
    if (m_kind == BookListKind::Aux) {
        book = g_nAuxBookSlot;
    } else {
        book = g_nMainBookSel != 0 ? g_nMainBookSel : g_nMainBookSlot;
    }
    lock.unlock();
    m_grid->clearSelection();
    m_nSelMove = 0;
    m_nLastCol = m_nLastRow = -1;
    if (m_kind == BookListKind::Aux)
        SetCaption(QString::fromUtf8("辅库：%1").arg(book, 2, 10, QLatin1Char('0')));
    else if (book == 1)
        SetCaption(QString::fromUtf8("主库：01"));
    else if (book > 1)
        SetCaption(QString::fromUtf8("辅库：%1").arg(book - 1, 2, 10, QLatin1Char('0')));
    else
        SetCaption(QString::fromUtf8("开局库"));
    UpdateCommands();
}

void CCurMoveBar::SetCaption(const QString& caption) {
    setWindowTitle(caption);
    if (auto* dock = qobject_cast<QDockWidget*>(parentWidget())) dock->setWindowTitle(caption);
}

void CCurMoveBar::RefillSelector() {
    std::vector<std::string> entries;
    {
        std::lock_guard lock(g_csBookMoves);
        entries =
            m_kind == BookListKind::Aux ? AuxSelectorEntries(m_services.books) : MainSelectorEntries(m_services.books);
    }
    const QSignalBlocker quiet(m_selector);
    m_selector->clear();
    for (const std::string& entry : entries) m_selector->addItem(platform::GbkToQString(entry));
    m_selector->setCurrentIndex(m_selector->count() > 0 ? 0 : -1);
}

void CCurMoveBar::OnSelectorChosen(int entry) {
    if (!m_services.game) return;
    {
        std::lock_guard lock(g_csBookMoves);
        if (m_kind == BookListKind::Aux)
            g_nAuxBookSlot = entry < 0 ? 1 : entry + 1;
        else
            g_nMainBookSel = entry < 0 ? 0 : entry;
        RebuildPaneLists(*m_services.game, m_services.books, m_kind);
    }
    platform::MainBus().Send(this, platform::UM_VYNMOVES_UPDATE, reinterpret_cast<platform::WParam>(m_services.game),
                             m_model->Snapshot().ply);
}

// ---- Selection, keys and mouse ----

void CCurMoveBar::OnSelectionChanged(const QModelIndex& cell) {
    if (m_nSelMove == 0) m_nLastCol = m_nLastRow = -1;
    const QItemSelection selection = m_grid->selectionModel()->selection();
    if (selection.size() == 1 && cell.isValid()) {
        const int row = cell.row();
        const int column = cell.column();
        const BookListSnapshot& list = m_model->Snapshot();
        if (row >= 0 && row < list.moves) {
            m_nSelMove = list.MoveAt(row);
            const bool moveCellAgain = column == m_nLastCol && row == m_nLastRow && column == kMoveColumn;
            if (!moveCellAgain && m_services.selectMoveSource) m_services.selectMoveSource(list.MoveAt(row));
        }
        m_nLastCol = column;
        m_nLastRow = row;
    }
    UpdateCommands();
}

void CCurMoveBar::OnDoubleClick(const QModelIndex& index) {
    if (index.isValid() && m_grid->selectionModel()->isSelected(m_model->index(index.row(), kMoveColumn)))
        OnCommand(kPlay);
}

bool CCurMoveBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && (key->key() == Qt::Key_N || key->key() == Qt::Key_Y)) {
            SetSelectedValid(key->key() == Qt::Key_Y ? 1 : 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool CCurMoveBar::HasSelection() const { return m_grid->selectionModel()->hasSelection(); }

bool CCurMoveBar::ChosenBookOpen() const {
    const int book = PaneChosenBook(m_kind);
    const int slot = SlotOfPaneBook(m_kind, book);
    std::lock_guard lock(g_csBookMoves);
    return book > 0 && slot >= 0 && slot < static_cast<int>(m_services.books.size()) &&
           m_services.books[static_cast<size_t>(slot)].IsOpen();
}

bool CCurMoveBar::CommandEnabled(unsigned id) const {
    if (m_writing) return false;
    switch (id) {
        case kCopy:
        case kPlay:
        case kAnalyseMarked:
            return HasSelection();
        case kSelectAll:
            return true;
        case kAnalyseReverse:
            return HasSelection() && !g_bEngineThinking;
        case kClearMarks:
            return m_nMarkCount != 0;
        case kEditRow:
        case kDeleteRow:
            return m_model->Snapshot().bookRows != 0 && m_nSelMove != 0;
        case kAddRow:
            return m_chosenBookOpen && m_nSelMove != 0;
        case kPurge:
            return m_chosenBookOpen;
        default:
            return false;
    }
}

void CCurMoveBar::UpdateCommands() {
    for (QAction* action : m_toolBar->actions())
        if (action->data().isValid()) action->setEnabled(CommandEnabled(action->data().toUInt()));
    for (QAction* action : m_menu->actions())
        if (action->data().isValid()) action->setEnabled(CommandEnabled(action->data().toUInt()));
}

// ---- Commands ----

void CCurMoveBar::OnCommand(unsigned id) {
    if (m_writing) return;
    switch (id) {
        case kCopy: {
            QString text;
            int lastRow = -1;
            QModelIndexList cells = m_grid->selectionModel()->selectedIndexes();
            std::sort(cells.begin(), cells.end());
            for (const QModelIndex& cell : cells) {
                if (lastRow >= 0) text += cell.row() == lastRow ? QStringLiteral("\t") : QStringLiteral("\n");
                text += cell.data().toString();
                lastRow = cell.row();
            }
            QApplication::clipboard()->setText(text);
            break;
        }
        case kSelectAll:
            m_grid->selectAll();
            break;
        case kPlay:
            PlaySelected();
            break;
        case kAnalyseMarked:
            AnalyseMarked();
            break;
        case kAnalyseReverse:
            AnalyseReverse();
            break;
        case kClearMarks:
            ClearMarks();
            break;
        case kEditRow:
            EditRow(BookEditKind::Update);
            break;
        case kAddRow:
            EditRow(BookEditKind::Insert);
            break;
        case kDeleteRow:
            EditRow(BookEditKind::Delete);
            break;
        case kPurge:
            Purge();
            break;
        default:
            return;
    }
    UpdateCommands();
}

void CCurMoveBar::PlaySelected() {
    const int move = m_nSelMove;
    if (move == 0) return;
    const BookListSnapshot& list = m_model->Snapshot();
    if (g_bOnlyVynMove) {
        bool allowed = false;
        for (int i = 0; i < std::min(list.bookRows, list.moves); ++i)
            allowed = allowed || (list.MoveAt(i) == move && list.rows[static_cast<size_t>(i)].sValid != 0);
        if (!allowed) return Tell("已设置'库招模式',请走本地主库有效着法！", platform::Icon::Question);
    }
    if (ChangesRelayedMove(list.ply, list.recordedMove, move)) {
        m_nSelMove = 0;
        platform::AskUser(kRelayedMoveRefusal, {}, platform::Buttons::Ok, platform::Icon::Question);
        return;
    }
    if (m_services.playMove) m_services.playMove(static_cast<MOVE>(move));
    m_nSelMove = 0;
}

// Rows of the grid that hold a selected cell.
static std::vector<int> SelectedRows(const QItemSelectionModel& selection) {
    std::vector<int> rows;
    for (const QModelIndex& cell : selection.selectedIndexes())
        if (std::find(rows.begin(), rows.end(), cell.row()) == rows.end()) rows.push_back(cell.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

namespace {

// Sets or clears the mark of a move in one list of the game, when the game still stands at the
// position the pane shows.
void MarkInGame(CChessGame& game, const BookListSnapshot& list, BookListKind kind, MOVE move, bool marked) {
    if (game.m_key != list.key || game.m_nPly != list.ply) return;
    std::uint32_t* entries = kind == BookListKind::Aux ? game.m_moves2 : game.m_moves;
    for (int i = 0; i < std::min(game.m_nMoves, MAX_LIST_MOVES); ++i)
        if ((entries[i] & 0xFFFF) == move) {
            entries[i] = marked ? entries[i] | MF_MARKED : entries[i] & ~MF_MARKED;
            return;
        }
}

}  // namespace

void CCurMoveBar::AnalyseMarked() {
    if (!HasSelection() || !m_services.game) return;
    m_nSelMove = 0;
    m_nMarkCount = 0;
    const BookListSnapshot& list = m_model->Snapshot();
    {
        std::lock_guard lock(g_csBookMoves);
        for (int row : SelectedRows(*m_grid->selectionModel())) {
            if (row >= list.moves) continue;  // no move there
            const MOVE move = list.MoveAt(row);
            m_model->SetMarked(row, true);
            MarkInGame(*m_services.game, list, m_kind, move, true);
            // The engine's ban list is built from the main list: marks made in the auxiliary pane
            // restrict it to the same moves.
            if (m_kind == BookListKind::Aux) MarkInGame(*m_services.game, list, BookListKind::Main, move, true);
            ++m_nMarkCount;
        }
        if (m_nMarkCount > 0) m_services.game->m_bOnlyMarked = 1;
    }
    if (m_nMarkCount > 0) {
        g_nAnalysisRequest = kAnalysisChosenMove;
    }
}

void CCurMoveBar::AnalyseReverse() {
    if (!HasSelection() || !m_services.game) return;
    m_nMarkCount = 0;
    const BookListSnapshot& list = m_model->Snapshot();
    {
        std::lock_guard lock(g_csBookMoves);
        for (int row : SelectedRows(*m_grid->selectionModel())) {
            if (row >= list.moves) continue;
            m_model->SetMarked(row, false);
            MarkInGame(*m_services.game, list, m_kind, list.MoveAt(row), false);
            if (row == 0) continue;  // no entry above the first
            m_model->SetMarked(row - 1, true);
            MarkInGame(*m_services.game, list, m_kind, list.MoveAt(row - 1), true);
            ++m_nMarkCount;
        }
        if (m_nMarkCount > 0) m_services.game->m_bOnlyMarked = m_nMarkCount;
    }
    if (m_nMarkCount > 0) {
        if (m_services.toggleAnalysis) m_services.toggleAnalysis();
    }
}

void CCurMoveBar::ClearMarks() {
    const BookListSnapshot& list = m_model->Snapshot();
    if (m_services.game) {
        std::lock_guard lock(g_csBookMoves);
        for (int row = 0; row < list.moves; ++row) {
            MarkInGame(*m_services.game, list, m_kind, list.MoveAt(row), false);
            if (m_kind == BookListKind::Aux)
                MarkInGame(*m_services.game, list, BookListKind::Main, list.MoveAt(row), false);
        }
        m_services.game->m_bOnlyMarked = 0;
    }
    for (int row = 0; row < list.moves; ++row) m_model->SetMarked(row, false);
    m_nSelMove = 0;
    m_nMarkCount = 0;
}

// ---- Book changes ----

std::optional<int> CCurMoveBar::BookForCommand() {
    const int book = PaneChosenBook(m_kind);
    if (book != 0 || m_kind == BookListKind::Aux) return book;
    const std::optional<int> chosen = m_services.chooseBook();
    if (!chosen) return std::nullopt;
    return *chosen + 1;
}

std::string CCurMoveBar::MoveCellText(int row) const { return BookListCell(m_model->Snapshot(), row, kMoveColumn); }

BookEditResult CCurMoveBar::RunBookEdit(const BookEdit& edit) {
    m_writing = true;
    UpdateCommands();
    BookEditResult result = BookEditResult::NotApplied;
    RunWithBusyWindow(m_services.busy, [&] { result = ApplyBookEdit(*m_services.game, m_services.books, edit); });
    m_writing = false;
    if (result == BookEditResult::Failed) Tell("写入开局库失败，开局库保持原样！", platform::Icon::Warning);
    if (result == BookEditResult::FileGone)
        Tell("开局库文件已被删除或替换，修改未写入！请在开局库管理中重新加载开局库。", platform::Icon::Warning);
    if (result == BookEditResult::AlreadyThere) Tell("开局库中已经存在此记录，无需插入！", platform::Icon::None);
    return result;
}

void CCurMoveBar::NotifyAfterEdit() {
    platform::MessageBus& bus = platform::MainBus();
    const auto game = reinterpret_cast<platform::WParam>(m_services.game);
    const int ply = m_services.game ? m_services.game->m_nPly : 1;
    bus.Send(this, platform::UM_VYNMOVES_UPDATE, game, ply);
    if (m_otherPane) bus.Send(m_otherPane, platform::UM_VYNMOVES_UPDATE, game, ply);
}

void CCurMoveBar::SetSelectedValid(int valid) {
    if (m_writing || !m_services.game || m_nSelMove == 0) return;
    const BookListSnapshot& list = m_model->Snapshot();
    const int entry = list.FindMove(static_cast<unsigned>(m_nSelMove));
    if (entry < 0 || !list.HasBookRow(entry)) return;
    const std::optional<int> book = BookForCommand();
    if (!book) return;
    BookEdit edit;
    edit.kind = BookEditKind::Update;
    edit.slot = SlotOfPaneBook(m_kind, *book);
    edit.row = list.rows[static_cast<size_t>(entry)];
    edit.row.sValid = static_cast<std::int16_t>(valid);
    RunBookEdit(edit);
    NotifyAfterEdit();
}

void CCurMoveBar::EditRow(BookEditKind kind) {
    if (!m_services.game) return;
    const BookListSnapshot list = m_model->Snapshot();
    const int entry = m_nSelMove != 0 ? list.FindMove(static_cast<unsigned>(m_nSelMove)) : -1;
    const bool hasRow = entry >= 0 && list.HasBookRow(entry);
    if (kind == BookEditKind::Update && !hasRow) return Tell("此记录不在开局库中，无法修改！", platform::Icon::None);
    if (kind == BookEditKind::Delete && !hasRow) return Tell("此记录不在开局库中，无需删除！", platform::Icon::None);
    if (kind == BookEditKind::Insert && hasRow) return Tell("开局库中已经存在此记录，无需插入！", platform::Icon::None);
    if (kind == BookEditKind::Insert && entry < 0) return;
    const std::optional<int> book = BookForCommand();
    if (!book) return;

    CEditBookDlg dialog(m_services.books, this);
    dialog.m_bAuxBook = m_kind == BookListKind::Aux ? 1 : 0;
    const std::string moveText = MoveCellText(entry);
    BookMove row = list.rows[static_cast<size_t>(entry)];
    if (kind == BookEditKind::Insert) {
        dialog.m_strMove = Gbk("插入着法： ") + moveText;
        dialog.m_nWin = 1;
        dialog.m_nScore = 1;
    } else {
        dialog.m_strMove = Gbk(kind == BookEditKind::Update ? "编辑着法： " : "删除着法：") + moveText;
        dialog.m_nWin = row.nWin;
        dialog.m_nDraw = DrawsOf(row);
        dialog.m_nLost = row.nLost;
        dialog.m_nScore = row.nScore;
        dialog.m_strMemo = std::string(MemoOf(row));
        dialog.m_bValid = row.sValid;
    }
    if (!m_services.runEntryDialog(dialog)) return;

    BookEdit edit;
    edit.kind = kind;
    edit.slot = dialog.m_nBook >= 0 ? (m_kind == BookListKind::Main ? dialog.m_nBook : dialog.m_nBook + 1)
                                    : SlotOfPaneBook(m_kind, *book);
    if (kind == BookEditKind::Insert) {
        row = BookMove{};
        row.nKey = list.key;
        row.wMove = static_cast<std::uint16_t>(m_nSelMove);
    }
    if (kind != BookEditKind::Delete) {
        row.nWin = dialog.m_nWin;
        row.nLost = dialog.m_nLost;
        row.nTotal = dialog.m_nWin + dialog.m_nDraw + dialog.m_nLost;
        row.nScore = dialog.m_nScore;
        row.sValid = static_cast<std::int16_t>(dialog.m_bValid);
        SetMemo(row, dialog.m_strMemo);
    }
    row.wMove = static_cast<std::uint16_t>(m_nSelMove);
    edit.row = row;
    RunBookEdit(edit);
    NotifyAfterEdit();
}

void CCurMoveBar::Purge() {
    const std::optional<int> book = BookForCommand();
    if (!book) return;
    const int slot = SlotOfPaneBook(m_kind, *book);
    bool open = false;
    {
        std::lock_guard lock(g_csBookMoves);
        open = *book > 0 && slot >= 0 && slot < static_cast<int>(m_services.books.size()) &&
               m_services.books[static_cast<size_t>(slot)].IsOpen();
    }
    if (!open) return Tell("未发现开局库，请检查设置!", platform::Icon::Information);
    if (platform::AskUser(Gbk("清除当前库中所有无效着法较费时!\n确定继续吗？"), {}, platform::Buttons::OkCancel,
                          platform::Icon::Question) != platform::Answer::Ok)
        return;
    BookEdit edit;
    edit.kind = BookEditKind::Purge;
    edit.slot = slot;
    RunBookEdit(edit);
    NotifyAfterEdit();
}
