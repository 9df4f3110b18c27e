#include "online/ui/yt_info_bar.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include "online/platform_panes.h"
#include "online/ui/player_info_model.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {
constexpr const char* kGridName = "YTInfoGrid";
constexpr const char* kSplitName = "YTInfoSplit";
constexpr int kFirstRowHeight = 100;
}  // namespace

CYTInfoBar::CYTInfoBar(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_model(new PlayerInfoModel(this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_grid = new QTableView(m_splitter);
    m_grid->setObjectName("YTInfoGrid");
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    // Three rows under the header fit the splitter's first row of 100 pixels.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    for (int column = 0; column < PlayerInfoModel::kColumns; ++column)
        m_grid->setColumnWidth(column, PlayerInfoModel::kWidths[column]);
    m_log = new QTextEdit(m_splitter);
    m_log->setObjectName("YTInfoLog");
    m_log->setReadOnly(true);
    m_log->setFrameShape(QFrame::StyledPanel);
    m_log->setFrameShadow(QFrame::Sunken);
    m_log->setStyleSheet("QTextEdit { background-color: rgb(204, 255, 204); color: black; }");
    QFont font = m_log->font();
    font.setPointSize(10);
    m_log->setFont(font);
    m_splitter->addWidget(m_grid);
    m_splitter->addWidget(m_log);
    m_splitter->setSizes({kFirstRowHeight, kFirstRowHeight * 2});
    box->addWidget(m_splitter);
    if (m_services.loadLayout) {
        if (const auto columns = m_services.loadLayout(kGridName))
            m_grid->horizontalHeader()->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*columns)));
        if (const auto split = m_services.loadLayout(kSplitName))
            m_splitter->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*split)));
    }
    platform::MainBus().Attach(*this);
}

CYTInfoBar::~CYTInfoBar() {
    platform::MainBus().Detach(*this);
    if (!m_services.saveLayout) return;
    m_services.saveLayout(kGridName, m_grid->horizontalHeader()->saveState().toBase64().toStdString());
    m_services.saveLayout(kSplitName, m_splitter->saveState().toBase64().toStdString());
}

platform::LResult CYTInfoBar::OnMessage(platform::Message& message) {
    if (message.id != platform::UM_INFOTEXT || !isVisible()) return 0;
    const auto* update = std::any_cast<online::InfoPaneUpdate>(&message.payload);
    if (!update) return 0;
    const bool paused = m_services.paused && m_services.paused();
    if (!paused && !update->text.empty()) {
        QTextCursor end = m_log->textCursor();
        end.movePosition(QTextCursor::End);
        // The server's lines end in CR LF; the log keeps one line break each.
        QString text = platform::GbkToQString(update->text);
        text.remove('\r');
        end.insertText(text);
        m_log->setTextCursor(end);
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
    }
    m_model->Reload(update->rows);
    return 1;
}
