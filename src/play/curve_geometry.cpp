#include "play/curve_geometry.h"

#include <algorithm>

#include "core/chess_types.h"

namespace curve {

CurveGeometry::CurveGeometry(Rect client, int count, int scale) : m_client(client), m_count(count), m_scale(scale) {
    m_cell = m_client.Height() / kRows;
    m_columns = m_cell > 0 ? m_client.Width() / m_cell : 0;
    m_plies = m_columns > 0 ? m_count / m_columns + 1 : 1;
    m_zero = m_client.top + kRows * m_cell / 2;
}

int CurveGeometry::X(int ply) const { return m_client.left + ply * m_cell / m_plies; }

int CurveGeometry::Y(int score, bool oddPly) const {
    // Single precision, truncated toward zero, as the pane has always scaled.
    const float factor = static_cast<float>(5 * m_cell) / static_cast<float>(m_scale);
    const int y = m_zero - static_cast<int>(static_cast<float>(score) * factor);
    if (y <= m_client.top) return m_client.top + 1;
    if (oddPly && y >= m_client.bottom - 1) return m_client.bottom;
    if (!oddPly && y >= m_client.bottom) return m_client.bottom - 1;
    return y;
}

int CurveGeometry::MarkerX(int plyCounter) const { return m_client.left + (plyCounter - 1) * m_cell / m_plies; }

std::vector<Point> CurveGeometry::OddLine(std::span<const int> values) const {
    std::vector<Point> line{{m_client.left, m_zero}};
    for (int i = 1; i <= m_count && i < static_cast<int>(values.size()); i += 2)
        line.push_back({X(i), Y(values[i], true)});
    return line;
}

std::vector<Point> CurveGeometry::EvenLine(std::span<const int> values) const {
    std::vector<Point> line;
    for (int i = 0; i <= m_count && i < static_cast<int>(values.size()); i += 2)
        line.push_back({X(i), Y(values[i], false)});
    return line;
}

int CurveGeometry::PlyAt(int x) const {
    if (m_cell == 0) return 0;
    const int ply = m_plies * (m_cell / 2 - m_client.left + x) / m_cell + 1;
    return ply < 0 ? 0 : ply;
}

int CurveGeometry::ScoreAt(int y) const {
    const int half = kRows * m_cell / 2;
    return half == 0 ? 0 : (m_client.top + half - y) * m_scale / half;
}

int CurveGeometry::LabelSize() const { return std::clamp(m_client.Height() / 4, 1, 20); }
Point CurveGeometry::UpperLabel() const { return {m_client.left + 2, m_zero - LabelSize() - 2}; }
Point CurveGeometry::LowerLabel() const { return {m_client.left + 2, m_zero + 2}; }

int ScaleAfterWheel(int scale, int delta) {
    const int notches = delta / 120;
    const int step = notches * (scale > -10000 && scale < 10000 ? 100 : 1000);
    return std::clamp(scale + step, kLeastScale, kGreatestScale);
}

int CurveCount(int lastPly, bool lastEntryEmpty) { return lastEntryEmpty ? lastPly - 1 : lastPly; }

bool KnownEngineSides(int engineSides) {
    return engineSides == 0 || engineSides == SIDE_BLACK || engineSides == SIDE_RED || engineSides == SIDE_BOTH;
}

bool DoubleClickNavigates(bool linkActive, bool onlineGame, int engineSides) {
    return !linkActive && !onlineGame && engineSides != SIDE_BOTH;
}

std::string PositionText(int ply, int score) {
    return "CurvePosition: " + std::to_string(ply) + ", " + std::to_string(score);
}

}  // namespace curve
