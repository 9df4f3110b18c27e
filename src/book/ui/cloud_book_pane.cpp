#include "book/ui/cloud_book_pane.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstring>

#include "book/cloud_score_curve.h"
#include "book/relayed_move_rule.h"
#include "core/fen.h"
#include "core/game_snapshot.h"
#include "core/notation.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/legible_colour.h"
#include "platform/window_messages.h"

namespace {

using platform::GbkToQString;

constexpr const char* kHeaders[4] = {"着法", "排序", "分数", "备注"};
constexpr int kWidths[4] = {55, 45, 45, 100};
constexpr const char* kQueueTip = "提请云库重新分析";
constexpr const char* kRequeryTip = "重新获取云库结果";
constexpr const char* kCurveTip = "获取云库曲线";
constexpr const char* kCurveMenuText = "获取云库曲线(&C)";
constexpr const char* kLineMenuText = "获取思考细节(&A)";
constexpr int kFirstRowHeight = 160;
constexpr const char* kGridName = "NetVynGrid";
constexpr const char* kSplitterName = "NetVynSplit";

QString MoveText(const NetBookMove& row, const CChessGame& game) {
    std::string text = MoveToChinese(static_cast<MOVE>(row.move & 0xFFFF), game.m_board);
    text = text.substr(0, std::strlen(text.c_str()));
    return GbkToQString(text.size() < 8 ? std::string("??") : text.substr(0, 8));
}

}  // namespace

CNetVynBar::CNetVynBar(CloudPaneServices services, QWidget* parent)
    : QWidget(parent),
      m_services(std::move(services)),
      m_best(m_services.best ? m_services.best : std::make_shared<CloudBestMove>()),
      m_client(std::make_unique<CloudBookClient>(m_services.client)) {
    platform::MainBus().Attach(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->addAction(QStringLiteral("\u25B6"), this, &CNetVynBar::OnQueue)
        ->setToolTip(QString::fromUtf8(kQueueTip));
    m_toolBar->addAction(QStringLiteral("\u21BB"), this, &CNetVynBar::OnRequery)
        ->setToolTip(QString::fromUtf8(kRequeryTip));
    m_toolBar->addAction(QStringLiteral("\u223F"), this, &CNetVynBar::OnQueryScore)
        ->setToolTip(QString::fromUtf8(kCurveTip));
    layout->addWidget(m_toolBar);
    m_failure = new QLabel(this);
    m_failure->setWordWrap(true);
    m_failure->setMargin(2);
    ColourFailureLine();
    m_failure->hide();
    layout->addWidget(m_failure);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_grid = new QTableWidget(kNetBookRows, 4, splitter);
    m_grid->setObjectName(kGridName);
    for (int c = 0; c < 4; ++c) {
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kHeaders[c])));
        m_grid->setColumnWidth(c, kWidths[c]);
    }
    m_grid->verticalHeader()->setFixedWidth(25);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setStyleSheet(
        QStringLiteral("QTableWidget { alternate-background-color: #E4F3FE; background: #E4F3FE; color: black; }"));
    connect(m_grid, &QTableWidget::currentCellChanged, this, &CNetVynBar::OnSelectionChanged);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        m_grid->selectRow(row);
        PlaySelectedMove();
    });
    m_edit = new QTextEdit(splitter);
    m_edit->setReadOnly(true);
    m_edit->setStyleSheet(QStringLiteral("QTextEdit { background: #CCFFCC; color: black; }"));
    splitter->setSizes({kFirstRowHeight, 40});
    layout->addWidget(splitter);
    m_splitter = splitter;
    RestoreLayout();
    ShowRows();
}

CNetVynBar::~CNetVynBar() {
    m_client.reset();
    if (m_services.saveLayout) {
        m_services.saveLayout(kGridName, m_grid->horizontalHeader()->saveState().toBase64().toStdString());
        m_services.saveLayout(kSplitterName, m_splitter->saveState().toBase64().toStdString());
    }
    platform::MainBus().Detach(*this);
}

