#include "view/ui/board_painter.h"

#include <QPainterPath>

#include <cmath>

namespace {

QRect ToQRect(const ViewRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

void GridLine(QPainter& painter, int x1, int y1, int x2, int y2) { painter.drawLine(x1, y1, x2, y2); }

// Four L-shaped corners round an intersection; the board's edge files keep only their inner side.
void DrawPositionMarker(QPainter& painter, int x, int y, int g, int l, int file) {
    for (int sx : {-1, 1}) {
        if ((sx < 0 && file == 1) || (sx > 0 && file == 9)) continue;
        for (int sy : {-1, 1}) {
            GridLine(painter, x + sx * g, y + sy * g, x + sx * g, y + sy * l);
            GridLine(painter, x + sx * g, y + sy * g, x + sx * l, y + sy * g);
        }
    }
}

void DrawGrid(QPainter& painter, const ViewGeometry& geometry) {
    const int x0 = geometry.m_rcGrid.left - 1, y0 = geometry.m_rcGrid.top - 1;
    const int x8 = geometry.m_rcGrid.right, y9 = geometry.m_rcGrid.bottom;
    const int sw = geometry.m_nSquareW, sh = geometry.m_nSquareH;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    for (int i = 1; i <= 8; ++i) GridLine(painter, x0, y0 + i * sh, x8, y0 + i * sh);
    for (int i = 1; i <= 7; ++i) {
        GridLine(painter, x0 + i * sw, y0, x0 + i * sw, y0 + 4 * sh);
        GridLine(painter, x0 + i * sw, y0 + 5 * sh, x0 + i * sw, y9);
    }
    GridLine(painter, x0 + 3 * sw + 1, y0, x0 + 5 * sw + 1, y0 + 2 * sh);
    GridLine(painter, x0 + 5 * sw, y0, x0 + 3 * sw, y0 + 2 * sh);
    GridLine(painter, x0 + 3 * sw, y9, x0 + 5 * sw, y9 - 2 * sh);
    GridLine(painter, x0 + 5 * sw + 1, y9, x0 + 3 * sw + 1, y9 - 2 * sh);
    static constexpr int kMarkers[14][2] = {{2, 3}, {8, 3}, {1, 4}, {3, 4}, {5, 4}, {7, 4}, {9, 4},
                                            {2, 8}, {8, 8}, {1, 7}, {3, 7}, {5, 7}, {7, 7}, {9, 7}};
    const int g = (sw + sh) / 20, l = (sw + sh) / 6;
    for (const auto& [file, row] : kMarkers)
        DrawPositionMarker(painter, x0 + (file - 1) * sw, y0 + (row - 1) * sh, g, l, file);
    painter.setBrush(Qt::NoBrush);
    for (int grow : {0, 3, 4}) painter.drawRect(x0 - grow, y0 - grow, x8 - x0 + 2 * grow, y9 - y0 + 2 * grow);
}

}  // namespace

QImage BuildBoardCache(QSize client, const BoardPictures& pictures, const ViewGeometry& geometry,
                       const DrawOptions& options, double scale, double pixelRatio) {
    const int width = std::max(1, client.width()) + 5, height = std::max(1, client.height()) + 5;
    // Drawn at the screen's own pixels: a cache of the window's units blown up on a screen scaled
    // by two blurred the grid and lost the numerals' strokes.
    QImage cache(static_cast<int>(std::ceil(width * pixelRatio)), static_cast<int>(std::ceil(height * pixelRatio)),
                 QImage::Format_RGB32);
    cache.setDevicePixelRatio(pixelRatio);
    cache.fill(Qt::white);
    QPainter painter(&cache);
    if (!pictures.background.isNull()) {
        if (options.stretchBackground) {
            painter.drawImage(QRect(0, 0, width, height), pictures.background);
        } else {
            for (int x = 0; x < width; x += pictures.background.width())
                for (int y = 0; y < height; y += pictures.background.height())
                    painter.drawImage(x, y, pictures.background);
        }
    }
    painter.scale(scale, scale);
    DrawBoardLayer(painter, pictures, geometry, options);
    return cache;
}

void DrawBoardLayer(QPainter& painter, const BoardPictures& pictures, const ViewGeometry& geometry,
                    const DrawOptions& options) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(std::clamp(options.boardAlpha, 0, 255) / 255.0);
    if (!pictures.board.isNull()) painter.drawImage(ToQRect(geometry.m_rcBoard), pictures.board);
    painter.setOpacity(1.0);
    const ViewRect frame{geometry.m_rcGrid.left - 1, geometry.m_rcGrid.top - 1, geometry.m_rcGrid.right,
                         geometry.m_rcGrid.bottom};
    if (options.drawCoord) DrawGrid(painter, geometry);
    if (options.drawDigit) DrawFileNumbers(painter, pictures.fileDigits, geometry, frame, options.turned);
    painter.restore();
}

