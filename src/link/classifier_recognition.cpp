#include "link/classifier_recognition.h"

#include <opencv2/imgproc.hpp>

#include <set>
#include <thread>

#include "platform/timings.h"

#include "link/board_capture.h"
#include "link/piece_classifier.h"

namespace {

constexpr int kPitch = 58;

struct Detection {
    std::vector<cv::Point2f> pieces;  // centres of the circle candidates, in contour order
    std::optional<cv::Point> corner;  // smallest x and smallest y over the board outlines
};

Detection Detect(const cv::Mat& image) {
    cv::Mat grey, edges;
    cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    const int t = OtsuThreshold(grey);
    cv::Canny(grey, edges, t / 2, t, 3, true);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(edges, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    Detection found;
    for (const auto& contour : contours) {
        cv::Point2f centre;
        float radius = 0;
        cv::minEnclosingCircle(contour, centre, radius);
        if (radius > 16 && radius < 30) found.pieces.push_back(centre);
        std::vector<cv::Point> polygon;
        cv::approxPolyDP(contour, polygon, 0.03 * cv::arcLength(contour, true), true);
        if (polygon.size() != 4 || !cv::isContourConvex(polygon)) continue;
        const double area = std::abs(cv::contourArea(polygon));
        if (area <= 610000 || area >= 640000) continue;
        for (const cv::Point& corner : polygon) {
            if (!found.corner) found.corner = corner;
            found.corner->x = std::min(found.corner->x, corner.x);
            found.corner->y = std::min(found.corner->y, corner.y);
        }
    }
    return found;
}

bool MarkerLit(const cv::Mat& image, int x, int y) {
    const auto area = CutRegion(image, x, y, 4, 4);
    if (!area) return false;
    cv::Mat hsv;
    cv::cvtColor(*area, hsv, cv::COLOR_BGR2HSV);
    int lit = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) lit += hsv.at<cv::Vec3b>(row, column)[0] <= 75;
    }
    return lit > 10;
}

}  // namespace

std::optional<std::pair<int, int>> SnapToGrid(cv::Point centre, int vx, int vy) {
    if (centre.x <= vx - 5 || centre.x >= vx + 469 || centre.y <= vy - 5 || centre.y >= vy + 527) return std::nullopt;
    const auto snap = [](int offset) -> std::optional<int> {
        const int remainder = offset % kPitch;
        if (remainder >= 6 && remainder <= 52) return std::nullopt;
        return offset / kPitch + (remainder > 52 ? 1 : 0);
    };
    const auto column = snap(centre.x - vx), row = snap(centre.y - vy);
    if (!column || !row) return std::nullopt;
    return std::pair{*column, *row};
}

ReadStatus RecognizeBoardByClassifier(RecognitionContext& context, platform::WindowHandle window, LinkBoard& board,
                                      int& side) {
    const PieceClassifier* classifier = context.data.classifier.get();
    if (!classifier) return ReadStatus::NotRead;
    const auto image = CaptureClient(context.windows, window);
    if (!image || image->cols <= 464 || image->rows <= 522) return ReadStatus::NotRead;
    LinkBoard working{};
    g_recogBoard.Set(working);
    const Detection found = Detect(*image);
    if (!found.corner) return ReadStatus::NotRead;

    ConnScheme& scheme = context.scheme.scheme;
    scheme.vx = found.corner->x + 269;
    scheme.vy = found.corner->y + 48;
    scheme.vw = kPitch;
    scheme.vr = 16;
    scheme.vmt = 8011;
    scheme.vbt = 801;
    if (side == 0 || side == 1) {
        const int sideToMove = SideAtSyncedPly(context.turn, context.syncedPly);
        const int marker = MarkerLit(*image, scheme.vx + 702, scheme.vy + 112)   ? 1
                           : MarkerLit(*image, scheme.vx - 122, scheme.vy + 364) ? 2
                                                                                 : 0;
        if (!TurnMarkerAgrees(marker, side, sideToMove)) return ReadStatus::NotRead;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(platform::programTimings().recognition.classifierSettleMs));
    }

    std::vector<std::pair<int, int>> points;
    std::set<std::pair<int, int>> taken;
    for (const cv::Point2f& centre : found.pieces) {
        const auto point = SnapToGrid(cv::Point(cvRound(centre.x), cvRound(centre.y)), scheme.vx, scheme.vy);
        if (point && taken.insert(*point).second) points.push_back(*point);
    }
    for (auto [column, row] : points) {
        const int x = scheme.vx + column * kPitch, y = scheme.vy + row * kPitch;
        const auto patch = CutRegion(*image, x - 16, y - 16, kGlyphSide, kGlyphSide);
        if (!patch) continue;
        const int label = classifier->Predict(GlyphFeatures(GlyphImage(*patch)));
        const int piece = PieceIdOfLabel(label, PieceIsRed(*patch));
        const int square = (row + 3) * 16 + column + 3;
        working[square] = piece;
        if (piece == 32 && BottomPalaceHolds(working, 32)) side = 1;
        if (piece == 16 && BottomPalaceHolds(working, 16)) side = 0;
    }
    if (side == 0) TurnBoard(working);
    board = working;
    g_recogBoard.Set(working);
    return ReadStatus::Read;
}
