#include "view/ui/his_move_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/chess_game.h"
#include "core/chess_types.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "view/history_texts.h"
#include "view/ui/history_model.h"
#include "view/ui/splitter_ex.h"

namespace {

constexpr const char* kSplitterName = "HisMoveSplit";
constexpr int kSplitterDefault = 230;
constexpr int kMoveColumn = 1;

// The box's text to and from the game's comments, whose lines end in CR LF.
QString ShownText(const std::string& gbk) {
    QString text = platform::GbkToQString(gbk);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string StoredText(const QString& shown) {
    QString text = shown;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return platform::QStringToGbk(text);
}

}  // namespace

CHisMoveBar::CHisMoveBar(Links links, QWidget* parent)
    : QWidget(parent),
      m_links(std::move(links)),
      m_splitter(new CBCGPSplitterEx(Qt::Vertical, this)),
      m_grid(new QTableView(m_splitter)),
      m_model(new HistoryModel(this)),
      m_edit(new QTextEdit(m_splitter)) {
    setObjectName("HisMoveBar");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_splitter);

    m_grid->setObjectName("HisMoveGrid");
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(GridRowHeight(m_grid->fontMetrics().height()));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The columns keep their widths, unless this system's font needs more for a whole key.
    for (int column = 0; column < kHistoryColumns; ++column)
        m_grid->setColumnWidth(column, HistoryColumnsTable()[column].width);
    const int keyWidth = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000000")) + 12;
    m_grid->setColumnWidth(kHistoryColumns - 1, std::max(HistoryColumnsTable()[kHistoryColumns - 1].width, keyWidth));
    QPalette gridColours = m_grid->palette();
    gridColours.setColor(QPalette::Base, QColor(228, 243, 254));
    gridColours.setColor(QPalette::Text, Qt::black);  // a dark look's light text would vanish on it
    m_grid->setPalette(gridColours);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!m_bSelecting && current.isValid()) OnRowSelected(current.row());
    });

    m_edit->setObjectName("HisMoveText");
    m_edit->setAcceptRichText(false);
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPointSize(10);  // 200 twips
    m_edit->setFont(font);
    // Two lines of a comment are enough to see there is one. The box's own least height (70) made
    // this pane, with the move list's three rows, the tallest of the side column, and the
    // window's least height then outgrew a screen scaled by two.
    m_edit->setMinimumHeight(2 * QFontMetrics(font).lineSpacing() + 2 * m_edit->frameWidth() +
                             2 * static_cast<int>(m_edit->document()->documentMargin()));
    QPalette editColours = m_edit->palette();
    editColours.setColor(QPalette::Base, QColor(204, 255, 204));
    editColours.setColor(QPalette::Text, Qt::black);
    m_edit->setPalette(editColours);
    m_edit->installEventFilter(this);

    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The move list keeps its header and three rows whatever height was stored.
    const int threeRows = m_grid->horizontalHeader()->sizeHint().height() +
                          3 * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth() +
                          m_grid->horizontalScrollBar()->sizeHint().height();
    m_splitter->LoadState(m_links.layout, kSplitterName, kSplitterDefault, threeRows);
}

CHisMoveBar::~CHisMoveBar() { m_splitter->SaveState(m_links.layout, kSplitterName, kSplitterDefault); }

platform::LResult CHisMoveBar::OnMessage(platform::Message& message) {
    const CChessGame* game = message.wparam ? reinterpret_cast<const CChessGame*>(message.wparam) : m_links.game;
    const int value = static_cast<int>(message.lparam);
    switch (message.id) {
        case platform::UM_HISMOVE_SHOW:
            return OnHisMoveShow(game, value);
        case platform::UM_HISMOVE_ADD:
            return OnHisMoveAdd(game, value);
        case platform::UM_HISMOVE_SELECT:
            return OnHisMoveSelect(game, value);
        case platform::UM_HISMOVE_TRUNCATE:
            return OnHisMoveTruncate(game, value);
        default:
            return 0;
    }
}

platform::LResult CHisMoveBar::OnHisMoveShow(const CChessGame* game, int ply) {
    if (!game || game->m_nLastPly < 1 || game->m_nLastPly > MAX_PLIES || ply == 0) return 0;
    m_model->Reload(game);
    m_bSelecting = true;
    m_grid->clearSelection();
    if (ply > 0) {
        m_grid->scrollTo(m_model->index(std::min(ply, m_model->VirtualRows() - 1), 0));
        SelectMoveCell(ply - 1);
    } else {
        m_grid->scrollToTop();
    }
    m_bSelecting = false;
    // Another game or a new move: the box shows the chosen row's comment, so that nothing left from
    // an earlier game is shown, or stored into this one when the user edits it. Text the user is
    // still typing stays until it is stored.
    if (!m_edit->document()->isModified()) {
        m_nSelPly = std::clamp(ply - 1, 0, MAX_PLIES - 1);
        ShowText(game->m_comments[m_nSelPly], true);
    }
    return 1;
}

platform::LResult CHisMoveBar::OnHisMoveAdd(const CChessGame* game, int ply) {
    if (!game || !isVisible()) return 0;
    const int index = ply - 1;
    if (const int rows = HistoryRowsAfterAdd(m_model->VirtualRows(), index); rows != m_model->VirtualRows())
        m_model->SetVirtualRows(rows);
    m_model->Reload(game);
    m_bSelecting = true;
    m_grid->clearSelection();
    const bool minimised = m_links.mainWindowMinimised && m_links.mainWindowMinimised();
    if (m_bFollow && !minimised && isVisible()) {
        m_grid->scrollTo(m_model->index(std::min(index + 1, m_model->VirtualRows() - 1), 0));
        SelectMoveCell(index);
    }
    m_bSelecting = false;
    if (index >= 1 && index < MAX_PLIES && !game->m_comments[index].empty()) {
        m_nSelPly = index;
        ShowText(game->m_comments[index], true);
    }
    m_nLastAdded = index;
    return index;
}

