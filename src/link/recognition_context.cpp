#include "link/recognition_context.h"

#include <algorithm>
#include <functional>

#include "core/chess_types.h"

namespace {

constexpr std::array<int, 9> kBottomPalace{166, 167, 168, 182, 183, 184, 198, 199, 200};

bool HoldsDescendant(platform::WindowSystem& windows, platform::WindowHandle parent, platform::WindowHandle window) {
    for (platform::WindowHandle child : windows.ChildWindows(parent)) {
        if (child == window || HoldsDescendant(windows, child, window)) return true;
    }
    return false;
}

}  // namespace

bool PlausiblePoint(int x, int y) {
    constexpr int kLimit = 1 << 20;
    return x > -kLimit && x < kLimit && y > -kLimit && y < kLimit;
}

bool PlausibleGeometry(const ConnScheme& scheme) {
    constexpr int kLimit = 1 << 12;
    return PlausiblePoint(scheme.vx, scheme.vy) && scheme.vw > -kLimit && scheme.vw < kLimit && scheme.vr >= 0 &&
           scheme.vr < kLimit;
}

int SideAtSyncedPly(MainGameTurn turn, int syncedPly) {
    int side = turn.side, ply = turn.ply;
    while (ply != syncedPly) {
        ply += ply < syncedPly ? 1 : -1;
        side = OpponentOf(side);
    }
    return side;
}

bool TurnMarkerAgrees(int markerValue, int bottomSide, int sideToMove) {
    const int bottomColour = bottomSide == 1 ? 32 : 16;
    return markerValue == (sideToMove == bottomColour ? 1 : 2);
}

std::optional<cv::Mat> CutRegion(const cv::Mat& image, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > image.cols - w || y > image.rows - h) return std::nullopt;
    return image(cv::Rect(x, y, w, h));
}

bool BottomPalaceHolds(const LinkBoard& board, int pieceId) {
    return std::any_of(kBottomPalace.begin(), kBottomPalace.end(), [&](int s) { return board[s] == pieceId; });
}

void TurnBoard(LinkBoard& board) {
    for (int row = 3; row <= 7; ++row) {
        for (int column = 3; column <= 11; ++column) {
            const int s = row * 16 + column;
            std::swap(board[s], board[254 - s]);
        }
    }
}

LinkBoard OnBoardOnly(const LinkBoard& board) {
    LinkBoard only{};
    for (int index = 0; index < 90; ++index) only[SquareOfIndex(index)] = board[SquareOfIndex(index)];
    return only;
}

LinkBoard StartKindsBoard() {
    // Kinds along black's back rank, then where cannons and pawns stand; red mirrors black.
    constexpr std::array<int, 9> kBack{17, 21, 23, 25, 16, 25, 23, 21, 17};
    LinkBoard board{};
    for (int column = 0; column < 9; ++column) {
        board[SquareOfIndex(column)] = kBack[column];
        board[SquareOfIndex(81 + column)] = kBack[column] + 16;
    }
    for (int column : {1, 7}) {
        board[SquareOfIndex(18 + column)] = 19;
        board[SquareOfIndex(63 + column)] = 35;
    }
    for (int column = 0; column < 9; column += 2) {
        board[SquareOfIndex(27 + column)] = 27;
        board[SquareOfIndex(54 + column)] = 43;
    }
    return board;
}

platform::ScreenPoint RootClientPoint(platform::WindowSystem& windows, platform::WindowHandle window,
                                      platform::ScreenPoint point) {
    const auto own = windows.Geometry(window);
    if (!own) return point;
    for (platform::WindowHandle top : windows.TopLevelWindows()) {
        if (top != window && !HoldsDescendant(windows, top, window)) continue;
        const auto root = windows.Geometry(top);
        if (!root) break;
        return {point.x + own->left - root->left, point.y + own->top - root->top};
    }
    return point;
}