void DrawFileNumbers(QPainter& painter, const QImage& digits, const ViewGeometry& geometry, ViewRect frame,
                     bool turned) {
    if (digits.isNull()) return;
    const int cell = digits.height();
    const int half = geometry.m_nPieceH / 2;
    const int gap = geometry.m_nPieceGap / 2;
    const int topY = frame.top - half - geometry.m_nPieceH / 16 - gap - half;
    const int bottomY = frame.bottom + half - geometry.m_nPieceH / 16 + gap;
    // Each numeral is brought to the pixels it covers by averaging the large drawing: the painter's
    // own scaling samples it, and the thin strokes of 五 or 三 fell between the samples.
    const qreal ratio = painter.device()->devicePixelRatioF() * painter.worldTransform().m11();
    const int pixels = std::max(1, static_cast<int>(std::lround(half * ratio)));
    auto numeral = [&](int index) {
        QImage image = digits.copy(index * cell, 0, cell, cell)
                           .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(static_cast<qreal>(pixels) / half);
        return image;
    };
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < 9; ++i) {
        const int x = frame.left - 2 + i * geometry.m_nSquareW - half / 2;
        // Arabic digits 1..9 are cells 0..8, Chinese numerals 一..九 cells 9..17.
        const int top = turned ? 9 + i : i;
        const int bottom = turned ? 8 - i : 17 - i;
        painter.drawImage(QPoint(x, topY), numeral(top));
        painter.drawImage(QPoint(x, bottomY), numeral(bottom));
    }
    painter.restore();
}

void DrawPieceXY(QPainter& painter, const PieceImages& pieces, const ViewGeometry& geometry, int x, int y, int slot) {
    if (slot < 0 || slot >= kPieceSlots || pieces.Slot(slot).isNull()) return;
    painter.drawImage(QRect(x, y, geometry.m_nPieceW, geometry.m_nPieceH), pieces.Slot(slot));
}

void DrawPieceAt(QPainter& painter, const PieceImages& pieces, const ViewGeometry& geometry, int slot, int square) {
    const ViewPoint corner = geometry.PieceCorner(square);
    DrawPieceXY(painter, pieces, geometry, corner.x, corner.y, slot);
}

void DrawMarksAndPieces(QPainter& painter, const PieceImages& pieces, const ViewGeometry& geometry,
                        const ViewCopy& copy, int markMove) {
    const int from = (markMove >> 8) & 0xFF, to = markMove & 0xFF;
    if (from) DrawPieceAt(painter, pieces, geometry, kMarkSlot, from);
    if (to) DrawPieceAt(painter, pieces, geometry, kMarkSlot, to);
    for (int id = 16; id < 48; ++id)
        if (copy.pieceSquare[id]) DrawPieceAt(painter, pieces, geometry, PieceImageIndex(id), copy.pieceSquare[id]);
}

void DrawArrow(QPainter& painter, const ViewGeometry& geometry, MOVE move, bool redPiece) {
    if (move == 0) return;
    const ViewPoint from = geometry.SquareCentre(move >> 8), to = geometry.SquareCentre(move & 0xFF);
    const QColor colour = redPiece ? QColor(255, 0, 0, 100) : QColor(0, 0, 0, 100);
    const QPointF start(to.x, to.y), end(from.x, from.y);
    const double length = std::hypot(start.x() - end.x(), start.y() - end.y());
    if (length < 1) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The head sits on the to-square; the shaft stops at the head's base so the two do not overlap
    // into a darker patch.
    const QPointF unit((end.x() - start.x()) / length, (end.y() - start.y()) / length);
    const QPointF normal(-unit.y(), unit.x());
    const double headLength = 20, headHalf = 11;
    const QPointF base = start + unit * headLength;
    painter.setPen(QPen(colour, 8, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(base, end);
    QPainterPath head;
    head.moveTo(start);
    head.lineTo(base + normal * headHalf);
    head.lineTo(base - normal * headHalf);
    head.closeSubpath();
    painter.fillPath(head, colour);
    painter.restore();
}

void DrawPalette(QPainter& painter, const PieceImages& pieces, const ViewGeometry& geometry, const ViewCopy& copy,
                 ViewPoint editMark) {
    const ViewRect& r = geometry.m_rcPalette;
    painter.save();
    painter.fillRect(ToQRect(r), QColor(0, 128, 0));
    painter.setPen(QColor(160, 160, 160));
    painter.drawLine(r.left, r.top, r.right - 1, r.top);
    painter.drawLine(r.left, r.top, r.left, r.bottom - 1);
    painter.setPen(QColor(227, 227, 227));
    painter.drawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    painter.drawLine(r.right - 1, r.top, r.right - 1, r.bottom - 1);
    painter.setPen(QPen(QColor(0, 160, 0), 1));
    painter.setBrush(Qt::NoBrush);
    for (int id = 16; id < 48; ++id) {
        const auto [x, y] = PaletteCellCorner(geometry, PaletteCell(id));
        if (copy.pieceSquare[id]) {
            DrawPieceAt(painter, pieces, geometry, PieceImageIndex(id), copy.pieceSquare[id]);
            painter.drawEllipse(QRect(x + 1, y + 1, geometry.m_nPieceW - 3, geometry.m_nPieceH - 3));
        } else {
            DrawPieceXY(painter, pieces, geometry, x, y, PieceImageIndex(id));
        }
    }
    if (editMark.x != 0 || editMark.y != 0) DrawPieceXY(painter, pieces, geometry, editMark.x, editMark.y, kMarkSlot);
    painter.restore();
}