platform::LResult CHisMoveBar::OnHisMoveSelect(const CChessGame* game, int ply) {
    const int row = ply - 1;
    m_nSelPly = row;
    ShowText(game && row >= 0 && row < MAX_PLIES ? game->m_comments[row] : std::string(), true);
    m_bSelecting = true;
    m_grid->clearSelection();
    if (row >= 0) {
        m_grid->scrollTo(m_model->index(std::min(row, m_model->VirtualRows() - 1), 0));
        SelectMoveCell(row);
    }
    m_bSelecting = false;
    return 0;
}

platform::LResult CHisMoveBar::OnHisMoveTruncate(const CChessGame* game, int flag) {
    if (!game) return 0;
    if (flag == 0) {
        // The cut plies' comments go with them (the game is ours to change while its sender waits).
        if (CChessGame* live = m_links.game; live == game)
            for (int ply = live->m_nPly; ply <= live->m_nLastPly && ply < MAX_PLIES; ++ply)
                live->m_comments[ply].clear();
        m_model->Reload(game);
        m_model->ClearFrom(game->m_nPly + 1);
    }
    return OnHisMoveSelect(game, game->m_nPly);
}

void CHisMoveBar::OnRowSelected(int row) {
    const CChessGame* snapshot = m_model->Snapshot();
    if (!snapshot || row < 0 || row >= snapshot->m_nLastPly) return;
    m_nSelPly = row;
    ShowText(HistoryGameText(*snapshot, row), false);
    if (m_links.engineSides && m_links.engineSides() == SIDE_BOTH) return;
    platform::MessageBus& bus = platform::MainBus();
    bus.Send(m_links.view, platform::UM_GOTOPLY, static_cast<platform::WParam>(row + 1), 0);
    // The curve reads the copy this pane holds: it lives on this thread and stays consistent.
    bus.Post(m_links.curve, platform::UM_CURVE_UPDATE, reinterpret_cast<platform::WParam>(snapshot), snapshot->m_nPly);
}

void CHisMoveBar::OnCommentKillFocus() {
    if (!m_edit->document()->isModified()) return;
    m_edit->document()->setModified(false);
    if (!m_links.game || m_nSelPly < 0 || m_nSelPly >= MAX_PLIES) return;
    std::string& comment = m_links.game->m_comments[m_nSelPly];
    const std::string edited = StoredText(m_edit->toPlainText());
    comment = m_bCommentMode ? edited : CommentFromEditedGameText(edited, m_strGameText, comment);
    m_model->SetComment(m_nSelPly, comment);
}

void CHisMoveBar::SelectMoveCell(int row) {
    if (row < 0 || row >= m_model->VirtualRows()) return;
    const QModelIndex cell = m_model->index(row, kMoveColumn);
    m_grid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
}

void CHisMoveBar::ShowText(const std::string& gbk, bool commentOfSelectedPly) {
    m_edit->setPlainText(ShownText(gbk));
    m_edit->document()->setModified(false);
    m_bCommentMode = commentOfSelectedPly;
    m_strGameText = commentOfSelectedPly ? std::string() : gbk;
}

void CHisMoveBar::CopySelection() {
    QModelIndexList cells = m_grid->selectionModel()->selectedIndexes();
    if (cells.isEmpty()) return;
    std::sort(cells.begin(), cells.end());
    QString text;
    int row = cells.front().row();
    for (const QModelIndex& cell : cells) {
        if (!text.isEmpty()) text += cell.row() == row ? QStringLiteral("\t") : QStringLiteral("\n");
        row = cell.row();
        text += cell.data().toString();
    }
    QApplication::clipboard()->setText(text);
}

void CHisMoveBar::SelectAll() {
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_bSelecting = true;
    m_grid->selectAll();
    m_bSelecting = false;
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
}

bool CHisMoveBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::FocusOut) OnCommentKillFocus();
    return QWidget::eventFilter(watched, event);
}

void CHisMoveBar::contextMenuEvent(QContextMenuEvent* event) {
    m_grid->setFocus();
    QMenu menu(this);
    menu.addAction(platform::GbkToQString("复制(&C)"), this, [this] { CopySelection(); });
    menu.addAction(platform::GbkToQString("全选(&A)\tCtrl+A"), this, [this] { SelectAll(); });
    menu.exec(event->globalPos());
}

void CHisMoveBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A record shown while the pane was hidden (behind another tab, or before the window first
    // showed) was scrolled in a viewport of no real size, which left only its last moves at the
    // top of an empty list. Once the layout has given the grid its size, the chosen row goes to
    // the bottom, with the moves before it above and the move numbers in sight.
    ComeIntoSight();
}

void CHisMoveBar::ComeIntoSight() {
    QTimer::singleShot(0, this, [this] { ScrollChosenRowIntoView(); });
}

void CHisMoveBar::ScrollChosenRowIntoView() {
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    if (!current.isValid()) return;
    const int after = std::min(current.row() + 1, m_model->VirtualRows() - 1);
    m_grid->scrollTo(m_model->index(after, 0), QAbstractItemView::PositionAtBottom);
    m_grid->horizontalScrollBar()->setValue(0);
}

void CHisMoveBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
