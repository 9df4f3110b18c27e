#include "gamedb/ui/djk_bar.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include "gamedb/djk_delete.h"
#include "gamedb/djk_import.h"
#include "gamedb/djk_texts.h"
#include "gamedb/ui/djk_import_window.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {

// The grid keeps at least this many rows, so that an empty pane still shows its lines.
constexpr int kMinimumRows = 101;
constexpr const char* kGridName = "DjkGrid";

const char* const kFilterItems[kDjkFilterCount] = {"全部", "胜", "和", "负", "非胜", "非和", "非负"};
const char* const kResultHeader = "结果";
const char* const kLoadText = "载入主棋盘(&L)";
const char* const kDeleteText = "删除棋谱(&D)";

// Two names of one file: the same text, the same path once normalised, or one existing file.
bool SameFile(const std::string& gbkA, const std::string& gbkB) {
    if (gbkA == gbkB) return true;
    const std::optional<std::filesystem::path> a = platform::ToOsPath(gbkA), b = platform::ToOsPath(gbkB);
    if (!a || !b) return false;
    if (a->lexically_normal() == b->lexically_normal()) return true;
    std::error_code unknown;
    return std::filesystem::equivalent(*a, *b, unknown);
}

}  // namespace

// The grid in virtual mode: a cell's row is read from the database when the view first asks.
class DjkGridModel : public QAbstractTableModel {
public:
    DjkGridModel(CDjkBar& bar, CDjkPositionQuery& query, CDjkDatabase& djk, std::function<CChessGame&()> game)
        : QAbstractTableModel(&bar), m_query(query), m_djk(djk), m_game(std::move(game)) {}

    void Reset(int rows, const std::string& header) {
        beginResetModel();
        m_rows = rows;
        m_header = header;
        endResetModel();
    }
    int Listed() const { return m_listed; }
    void SetListed(int listed) { m_listed = listed; }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole && index.column() == 0) return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole || index.row() >= m_listed || !m_djk.IsOpen()) return {};
        return platform::GbkToQString(m_query.CellText(m_djk.Db(), index.row(), index.column(), m_game()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::TextAlignmentRole && section == 0) return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole) return {};
        return platform::GbkToQString(section == 0 ? kResultHeader : m_header);
    }

private:
    CDjkPositionQuery& m_query;
    CDjkDatabase& m_djk;
    std::function<CChessGame&()> m_game;
    int m_rows = kMinimumRows;
    int m_listed = 0;
    std::string m_header = " ";
};

// A game's line is wider than the docked pane: a click on it must not scroll the grid sideways,
// which would slide the result and the red player's name out of sight. Rows still come into view.
class DjkGridView : public QTableView {
public:
    using QTableView::QTableView;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        const int across = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(across);
    }
};

CDjkBar::CDjkBar(DjkPaneServices services, QWidget* parent) : QWidget(parent), m_services(std::move(services)) {
    // The three selectors in two rows: side by side, as one tool bar, they need some 470 pixels,
    // and in the pane as docked at first the name and the next moves' figures were out of reach.
    m_filter = new QComboBox(this);
    for (const char* item : kFilterItems) m_filter->addItem(platform::GbkToQString(item));
    m_filter->setFixedWidth(100);
    m_name = new QComboBox(this);
    m_name->setEditable(true);
    m_name->addItem(QString());
    m_name->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_name->setMinimumContentsLength(6);
    m_nextMove = new QComboBox(this);
    m_nextMove->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_nextMove->setMinimumContentsLength(12);
    // The list drops wide enough for a move's figures, however narrow the pane.
    m_nextMove->view()->setMinimumWidth(350);
    auto* selectors = new QGridLayout;
    selectors->setContentsMargins(0, 1, 0, 1);
    selectors->setSpacing(2);
    selectors->addWidget(m_filter, 0, 0);
    selectors->addWidget(m_name, 0, 1);
    selectors->addWidget(m_nextMove, 1, 0, 1, 2);
    selectors->setColumnStretch(1, 1);

    m_grid = new DjkGridView(this);
    m_model = new DjkGridModel(*this, m_query, m_djk, m_services.mainGame);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->setColumnWidth(0, 40);
    m_grid->setColumnWidth(1, 300);
    if (m_services.loadLayout)
        if (const std::optional<std::string> columns = m_services.loadLayout(kGridName))
            m_grid->horizontalHeader()->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*columns)));

    // Why the grid is empty when a setting keeps it so: the grid alone looks like a database
    // without games.
    m_notice = new QLabel(this);
    m_notice->setObjectName("DjkNotice");
    m_notice->setWordWrap(true);
    m_notice->setMargin(4);
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 1);
    layout->setSpacing(1);
    layout->addLayout(selectors);
    layout->addWidget(m_notice);
    layout->addWidget(m_grid);

    connect(m_filter, &QComboBox::activated, this, [this] { OnSelectors(0); });
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, [this] { OnSelectors(0); });
    connect(m_nextMove, &QComboBox::activated, this, [this] { OnSelectors(1); });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { OnPreview(index.row()); });
    platform::MainBus().Attach(*this);
}

