#include "play/ui/chess_curve_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

#include "base/shared_words.h"
#include "core/chess_game.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {

// Index 0 black's plies, 1 red's.
const QColor kSideColours[2] = {QColor(0, 0, 255), QColor(255, 0, 0)};

// ＋ and － before the scale, as the pane has always labelled it.
QString UpperLabelText(int scale) { return platform::GbkToQString("＋") + QString::number(scale); }
QString LowerLabelText(int scale) { return platform::GbkToQString("－") + QString::number(scale); }

// The labels' font: a quarter of the pane's height, at most 20 pixels.
QFont LabelFont(int paneHeight) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::clamp(paneHeight / 4, 1, 20));
    return font;
}

// Room between the labels and the grid, and before the labels.
constexpr int kLabelGap = 4;
constexpr int kLabelIndent = 2;

QPolygon ToPolygon(const std::vector<curve::Point>& points) {
    QPolygon polygon;
    for (const curve::Point& point : points) polygon << QPoint(point.x, point.y);
    return polygon;
}

}  // namespace

CChessCurveBar::CChessCurveBar(Links links, QWidget* parent) : QWidget(parent), m_links(std::move(links)) {
    setObjectName("ChessCurveBar");
    setMinimumSize(20, 20);
}

// The scale's labels stand in a column of their own at the left, so that no grid line or curve
// runs through them at any size; the grid takes the rest.
curve::CurveGeometry CChessCurveBar::Geometry() const {
    return curve::CurveGeometry({LabelColumnWidth(), 0, width(), height()}, m_nCount, m_nScale);
}

int CChessCurveBar::LabelColumnWidth() const {
    const QFontMetrics metrics(LabelFont(height()));
    return kLabelIndent +
           std::max(metrics.horizontalAdvance(UpperLabelText(m_nScale)),
                    metrics.horizontalAdvance(LowerLabelText(m_nScale))) +
           kLabelGap;
}

void CChessCurveBar::SetCloudCurve(std::vector<int> words) {
    m_cloud = std::move(words);
    update();
}

platform::LResult CChessCurveBar::OnMessage(platform::Message& message) {
    switch (message.id) {
        case platform::UM_CURVE_UPDATE:
            return OnCurveUpdate(message.wparam);
        case platform::UM_CURVE_CURSOR:
            return OnCurveCursor(static_cast<int>(message.lparam));
        default:
            return 0;
    }
}

platform::LResult CChessCurveBar::OnCurveUpdate(platform::WParam gameParam) {
    const auto* game = reinterpret_cast<const CChessGame*>(gameParam);
    if (!game) return 0;
    // Painting reads this copy: the sender waits only while this handler runs.
    m_nStartSide = game->m_nStartSide >> 5 & 1;
    const int last = std::clamp(game->m_nLastPly, 0, MAX_PLIES - 1);
    m_nCount = std::max(curve::CurveCount(last, game->m_history[last] == 0), 0);
    m_scores.assign(game->m_score, game->m_score + m_nCount + 1);
    m_nMarkerPly = game->m_nPly;
    m_nEngineSides = m_links.engineSides ? m_links.engineSides() : 0;
    if (!curve::KnownEngineSides(m_nEngineSides)) return 0;
    const bool minimised = m_links.mainWindowMinimised && m_links.mainWindowMinimised();
    if (!minimised && isVisible()) update();
    return m_nCount;
}

platform::LResult CChessCurveBar::OnCurveCursor(int plyCounter) {
    if (!Geometry().HasColumns() || !isVisible()) return 0;
    m_nMarkerPly = plyCounter;
    update();
    return 1;
}

void CChessCurveBar::paintEvent(QPaintEvent*) {
    const curve::CurveGeometry geometry = Geometry();
    if (!geometry.Paintable()) return;
    const curve::Rect& client = geometry.Client();
    const int cell = geometry.Cell();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(QColor(230, 230, 220), 1));
    for (int i = 1; i <= geometry.Columns(); ++i)
        painter.drawLine(client.left + i * cell, client.top, client.left + i * cell, client.bottom);
    for (int i = 1; i <= curve::kRows; ++i)
        painter.drawLine(client.left, client.top + i * cell, client.right, client.top + i * cell);
    // The zero line runs on under the labels' column: "+scale" stands above it, "-scale" below.
    painter.setPen(QPen(QColor(255, 0, 255), 1));
    painter.drawLine(0, geometry.ZeroLine(), client.right, geometry.ZeroLine());

    if (m_nCount != 0 && geometry.HasColumns()) {
        painter.setPen(QPen(kSideColours[m_nStartSide], 1));
        painter.drawPolyline(ToPolygon(geometry.OddLine(m_scores)));
        painter.setPen(QPen(kSideColours[1 - m_nStartSide], 1));
        painter.drawPolyline(ToPolygon(geometry.EvenLine(m_scores)));
        if (!m_cloud.empty() && m_cloud[0] == 1) {
            painter.setPen(QPen(QColor(255, 100, 50), 2));
            painter.drawPolyline(ToPolygon(geometry.OddLine(m_cloud)));
            painter.setPen(QPen(QColor(10, 10, 10), 2));
            painter.drawPolyline(ToPolygon(geometry.EvenLine(m_cloud)));
        }
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(QColor(255, 255, 0), 1, Qt::DotLine));
        const int x = geometry.MarkerX(m_nMarkerPly);
        painter.drawLine(x, client.top, x, client.bottom);
        painter.restore();
    }

    painter.setFont(LabelFont(height()));
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(150, 150, 150, 200));
    const int labelHeight = geometry.LabelSize() + 4;
    const QRect upper(kLabelIndent, geometry.UpperLabel().y, client.left - kLabelIndent, labelHeight);
    const QRect lower(kLabelIndent, geometry.LowerLabel().y, client.left - kLabelIndent, labelHeight);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
    painter.drawText(upper, flags, UpperLabelText(m_nScale));
    painter.drawText(lower, flags, LowerLabelText(m_nScale));
}

void CChessCurveBar::wheelEvent(QWheelEvent* event) {
    m_nScale = curve::ScaleAfterWheel(m_nScale, event->angleDelta().y());
    update();
    event->accept();
}

void CChessCurveBar::mousePressEvent(QMouseEvent* event) {
    const curve::CurveGeometry geometry = Geometry();
    if (geometry.HasColumns() && m_links.showStatus) {
        const QPoint at = event->position().toPoint();
        m_links.showStatus(curve::PositionText(geometry.PlyAt(at.x()), geometry.ScoreAt(at.y())));
    }
    QWidget::mousePressEvent(event);
}

void CChessCurveBar::mouseDoubleClickEvent(QMouseEvent* event) {
    const curve::CurveGeometry geometry = Geometry();
    if (!geometry.HasColumns()) return QWidget::mouseDoubleClickEvent(event);
    const int sides = m_links.engineSides ? m_links.engineSides() : 0;
    if (curve::DoubleClickNavigates(g_bLinkActive != 0, g_bOnlineGame != 0, sides) && m_links.gotoPly)
        m_links.gotoPly(geometry.PlyAt(event->position().toPoint().x()));
    event->accept();
}