void CNetVynBar::RestoreLayout() {
    if (!m_services.loadLayout) return;
    if (const std::optional<std::string> grid = m_services.loadLayout(kGridName))
        m_grid->horizontalHeader()->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*grid)));
    if (const std::optional<std::string> rows = m_services.loadLayout(kSplitterName))
        m_splitter->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*rows)));
}

CloudPaneSettings CNetVynBar::CurrentSettings() const {
    return m_services.settings ? m_services.settings() : CloudPaneSettings{};
}

platform::LResult CNetVynBar::OnMessage(platform::Message& message) {
    if (message.id != platform::UM_CLOUD_QUERY) return 0;
    // A move's query carries the game as it stood after the move; the others ask about the live game.
    const GameSnapshot posted = SnapshotIn(message.payload);
    if (!posted && !m_services.game) return 0;
    return OnCloudQuery(message.lparam, posted ? *posted : *m_services.game, posted);
}

CloudReply CNetVynBar::BestReply() const { return m_best->Last(); }

platform::LResult CNetVynBar::OnCloudQuery(platform::LParam kind, const CChessGame& game, GameSnapshot posted) {
    // A move's question read after a later move was announced: the game has left its position and
    // the later question waits behind this one. Asking it would move the control thread's wait for
    // the best move off the position on the board, and its rows would be replaced at once.
    if (posted && m_best->Left(posted->m_key)) return 0;
    if (!m_services.game || (m_services.mayRefresh && !m_services.mayRefresh())) {
        // Nothing will be asked: an engine's turn must not wait for it.
        m_best->Forget();
        return 0;
    }
    const CloudPaneSettings settings = CurrentSettings();
    const bool paused = m_services.paused && m_services.paused();
    const bool movesQuestion = posted != nullptr;
    ++m_generation;
    m_asked = std::move(posted);
    m_client->DropPendingMoveQueries();
    m_rows.fill(NetBookMove{});
    m_nLastCol = m_nLastRow = -1;
    // The best move first: the control thread may wait for it at the engine's turn. Without the
    // question the last answer belongs to the position before and must not be played here.
    if (!paused && settings.bAutoMove)
        AskBestMove(game, movesQuestion);
    else
        m_best->Forget();
    // A paused cloud shows no rows, even for a forced query.
    ShowFailure({});
    if (!paused && ((isVisible() && settings.NetVyn) || kind == kForcedQuery) && !Ask(CloudAction::AllMoves, game))
        ShowFailure(CloudNoHostText());
    if (isVisible()) {
        QString notice = GbkToQString(CloudNoticeText(settings.notice));
        notice.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_edit->setPlainText(notice);
        m_edit->verticalScrollBar()->setValue(0);
        ShowRows();
    }
    return 1;
}

bool CNetVynBar::Ask(CloudAction action, const CChessGame& game) {
    const CloudPaneSettings settings = CurrentSettings();
    const int generation = m_generation;
    return m_client->Ask(MakeCloudQuery(action, game, settings.options), [this, generation](const CloudAnswer& answer) {
        QMetaObject::invokeMethod(
            this, [this, answer, generation] { Apply(answer, generation); }, Qt::QueuedConnection);
    });
}

// Dark red on the light looks; on the black look's dark grey it could not be read, so it is
// lightened there as far as text needs.
void CNetVynBar::ColourFailureLine() {
    QPalette colours = m_failure->palette();
    colours.setColor(QPalette::WindowText, platform::LegibleOn(QColor(0xC0, 0, 0), palette().color(QPalette::Window)));
    m_failure->setPalette(colours);
}

void CNetVynBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && m_failure) ColourFailureLine();
    QWidget::changeEvent(event);
}

void CNetVynBar::ShowFailure(const std::string& text) {
    m_failure->setText(GbkToQString(text));
    m_failure->setVisible(!text.empty());
}

