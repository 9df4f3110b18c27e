#include "link/fixed_layout_tick.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

#include "base/shared_words.h"
#include "core/chess_types.h"
#include "link/board_capture.h"
#include "link/recognition_context.h"

namespace {

constexpr int kPatch = 32;
constexpr int kPanelX = 60, kPanelY = 250, kPanelWidth = 90, kPanelHeight = 200;

int IndexOfBoardSquare(int square, int bottomSide) { return IndexOfSquare(bottomSide == 0 ? 254 - square : square); }

bool OnBoard(int square) { return square / 16 >= 3 && square / 16 <= 12 && square % 16 >= 3 && square % 16 <= 11; }

cv::Rect PatchRect(int square, int bottomSide) {
    const int index = IndexOfBoardSquare(square, bottomSide);
    return {index % 9 * kFixedClientPitch + 43, index / 9 * kFixedClientPitch + 45, kPatch, kPatch};
}

bool Lit(const cv::Vec3b& pixel) {
    return pixel[0] >= 115 && pixel[0] <= 158 && pixel[1] >= 235 && pixel[1] <= 242 && pixel[2] >= 247;
}

void Remove(std::vector<int>& points, int square, int bottomSide) {
    const auto at = std::find_if(points.begin(), points.end(),
                                 [&](int point) { return FixedClientSquare(point, bottomSide) == square; });
    if (at != points.end()) points.erase(at);
}

}  // namespace

int FixedClientSquare(int point, int bottomSide) {
    const int square = SquareOfIndex(point);
    return bottomSide == 0 ? 254 - square : square;
}

std::optional<cv::Mat> FixedClientPatch(const cv::Mat& capture, int square, int bottomSide) {
    if (!OnBoard(square)) return std::nullopt;
    const cv::Rect rect = PatchRect(square, bottomSide);
    return CutRegion(capture, rect.x, rect.y, rect.width, rect.height);
}

void GreyOutPatch(cv::Mat& capture, int square, int bottomSide) {
    if (!OnBoard(square)) return;
    const cv::Rect rect = PatchRect(square, bottomSide) & cv::Rect(0, 0, capture.cols, capture.rows);
    if (!rect.empty()) capture(rect).setTo(cv::Scalar(50, 50, 50));
}

int LitTurnLight(const cv::Mat& panel) {
    if (panel.type() != CV_8UC3 || panel.cols <= 44 || panel.rows <= 121) return 0;
    if (Lit(panel.at<cv::Vec3b>(90, 44))) return 1;
    if (Lit(panel.at<cv::Vec3b>(121, 44))) return 2;
    return 0;
}

std::optional<std::vector<int>> ChangedPoints(const cv::Mat& reference, const cv::Mat& now) {
    if (reference.size() != now.size() || reference.type() != CV_8UC3 || now.type() != CV_8UC3) return std::nullopt;
    cv::Mat difference;
    cv::absdiff(reference, now, difference);
    std::vector<int> points;
    for (int point = 0; point < 90; ++point) {
        const int r = point / 9, c = point % 9, e = r >= 5 ? 1 : 0;
        int changed = 0;
        for (int k = 0; k < 8; ++k) {
            const int x = c * kFixedClientPitch + 59 + k, y = r * kFixedClientPitch + 61 + e + k;
            if (x < difference.cols && y < difference.rows && difference.at<cv::Vec3b>(y, x)[2] != 0) ++changed;
        }
        if (changed > 5) points.push_back(point);
    }
    return points;
}

std::vector<int> ResolveChangedPoints(std::vector<int> points, const ChangedPointsContext& context) {
    const int bottom = context.bottomSide, from = context.lastFrom, to = context.lastTo;
    const auto squareOf = [&](int point) { return FixedClientSquare(point, bottom); };
    if (points.size() == 4) {
        Remove(points, to, bottom);
        Remove(points, from, bottom);
        return points;
    }
    if (points.size() != 3) return points;
    if (context.manualPlay) {
        // The side that is not to move cannot have moved: its changed square is a highlight.
        const auto at = std::find_if(points.begin(), points.end(), [&](int point) {
            const int piece = (*context.expected)[squareOf(point)];
            return piece != 0 && SideOf(piece) == OpponentOf(context.sideToMove);
        });
        if (at != points.end()) points.erase(at);
        return points;
    }
    std::vector<int> others;
    for (int point : points)
        if (squareOf(point) != from && squareOf(point) != to) others.push_back(point);
    if (others.size() == 2) {
        const auto at = std::find_if(points.begin(), points.end(),
                                     [&](int point) { return squareOf(point) == from || squareOf(point) == to; });
        if (at != points.end()) points.erase(at);
    } else if (others.size() == 1 && context.goodMatches) {
        // The opponent took the piece the engine moved last: whichever of the last move's squares
        // shows the opponent's piece now is part of the opponent's move.
        const int piece = (*context.expected)[squareOf(others.front())];
        const int onFrom = context.goodMatches(from, piece), onTo = context.goodMatches(to, piece);
        if (onFrom > onTo && onFrom > kFixedLayoutMatchThreshold) {
            Remove(points, to, bottom);
        } else if (onTo > onFrom && onTo > kFixedLayoutMatchThreshold) {
            Remove(points, from, bottom);
        }
    }
    return points;
}