CDjkBar::~CDjkBar() {
    platform::MainBus().Detach(*this);
    if (m_services.saveLayout)
        m_services.saveLayout(kGridName, m_grid->horizontalHeader()->saveState().toBase64().toStdString());
}

platform::LResult CDjkBar::OnMessage(platform::Message& message) {
    switch (message.id) {
        case platform::UM_DJK_QUERY: {
            // A move's query carries its copy of the game (the wparam points into it as well).
            const auto* game = reinterpret_cast<const CChessGame*>(message.wparam);
            const int* mode = reinterpret_cast<const int*>(message.lparam);
            return Query(game ? *game : m_services.mainGame(), mode ? *mode : 0, mode != nullptr);
        }
        case platform::WM_COMMAND:
            if (message.wparam == platform::ID_DJK_RELEASE_FILE)
                if (const auto* path = std::any_cast<std::string>(&message.payload)) ReleaseFile(*path);
            if (message.wparam == platform::ID_DJK_REOPEN_FILE) ReopenFile();
            if (message.wparam == kLoadGame) OnLoadGame();
            if (message.wparam == kAddGames) OnAddGames();
            if (message.wparam == kDeleteGames) OnDeleteGames();
            if (message.wparam == kExportGames) OnExportGames();
            return 0;
        default:
            return 0;
    }
}

void CDjkBar::OnSelectors(int mode) {
    int queryMode = mode;
    platform::MainBus().Send(this, platform::UM_DJK_QUERY, 0, reinterpret_cast<platform::LParam>(&queryMode));
    m_grid->setFocus();
}

int CDjkBar::Query(const CChessGame& game, int mode, bool readMoveSelection) {
    // No database work at all while nobody can see the pane; it looks again when it shows.
    if (!isVisible()) {
        m_queryMissed = true;
        return 0;
    }
    m_queryMissed = false;
    if (m_fileReleased || m_importing) return 0;
    const DjkPaneSettings settings = m_services.settings();
    if (!settings.useDjk || settings.file.empty()) {
        m_djk.Close();
        Empty();
        ShowNotice(kDjkNoticeOff);
        return 0;
    }
    const std::optional<std::filesystem::path> path = platform::ToOsPath(settings.file);
    std::error_code missing;
    if (!path || !std::filesystem::exists(*path, missing)) {
        ShowNotice(platform::FormatText(kDjkNoticeUnreadable, settings.file.c_str()));
        TellUnreadable(kDjkPathError, settings.file);
        return 0;
    }
    // A file replaced under the open connection (by another copy of the program's builder, say)
    // is opened anew: the connection would go on reading the replaced one.
    if (m_djk.IsOpen() && (m_djk.Path() != settings.file || !m_djk.StillOnDisk())) m_djk.Close();
    if (!m_djk.IsOpen()) m_djk.Open(settings.file);
    if (!m_djk.IsOpen()) {
        Empty();
        ShowNotice(platform::FormatText(kDjkNoticeUnreadable, settings.file.c_str()));
        TellUnreadable(kDjkFormatError, settings.file);
        return 0;
    }
    const int moveSelection = readMoveSelection ? std::max(0, m_nextMove->currentIndex()) : 0;
    if (mode == 0) {
        if (!m_query.Rebuild(m_djk.Db(), game, m_filter->currentIndex(), platform::QStringToGbk(m_name->currentText()),
                             &m_djk.Fill())) {
            ShowNotice(platform::FormatText(kDjkNoticeUnreadable, settings.file.c_str()));
            TellUnreadable(kDjkFormatError, settings.file);
            return 0;
        }
        m_toldUnreadable.clear();
        m_nextMove->clear();
        for (const std::string& line : m_query.SelectorLines()) m_nextMove->addItem(platform::GbkToQString(line));
        m_nextMove->setCurrentIndex(m_nextMove->count() > 0 ? 0 : -1);
    } else if (!m_query.SelectMove(moveSelection)) {
        return 0;
    }
    if (settings.autoSearch || mode == 1) {
        ShowListing();
        ShowNotice({});
        return 1;
    }
    // As it always did, the pane follows the board only with the automatic query on; it says so.
    Empty();
    ShowNotice(kDjkNoticeNoSync);
    return 0;
}

void CDjkBar::ShowNotice(const std::string& gbkText) {
    m_notice->setText(platform::GbkToQString(gbkText));
    m_notice->setVisible(!gbkText.empty());
}

