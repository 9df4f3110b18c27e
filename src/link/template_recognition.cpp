#include "link/template_recognition.h"

#include "link/board_capture.h"

#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <thread>

#include "platform/timings.h"

namespace {

constexpr int kPatch = 20;
constexpr int kHalf = 10;

std::array<long, 3> ChannelDifferences(const cv::Mat& a, const cv::Mat& b, long stopAt) {
    std::array<long, 3> sums{};
    for (int row = 0; row < a.rows; ++row) {
        const std::uint8_t* pa = a.ptr<std::uint8_t>(row);
        const std::uint8_t* pb = b.ptr<std::uint8_t>(row);
        for (int i = 0; i < a.cols * 3; i += 3) {
            for (int c = 0; c < 3; ++c) sums[c] += std::abs(pa[i + c] - pb[i + c]);
        }
        // One channel over the limit decides; the rest of the patch cannot bring it back.
        if (sums[0] >= stopAt || sums[1] >= stopAt || sums[2] >= stopAt) break;
    }
    return sums;
}

bool MarkerLit(const cv::Mat& image, int x, int y) {
    if (x >= image.cols || y >= image.rows) return false;
    const cv::Vec3b pixel = image.at<cv::Vec3b>(y, x);
    return pixel[0] > 230 && pixel[1] > 230 && pixel[2] > 230;
}

std::optional<cv::Mat> YuvPatch(const cv::Mat& yuv, int u, int v) { return CutRegion(yuv, u, v, kPatch, kPatch); }

bool Agree(const cv::Mat& yuv, int u1, int v1, int u2, int v2) {
    const auto a = YuvPatch(yuv, u1, v1), b = YuvPatch(yuv, u2, v2);
    return a && b && YuvPatchesAgree(*a, *b);
}

std::optional<int> FindPitch(const cv::Mat& yuv, int x, int y) {
    const int u = x - kHalf, v = y - kHalf;
    for (int p = 50; p <= 70; ++p) {
        if (u + 8 * p + kPatch > yuv.cols) return std::nullopt;
        if (!Agree(yuv, u, v, u + 8 * p, v)) continue;  // the black rooks of the top row
        if (v + 9 * p + kPatch > yuv.rows) return std::nullopt;
        if (!Agree(yuv, u, v + 9 * p, u + 8 * p, v + 9 * p)) continue;  // the red rooks
        if (Agree(yuv, u + p, v, u + 7 * p, v)) return p;               // the black knights
    }
    return std::nullopt;
}

ReadStatus Calibrate(RecognitionContext& context, const cv::Mat& image, int x, int y, platform::WindowHandle window,
                     LinkBoard& board) {
    cv::Mat yuv;
    cv::cvtColor(image, yuv, cv::COLOR_BGR2YUV);
    const auto pitch = FindPitch(yuv, x, y);
    // Without a pitch the caller is shown the working board as it stood: the last board any
    // recogniser read.
    if (!pitch) {
        board = g_recogBoard.Get();
        return ReadStatus::NotRead;
    }
    // The pitch search keeps the board inside; a corner piece cut short is no template.
    if (!TakeStartTemplates(context, image, window, x, y, *pitch, 9011, 901)) {
        board = g_recogBoard.Get();
        return ReadStatus::NotRead;
    }
    board = StartKindsBoard();
    g_recogBoard.Set(board);
    return ReadStatus::Read;
}

bool UsableTemplates(const SchemeTemplates& templates) {
    for (const cv::Mat& picture : templates) {
        if (picture.rows != kPatch || picture.cols != kPatch || picture.type() != CV_8UC3) return false;
    }
    return true;
}

int MatchSquare(const cv::Mat& image, const SchemeTemplates& templates, int left, int top, int size) {
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const auto patch = CutRegion(image, left + dx, top + dy, size, size);
            if (!patch) continue;
            for (int slot = 0; slot < PieceTemplateSet::kPictures; ++slot) {
                if (PatchMatchesTemplate(*patch, templates[slot])) return slot;
            }
        }
    }
    return -1;
}