int FixedLayoutTick::TurnLight(const MainGameView& game) {
    const int bottom = g_nLinkSide;
    if (g_bLinkMoveClicked) {
        // Until the client shows our move, its squares stay different from the reference and are
        // taken out as the last move's highlights.
        const std::uint32_t entry = game.Entry(g_nSyncPly - 1);
        cv::Mat reference = g_linkCapture.Get();
        if (!reference.empty()) {
            GreyOutPatch(reference, entry >> 8 & 0xFF, bottom);
            GreyOutPatch(reference, entry & 0xFF, bottom);
            g_linkCapture.Set(reference);
        }
    }
    const auto pixels = m_windows.Capture(g_hwndLinkTarget, kPanelX, kPanelY, kPanelWidth, kPanelHeight);
    if (!pixels) return 0;
    const int light = LitTurnLight(ToBgrImage(*pixels));
    if (light == 1) g_bLinkMoveClicked = 0;
    return light;
}

int FixedLayoutTick::GoodMatches(const cv::Mat& capture, int square, int pieceId) const {
    if (!m_templates || pieceId == 0) return 0;
    const auto patch = FixedClientPatch(capture, square, g_nLinkSide);
    if (!patch) return 0;
    cv::Mat grey;
    cv::cvtColor(*patch, grey, cv::COLOR_BGR2GRAY);
    return m_templates->GoodMatchesWith(grey, pieceId);
}

FixedLayoutTick::Outcome FixedLayoutTick::Run(const MainGameView& game) {
    const int bottom = g_nLinkSide;
    const int side = SideAtSyncedPly({game.Side(), game.ply}, g_nSyncPly);
    const int light = TurnLight(game);
    if (light == 0) return {};
    if (!g_bManualPlay && g_bLinkMoveClicked) return {};
    const bool ourTurnShown = light == 1 && side == (bottom + 1) * 16;
    const bool theirTurnShown = light == 2 && side == (2 - bottom) * 16;
    if (!ourTurnShown && !theirTurnShown) return {};

    CurrentScheme::Snapshot snapshot = g_connScheme.Get();
    const ConnScheme& scheme = snapshot.scheme;
    const int pitch = scheme.vw;
    if (pitch <= 0 || pitch > 1000 || !PlausibleGeometry(scheme)) return {};
    const auto pixels =
        m_windows.Capture(g_hwndLinkTarget, scheme.vx - pitch, scheme.vy - pitch, 10 * pitch, 11 * pitch + 9);
    if (!pixels) return {Outcome::NotCaptured};
    if (scheme.vr != 16) {
        snapshot.scheme.vr = 16;
        g_connScheme.Set(snapshot.scheme);
    }
    g_linkBoardNow.Set(LinkBoard{});
    const cv::Mat now = ToBgrImage(*pixels);
    g_linkCaptureNow.Set(now);
    const auto changed = ChangedPoints(g_linkCapture.Get(), now);
    if (!changed) {
        // A reference of another size (none yet, or another pitch) cannot be compared: this
        // capture becomes the reference.
        g_linkCapture.Set(now);
        return {};
    }
    if (changed->size() < 2) return {};

    const LinkBoard expected = g_linkBoardExpected.Get();
    const std::uint32_t last = game.Entry(g_nSyncPly - 1);
    ChangedPointsContext context{bottom,
                                 static_cast<int>(last >> 8 & 0xFF),
                                 static_cast<int>(last & 0xFF),
                                 side,
                                 g_bManualPlay != 0,
                                 &expected,
                                 [&](int square, int piece) { return GoodMatches(now, square, piece); }};
    const std::vector<int> points = ResolveChangedPoints(*changed, context);
    if (points.size() != 2) return {};

    g_linkBoardNow.Set(expected);
    int from = FixedClientSquare(points[0], bottom), to = FixedClientSquare(points[1], bottom);
    if (expected[to] != 0 && SideOf(expected[to]) == side) std::swap(from, to);
    if (game.ply != g_nSyncPly) return {Outcome::Return};
    if (GoodMatches(now, to, expected[from]) <= kFixedLayoutMatchThreshold) return {};
    if (expected[from] == 0 || SideOf(expected[from]) != side) return {};
    const int move = from << 8 | to;
    if (!game.position.IsPseudoLegal(static_cast<MOVE>(move))) return {};
    g_linkCapture.Set(now);
    return {Outcome::HandOver, move, expected};
}