// The pane looks up every position the board shows: a file that stays missing or unreadable is told
// once, not again at every move of a game (each box stopped play against the engine until it was
// answered). It is told again once it was read in between, or when another file is chosen.
void CDjkBar::TellUnreadable(const char* text, const std::string& file) {
    std::string fault = file + '\n' + text;
    if (fault == m_toldUnreadable) return;
    m_toldUnreadable = std::move(fault);
    platform::AskUser(text, {}, platform::Buttons::Ok, platform::Icon::Error);
}

void CDjkBar::ShowListing() {
    m_total = m_query.Counts().total;
    m_model->SetListed(m_total);
    m_model->Reset(std::max(m_total, kMinimumRows) + 1, m_query.HeaderText());
    m_grid->clearSelection();
    m_grid->scrollToTop();
}

void CDjkBar::Empty() {
    m_total = 0;
    m_query.Clear();
    m_nextMove->clear();
    m_model->SetListed(0);
    m_model->Reset(kMinimumRows + 1, "");
    m_grid->clearSelection();
}

std::vector<int> CDjkBar::SelectedRows() const {
    std::set<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedIndexes())
        if (index.row() < m_total) rows.insert(index.row());
    return {rows.begin(), rows.end()};
}

void CDjkBar::OnLoadGame() {
    const QModelIndex current = m_grid->currentIndex();
    if (!m_djk.IsOpen() || !current.isValid() || current.row() >= m_total) return;
    const std::optional<DjkGameRow> row = m_query.Row(m_djk.Db(), current.row());
    if (!row || row->vno < 1) return;
    const std::optional<DjkStoredGame> stored = ReadStoredGame(m_djk.Db(), row->vno);
    if (!stored) return;
    const int result = row->vresult >= 0 && row->vresult <= 4 ? row->vresult : 0;
    const std::string title = WithDjkDate(row->red + " " + kDjkResultNames[result] + " " + row->black, row->vdate);
    m_services.loadGame(*stored, *row, title);
}

void CDjkBar::OnPreview(int row) {
    if (!m_djk.IsOpen() || row < 0 || row >= m_total || !m_services.preview) return;
    const std::optional<DjkGameRow> listed = m_query.Row(m_djk.Db(), row);
    if (!listed) return;
    const std::optional<DjkStoredGame> stored = ReadStoredGame(m_djk.Db(), std::max(listed->vno, 1));
    if (!stored) return;
    m_services.preview(*stored, std::max(m_services.mainGame().m_nPly - 1, 0));
}

void CDjkBar::QueryBoardPosition() { platform::MainBus().Send(this, platform::UM_DJK_QUERY); }

void CDjkBar::ReleaseFile(const std::string& gbkPath) {
    const DjkPaneSettings settings = m_services.settings();
    const bool holds = (m_djk.IsOpen() && SameFile(m_djk.Path(), gbkPath)) ||
                       (settings.useDjk && !settings.file.empty() && SameFile(settings.file, gbkPath));
    if (!holds) return;
    m_djk.Close();
    m_fileReleased = true;
}

void CDjkBar::ReopenFile() {
    if (!m_fileReleased) return;
    m_fileReleased = false;
    if (isVisible())
        QueryBoardPosition();
    else
        m_queryMissed = true;
}

void CDjkBar::QueryAgain() {
    int mode = 0;
    platform::MainBus().Send(this, platform::UM_DJK_QUERY, 0, reinterpret_cast<platform::LParam>(&mode));
}