ReadStatus Read(RecognitionContext& context, const cv::Mat& image, LinkBoard& board, int& side) {
    const ConnScheme& scheme = context.scheme.scheme;
    if (scheme.vr != kHalf || !PlausibleGeometry(scheme) || !UsableTemplates(context.scheme.templates)) {
        return ReadStatus::NotRead;
    }
    if (side == 0 || side == 1) {
        const int sideToMove = SideAtSyncedPly(context.turn, context.syncedPly);
        const int marker = MarkerLit(image, 180, 106) ? 1 : MarkerLit(image, 180, 471) ? 2 : 0;
        if (!TurnMarkerAgrees(marker, side, sideToMove)) return ReadStatus::NotRead;
        std::this_thread::sleep_for(std::chrono::milliseconds(platform::programTimings().recognition.templateSettleMs));
    }
    LinkBoard working{};
    for (int k = 0; k < 90; ++k) {
        const int square = SquareOfIndex(k);
        const int slot = MatchSquare(image, context.scheme.templates, k % 9 * scheme.vw - scheme.vr + scheme.vx,
                                     k / 9 * scheme.vw - scheme.vr + scheme.vy, 2 * scheme.vr);
        working[square] = slot < 0 ? 0 : kTemplatePieceIds[slot];
        if (slot == 0 && BottomPalaceHolds(working, 32)) side = 1;
        if (slot == 7 && BottomPalaceHolds(working, 16)) side = 0;
    }
    if (side == 0) TurnBoard(working);
    board = working;
    g_recogBoard.Set(working);
    return ReadStatus::Read;
}

}  // namespace

bool TakeStartTemplates(RecognitionContext& context, const cv::Mat& image, platform::WindowHandle window, int x, int y,
                        int pitch, int inputCode, int boardType) {
    std::array<cv::Mat, PieceTemplateSet::kPictures> pictures;
    for (int slot = 0; slot < PieceTemplateSet::kPictures; ++slot) {
        const int k = kTemplateStartSquares[slot];
        const auto patch = CutRegion(image, k % 9 * pitch - kHalf + x, k / 9 * pitch - kHalf + y, kPatch, kPatch);
        if (!patch) return false;
        pictures[slot] = patch->clone();
    }
    ConnScheme& scheme = context.scheme.scheme;
    scheme.vx = x;
    scheme.vy = y;
    scheme.vr = kHalf;
    scheme.vw = scheme.vh = pitch;
    const platform::ScreenPoint finder = RootClientPoint(context.windows, window, {x, y});
    scheme.vfx = finder.x;
    scheme.vfy = finder.y;
    scheme.vmt = inputCode;
    scheme.vbt = boardType;
    for (int slot = 0; slot < PieceTemplateSet::kPictures; ++slot) {
        std::copy_n(pictures[slot].data, PieceTemplateSet::kPictureBytes,
                    scheme.templates.bytes.begin() + slot * PieceTemplateSet::kPictureBytes);
        context.scheme.templates[slot] = pictures[slot];
    }
    scheme.hasTemplates = true;
    return true;
}

bool YuvPatchesAgree(const cv::Mat& a, const cv::Mat& b) {
    const long elements = static_cast<long>(a.total()) * 3;
    const auto sums = ChannelDifferences(a, b, 4 * elements);
    return sums[0] < 4 * elements && sums[1] < elements && sums[2] < elements;
}

bool PatchMatchesTemplate(const cv::Mat& patch, const cv::Mat& picture) {
    if (patch.size() != picture.size() || patch.type() != picture.type()) return false;
    const auto sums = ChannelDifferences(patch, picture, 12000);
    return sums[0] < 12000 && sums[1] < 12000 && sums[2] < 12000;
}

ReadStatus RecognizeBoardGeneric(RecognitionContext& context, int x, int y, platform::WindowHandle window,
                                 LinkBoard& board, bool calibrate, int& side) {
    const auto image = CaptureClient(context.windows, window);
    if (!image) return ReadStatus::NotRead;
    if (x < 20 || y < 20 || !PlausiblePoint(x, y) || image->cols <= 256 || image->rows <= 288) {
        return ReadStatus::NotRead;
    }
    return calibrate ? Calibrate(context, *image, x, y, window, board) : Read(context, *image, board, side);
}