// The answer is handed over on the worker: the control thread must not wait for the window thread,
// which may itself be waiting for the control thread.
void CNetVynBar::AskBestMove(const CChessGame& game, bool movesQuestion) {
    const std::uint64_t position = game.m_key;
    // A move may have been announced since the check above; its position keeps the wait then.
    if (!movesQuestion)
        m_best->Expect(position);
    else if (!m_best->ExpectUnlessLeft(position))
        return;
    const bool asked = m_client->Ask(MakeCloudQuery(CloudAction::BestMove, game, CurrentSettings().options),
                                     [best = m_best, position](const CloudAnswer& answer) {
                                         best->Deliver(position, CloudReplyFromBestMoves(answer.rows));
                                     });
    if (!asked) m_best->Forget();
}

void CNetVynBar::Apply(const CloudAnswer& answer, int generation) {
    if (generation != m_generation) return;
    if (answer.query.action != CloudAction::AllMoves) return;
    m_rows = answer.rows;
    ShowRows();
    ShowFailure(CloudFailureText(answer));
}

void CNetVynBar::ShowRows() {
    const QSignalBlocker block(m_grid);
    m_grid->clearSelection();
    for (int r = 0; r < kNetBookRows; ++r) {
        const NetBookMove& row = m_rows[static_cast<std::size_t>(r)];
        const QString cells[4] = {// The rows are moves of the position asked about, which the live game may have left.
                                  row.move ? MoveText(row, m_asked ? *m_asked : *m_services.game) : QString(),
                                  row.move ? GbkToQString(row.rank) : QString(),
                                  row.move ? GbkToQString(row.score) : QString(),
                                  row.move ? GbkToQString(row.note) : QString()};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->scrollToTop();
}

void CNetVynBar::OnSelectionChanged() {
    if (m_nSelMove == 0) m_nLastCol = m_nLastRow = -1;
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    if (row >= 0 && row < kNetBookRows) {
        m_nSelMove = static_cast<MOVE>(m_rows[static_cast<std::size_t>(row)].move & 0xFFFF);
        if ((row != m_nLastRow || column != m_nLastCol) && m_services.selectMoveSource)
            m_services.selectMoveSource(m_nSelMove);
    }
    m_nLastCol = column;
    m_nLastRow = row;
}

void CNetVynBar::PlaySelectedMove() {
    if (!m_nSelMove) return;
    const CChessGame& game = *m_services.game;
    const int recorded =
        game.m_nPly >= 0 && game.m_nPly < MAX_PLIES ? static_cast<int>(game.m_history[game.m_nPly]) : 0;
    if (ChangesRelayedMove(game.m_nPly, recorded, m_nSelMove)) {
        m_nSelMove = 0;
        platform::AskUser(kRelayedMoveRefusal, {}, platform::Buttons::Ok, platform::Icon::Question);
        return;
    }
    if (m_services.playMove) m_services.playMove(m_nSelMove);
    m_nSelMove = 0;
}

void CNetVynBar::OnQueue() {
    if (!m_services.game) return;
    const CloudPaneSettings settings = CurrentSettings();
    // The service only takes note; its reply carries nothing for the pane.
    m_client->Ask(MakeCloudQuery(CloudAction::Analyse, *m_services.game, settings.options), nullptr);
}

void CNetVynBar::OnRequery() { platform::MainBus().Post(this, platform::UM_CLOUD_QUERY, 0, 1); }

void CNetVynBar::OnQueryScore() {
    if (!m_services.game || m_scoreProgress) return;
    const CloudPaneSettings settings = CurrentSettings();
    const std::vector<CloudQuery> queries = CloudScoreQueries(*m_services.game, settings.options);
    m_scoreWords.assign(kCloudCurveWords, 0);
    const int run = ++m_scoreRun;
    m_scoresDue = 0;
    for (std::size_t k = 0; k < queries.size(); ++k) {
        const bool queued = m_client->Ask(queries[k], [this, k, run](const CloudAnswer& answer) {
            QMetaObject::invokeMethod(
                this, [this, k, answer, run] { OnScoreAnswer(static_cast<int>(k), answer, run); },
                Qt::QueuedConnection);
        });
        if (!queued) break;  // no host: nothing is sent at all
        ++m_scoresDue;
    }
    if (m_scoresDue == 0) return EndScoreQuery(true);
    m_scoreProgress =
        new QProgressDialog(QString::fromUtf8("获取云库曲线"), QString::fromUtf8("取消"), 0, m_scoresDue, window());
    m_scoreProgress->setWindowModality(Qt::WindowModal);
    m_scoreProgress->setMinimumDuration(0);
    m_scoreProgress->setAutoClose(false);
    m_scoreProgress->setAutoReset(false);
    connect(m_scoreProgress, &QProgressDialog::canceled, this, [this] { EndScoreQuery(false); });
    m_scoreProgress->show();
}

void CNetVynBar::OnScoreAnswer(int moves, const CloudAnswer& answer, int run) {
    if (run != m_scoreRun || !m_scoreProgress) return;
    StoreCloudScore(m_scoreWords, moves, answer.score);
    // A modal progress dialog runs the event loop inside setValue, so later answers may arrive in
    // there: each answer counts itself down after it, and only the last one ends the query.
    m_scoreProgress->setValue(m_scoreProgress->maximum() - m_scoresDue + 1);
    if (--m_scoresDue == 0) EndScoreQuery(true);
}

void CNetVynBar::EndScoreQuery(bool complete) {
    if (m_scoreProgress) {
        m_scoreProgress->disconnect(this);
        m_scoreProgress->deleteLater();
        m_scoreProgress = nullptr;
    }
    if (!complete) {
        // A cancelled query keeps the curve the user had; the answers still on their way are dropped.
        ++m_scoreRun;
        m_client->DropPending(CloudAction::Score);
        return;
    }
    if (m_services.showCloudCurve) m_services.showCloudCurve(m_scoreWords);
}

std::unique_ptr<QMenu> CNetVynBar::ContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    QAction* curve = menu->addAction(QString::fromUtf8(kCurveMenuText), this, &CNetVynBar::OnQueryScore);
    curve->setData(kQueryScoreCommand);
    QAction* line = menu->addAction(QString::fromUtf8(kLineMenuText), this, &CNetVynBar::OnQueryPv);
    line->setData(kQueryPvCommand);
    line->setEnabled(m_nSelMove != 0);
    return menu;
}

