#include "view/clock_layout.h"

#include <utility>

namespace {

constexpr int kBottomIconSize = 24;
constexpr int kBottomNameLimit = 95;
constexpr int kBottomNameLines = 4;
constexpr int kSideNameLimit = 105;
constexpr int kSideNameLines = 2;

int CentreX(const ViewRect& r) { return (r.left + r.right) / 2; }

ViewRect Sized(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

SideLabel BottomLabel(const ViewRect& clock, int iconLeft) {
    SideLabel label;
    label.icon =
        Sized(iconLeft, (clock.top + clock.bottom) / 2 - kBottomIconSize / 2, kBottomIconSize, kBottomIconSize);
    label.textCentreX = CentreX(clock);
    label.firstLineTop = clock.bottom + 4;
    label.widthLimit = kBottomNameLimit;
    label.maxLines = kBottomNameLines;
    return label;
}

SideLabel SideLabelAt(const ViewGeometry& g, const ViewRect& clock, bool upper) {
    SideLabel label;
    const int iconTop = upper ? clock.top - g.m_nPieceH - 32 : clock.bottom + 32;
    label.icon = Sized(CentreX(clock) - g.m_nPieceW / 2, iconTop, g.m_nPieceW, g.m_nPieceH);
    label.textCentreX = CentreX(clock);
    label.firstLineTop = upper ? clock.top - 34 : clock.bottom + 4;
    label.widthLimit = kSideNameLimit;
    label.maxLines = kSideNameLines;
    label.lastLineTakesRest = true;
    return label;
}

}  // namespace

ClockPlaces PlaceClocks(const ViewGeometry& g, int width, int height, bool bottomClocks, bool turned) {
    const ViewRect& board = g.m_rcBoard;
    ClockPlaces places;
    if (bottomClocks) {
        const int mid = (board.right - board.left) / 2;
        const int top = board.bottom + 6;
        places.red = Sized(board.left - 4 + mid - width, top, width, height);
        places.black = Sized(board.left + 4 + mid, top, width, height);
        return places;
    }
    const int left = board.right + 10;
    const int middle = (board.top + board.bottom) / 2;
    places.black = Sized(left, middle - 3 * g.m_nSquareH / 2 - 21, width, height);
    places.red = Sized(left, middle + 3 * g.m_nSquareH / 2 - 10, width, height);
    if (turned) std::swap(places.black, places.red);
    return places;
}

SideLabels PlaceSideLabels(const ViewGeometry& g, const ClockPlaces& clocks, bool bottomClocks, bool turned) {
    if (bottomClocks)
        return {BottomLabel(clocks.black, clocks.black.right),
                BottomLabel(clocks.red, clocks.red.left - kBottomIconSize)};
    // The upper clock is black's, or red's on the turned board.
    return {SideLabelAt(g, clocks.black, !turned), SideLabelAt(g, clocks.red, turned)};
}

int SecondLineShift(int lineWidth, int widthLimit) { return lineWidth > widthLimit ? (lineWidth - widthLimit) / 2 : 0; }
