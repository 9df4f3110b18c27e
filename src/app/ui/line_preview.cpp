#include "app/ui/line_preview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/chess_game.h"
#include "core/fen.h"
#include "engine/analysis_cells.h"
#include "view/ui/chess_view.h"

CLinePreview::CLinePreview(const CChessGame& from, const std::string& line, QWidget* parent)
    : QDialog(parent), m_game(std::make_unique<CChessGame>()), m_view(new CChessView(this)), m_count(new QLabel(this)) {
    setObjectName("MiniBoard");
    setWindowTitle(QStringLiteral("MiniBoard"));
    setAttribute(Qt::WA_DeleteOnClose);
    SetPosition(from.GetFen(from.m_nPly).c_str(), m_game.get());
    m_moves = ReplayAnalysisLine(*m_game, line);
    while (m_game->m_nPly > 1) m_game->UndoMove();
    // The board only shows the line: it takes no clicks.
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->SetGame(m_game.get());
    m_view->setMinimumSize(270, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_view, 1);
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, void (CLinePreview::*)()> steps[] = {{"|<", &CLinePreview::First},
                                                                      {"<", &CLinePreview::Back},
                                                                      {">", &CLinePreview::Forward},
                                                                      {">|", &CLinePreview::Last}};
    for (auto [text, step] : steps) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setFixedWidth(36);
        connect(button, &QPushButton::clicked, this, step);
        buttons->addWidget(button);
    }
    buttons->addWidget(m_count, 1);
    layout->addLayout(buttons);
    Show();
}

CLinePreview::~CLinePreview() = default;

void CLinePreview::First() {
    while (m_shown > 0) Back();
}

void CLinePreview::Back() {
    if (m_shown == 0) return;
    m_game->UndoMove();
    --m_shown;
    Show();
}

void CLinePreview::Forward() {
    if (m_shown >= MoveCount()) return;
    m_game->MakeMove(m_moves[static_cast<std::size_t>(m_shown)]);
    ++m_shown;
    Show();
}

void CLinePreview::Last() {
    while (m_shown < MoveCount()) Forward();
}

void CLinePreview::Show() {
    m_count->setText(QStringLiteral("%1 / %2").arg(m_shown).arg(MoveCount()));
    m_view->Refresh();
}