void CNetVynBar::contextMenuEvent(QContextMenuEvent* event) {
    // Over the grid or the notice below it (the splitter holding both); the tool bar keeps its own.
    if (!m_grid->parentWidget()->geometry().contains(event->pos())) return QWidget::contextMenuEvent(event);
    m_grid->setFocus();
    ContextMenu()->exec(event->globalPos());
}

void CNetVynBar::OnQueryPv() {
    if (!m_services.game || m_nSelMove == 0 || !m_services.previewLine) return;
    auto scratch = std::make_unique<CChessGame>();
    if (!SetPosition(m_services.game->GetFen(m_services.game->m_nPly).c_str(), scratch.get())) return;
    if (scratch->GetMoveFlags(m_nSelMove) == MF_ILLEGAL) return;
    scratch->MakeMove(m_nSelMove);
    std::array<int, 256> board{};
    std::copy(std::begin(scratch->m_board), std::end(scratch->m_board), board.begin());
    const int side = scratch->m_nSide;
    const CloudPaneSettings settings = CurrentSettings();
    const bool asked = m_client->Ask(
        MakeCloudQuery(CloudAction::Line, *scratch, settings.options), [this, board, side](const CloudAnswer& answer) {
            QMetaObject::invokeMethod(
                this, [this, board, side, line = answer.line] { m_services.previewLine(board, side, line); },
                Qt::QueuedConnection);
        });
    // Without a host the position after the move still shows, with no line.
    if (!asked) m_services.previewLine(board, side, {});
}