void CDjkBar::OnAddGames() {
    if (!m_services.chooseRecordFiles || !OpenForAdding()) return;
    const std::vector<std::string> paths = m_services.chooseRecordFiles();
    if (paths.empty() || !FileStillThere()) return;
    const DjkImportResult result = ImportOffTheWindowThread(paths);
    // The pane's connection was closed for the import: the query opens the file as it is now.
    QueryAgain();
    if (result.stopped) {
        platform::AskUser(kDjkAddStopped, {}, platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    // The games left out are told after the commit, so no question holds the file's write lock open.
    if (const std::string leftOut = DjkLeftOutText(result); !leftOut.empty())
        platform::AskUser(leftOut, {}, platform::Buttons::Ok, platform::Icon::Error);
    // A file the system will not let us write (read-only, or another copy of the program holding
    // it past the busy time-out) takes nothing: the user must not believe the games are in it.
    if (result.failed > 0)
        platform::AskUser(platform::FormatText(kDjkAddFailed, result.failed), {}, platform::Buttons::Ok,
                          platform::Icon::Error);
}

// The import writes through a connection of its own on the worker; the pane's is closed until it
// has ended (the next query opens it again), so that neither the listing's reads nor the rows read
// ahead meet the import's transaction, and the pane lists nothing meanwhile.
DjkImportResult CDjkBar::ImportOffTheWindowThread(const std::vector<std::string>& paths) {
    const std::string file = CDjkDatabase::FileOf(m_djk.Path());
    m_djk.Close();
    m_importing = true;
    DjkImportWindow window(this);
    const DjkImportResult result =
        window.Run(file, paths, m_services.leastMoves ? m_services.leastMoves() : kDjkLeastMoves);
    m_importing = false;
    return result;
}

// Adding needs the database the settings name, open even while the pane has not listed from it.
bool CDjkBar::OpenForAdding() {
    if (m_djk.IsOpen()) return true;
    const DjkPaneSettings settings = m_services.settings();
    if (!settings.useDjk || settings.file.empty()) {
        platform::AskUser(kDjkAddNeedsDatabase, {}, platform::Buttons::Ok, platform::Icon::Information);
        return false;
    }
    // The builder is rewriting the file: it is given back when the builder ends.
    if (!m_fileReleased) {
        const std::optional<std::filesystem::path> path = platform::ToOsPath(settings.file);
        std::error_code missing;
        if (path && std::filesystem::exists(*path, missing)) m_djk.Open(settings.file);
    }
    if (m_djk.IsOpen()) return true;
    platform::AskUser(platform::FormatText(kDjkNoticeUnreadable, settings.file.c_str()), {}, platform::Buttons::Ok,
                      platform::Icon::Error);
    return false;
}

void CDjkBar::OnDeleteGames() {
    if (!m_djk.IsOpen()) return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !FileStillThere()) return;
    const int marked = DeleteListedGames(m_djk.DbToWrite(), m_query, rows);
    if (marked < 0) platform::AskUser(kDjkDeleteFailed, {}, platform::Buttons::Ok, platform::Icon::Error);
    if (marked <= 0) return;
    QueryAgain();
}

// The open handle outlives its file: on a folder that was removed or unmounted, or under a file
// put in its place, a write would go into a file nobody can open again and be lost without a word.
bool CDjkBar::FileStillThere() {
    if (m_djk.StillOnDisk()) return true;
    platform::AskUser(kDjkPathError, {}, platform::Buttons::Ok, platform::Icon::Error);
    return false;
}

void CDjkBar::OnExportGames() {
    if (!m_djk.IsOpen() || !m_services.exportChoice) return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    const std::optional<DjkExportChoice> choice = m_services.exportChoice();
    if (!choice) return;
    const DjkExportOutcome outcome = ExportListedGames(m_djk.Db(), m_query, rows, choice->folder, choice->style);
    if (outcome.complete)
        platform::AskUser(kDjkExportDone);
    else
        platform::AskUser(platform::FormatText(kDjkExportFailed, outcome.failedPath.c_str()), {}, platform::Buttons::Ok,
                          platform::Icon::Error);
}

std::unique_ptr<QMenu> CDjkBar::ContextMenu() {
    if (m_services.engineSearching && m_services.engineSearching()) return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(platform::GbkToQString(kLoadText), this, [this] { OnLoadGame(); });
    menu->addSeparator();
    menu->addAction(platform::GbkToQString(kDjkAddText), this, [this] { OnAddGames(); });
    menu->addAction(platform::GbkToQString(kDeleteText), this, [this] { OnDeleteGames(); });
    menu->addAction(platform::GbkToQString(kDjkExportText), this, [this] { OnExportGames(); });
    menu->addSeparator();
    return menu;
}

// The file opens as soon as the pane shows, so that the handle reads ahead what the first query
// needs while the rest of the program starts; a missing or bad file is reported by that query.
// A pane that missed the board's moves while hidden (behind another tab, say) looks the position
// up once the showing is done, rather than list the games of a position no longer on the board.
void CDjkBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_fileReleased) return;
    if (m_queryMissed)
        QTimer::singleShot(0, this, [this] {
            if (m_queryMissed && isVisible()) QueryBoardPosition();
        });
    const DjkPaneSettings settings = m_services.settings();
    if (!settings.useDjk || settings.file.empty() || (m_djk.IsOpen() && m_djk.Path() == settings.file)) return;
    const std::optional<std::filesystem::path> path = platform::ToOsPath(settings.file);
    std::error_code missing;
    if (path && std::filesystem::exists(*path, missing)) m_djk.Open(settings.file);
}

void CDjkBar::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_grid->geometry().contains(event->pos())) return QWidget::contextMenuEvent(event);
    std::unique_ptr<QMenu> menu = ContextMenu();
    if (!menu) return;
    m_grid->setFocus();
    menu->exec(event->globalPos());
}
