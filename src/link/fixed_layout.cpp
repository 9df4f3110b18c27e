#include "link/fixed_layout.h"

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

#include "link/board_capture.h"

namespace {

constexpr int kCell = 32;
constexpr int kEnlarged = 96;

cv::Ptr<cv::KAZE> Detector() {
    // 64-value descriptors with orientation, over 4 octaves of 3 layers.
    return cv::KAZE::create(false, false, 0.001f, 4, 3, cv::KAZE::DIFF_PM_G2);
}

// The client draws its grid at a pitch of 57 pixels whatever the scheme says; only the captured
// area follows the scheme's pitch.
constexpr int kClientPitch = 57;

// The grid row k (1..10) or column j (1..9) a centre lies in, or 0.
int RowOf(int y) {
    for (int k = 1; k <= 10; ++k) {
        const int centre = kClientPitch * k + k / 6;
        if (y > centre - 16 && y < centre + 16) return k;
    }
    return 0;
}

int ColumnOf(int x) {
    for (int j = 1; j <= 9; ++j) {
        const int left = 39 + kClientPitch * (j - 1);
        if (x > left && x < left + 32) return j;
    }
    return 0;
}

}  // namespace

cv::Mat PieceDescriptors(const cv::Mat& grey) {
    cv::Mat enlarged, descriptors;
    cv::resize(grey, enlarged, cv::Size(kEnlarged, kEnlarged), 0, 0, cv::INTER_LINEAR);
    std::vector<cv::KeyPoint> points;
    Detector()->detectAndCompute(enlarged, cv::noArray(), points, descriptors);
    return descriptors;
}

int CountGoodMatches(const cv::Mat& templateDescriptors, const cv::Mat& imageDescriptors) {
    if (templateDescriptors.empty() || imageDescriptors.empty()) return 0;
    const int length = templateDescriptors.cols;
    int good = 0;
    for (int t = 0; t < templateDescriptors.rows; ++t) {
        const float* d = templateDescriptors.ptr<float>(t);
        double nearest = 1000000, second = 1000000;
        bool found = false;
        for (int i = 0; i < imageDescriptors.rows; ++i) {
            const float* e = imageDescriptors.ptr<float>(i);
            double sum = 0;
            bool abandoned = false;
            for (int k = 0; k < length; k += 4) {
                for (int m = k; m < std::min(k + 4, length); ++m) sum += (d[m] - e[m]) * (d[m] - e[m]);
                if (sum > second) {
                    abandoned = true;
                    break;
                }
            }
            if (abandoned) continue;
            if (sum < nearest) {
                second = nearest;
                nearest = sum;
                found = true;
            } else if (sum < second) {
                second = sum;
            }
        }
        if (found && nearest < 0.4 * second) ++good;
    }
    return good;
}

std::shared_ptr<const FixedLayoutTemplates> FixedLayoutTemplates::FromStrip(const cv::Mat& bgrStrip) {
    if (bgrStrip.cols != 14 * kCell || bgrStrip.rows != kCell || bgrStrip.type() != CV_8UC3) return nullptr;
    auto templates = std::make_shared<FixedLayoutTemplates>();
    for (int t = 0; t < 14; ++t) {
        cv::Mat grey;
        cv::cvtColor(bgrStrip(cv::Rect(kCell * t, 0, kCell, kCell)), grey, cv::COLOR_BGR2GRAY);
        templates->m_descriptors[t] = PieceDescriptors(grey);
    }
    return templates;
}

std::array<int, 14> FixedLayoutTemplates::GoodMatches(const cv::Mat& grey) const {
    const cv::Mat image = PieceDescriptors(grey);
    std::array<int, 14> counts{};
    for (int t = 0; t < 14; ++t) counts[t] = CountGoodMatches(m_descriptors[t], image);
    return counts;
}

int FixedLayoutTemplates::GoodMatchesWith(const cv::Mat& grey, int pieceId) const {
    const int kind = LinkPieceKind(pieceId);
    const auto cell = std::find(kFixedLayoutPieceIds.begin(), kFixedLayoutPieceIds.end(), kind);
    if (kind == 0 || cell == kFixedLayoutPieceIds.end()) return 0;
    return CountGoodMatches(m_descriptors[cell - kFixedLayoutPieceIds.begin()], PieceDescriptors(grey));
}

int FixedLayoutTemplates::Classify(const cv::Mat& grey) const { return PieceOfGoodMatches(GoodMatches(grey)); }

int PieceOfGoodMatches(const std::array<int, 14>& counts) {
    int best = 0;
    for (int t = 1; t < 14; ++t) {
        if (counts[t] > counts[best]) best = t;
    }
    return counts[best] > kFixedLayoutMatchThreshold ? kFixedLayoutPieceIds[best] : 0;
}

void ReadFixedLayoutCapture(const FixedLayoutTemplates& templates, const cv::Mat& capture, LinkBoard& board) {
    board.fill(0);
    if (capture.empty()) return;
    cv::Mat grey;
    cv::cvtColor(capture, grey, cv::COLOR_BGR2GRAY);
    std::vector<cv::Vec3f> circles;
    cv::HoughCircles(grey, circles, cv::HOUGH_GRADIENT, 1, 50, 300, 15, 15, 30);
    for (const cv::Vec3f& circle : circles) {
        const int x = cvRound(circle[0]), y = cvRound(circle[1]);
        const int square = FixedLayoutSquare(x, y);
        if (!square) continue;
        const auto image = CutRegion(grey, x - 16, y - 16, kCell, kCell);
        board[square] = image ? templates.Classify(*image) : 0;
    }
}

int FixedLayoutSquare(int x, int y) {
    const int k = RowOf(y);
    const int j = k ? ColumnOf(x) : 0;
    return j ? (k + 2) * 16 + (j + 2) : 0;
}

ReadStatus ReadFixedLayoutBoard(RecognitionContext& context, platform::WindowHandle target) {
    LinkBoard board{};
    g_linkBoardExpected.Set(board);
    ConnScheme& scheme = context.scheme.scheme;
    const FixedLayoutTemplates* templates = context.data.fixedLayout.get();
    const int pitch = scheme.vw;
    if (!templates || pitch <= 0 || pitch > 1000 || !PlausibleGeometry(scheme)) return ReadStatus::NotRead;
    const auto pixels =
        context.windows.Capture(target, scheme.vx - pitch, scheme.vy - pitch, 10 * pitch, 11 * pitch + 9);
    scheme.vr = 16;
    if (!pixels) return ReadStatus::NotRead;
    const cv::Mat capture = ToBgrImage(*pixels);
    g_linkCapture.Set(capture);
    ReadFixedLayoutCapture(*templates, capture, board);
    g_linkBoardExpected.Set(board);
    return ReadStatus::Read;
}

int OrientFixedLayoutBoard(LinkBoard& expected, LinkBoard& recognised) {
    const int side = BottomPalaceHolds(expected, 32) ? 1 : BottomPalaceHolds(expected, 16) ? 0 : 2;
    recognised = OnBoardOnly(expected);
    if (side == 0) {
        TurnBoard(recognised);
        TurnBoard(expected);
    }
    return side;
}
