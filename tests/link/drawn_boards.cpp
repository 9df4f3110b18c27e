#include "drawn_boards.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "core/fen.h"
#include "link/fixed_layout.h"
#include "link/link_state.h"

namespace drawn {

namespace {

bool ReadFen(const std::string& fen, int board[256]) {
    int pieces[48], side;
    return FenToBoard(fen.c_str(), board, pieces, &side) == 1;
}

// The ink of one of our piece pictures, as the opacity of a bright glyph 38 pixels across.
cv::Mat GlyphMask(const std::string& file) {
    const cv::Mat piece = cv::imread(ResFolder() + "Piece/large/" + file + ".png", cv::IMREAD_UNCHANGED);
    if (piece.empty() || piece.type() != CV_8UC4) return cv::Mat(38, 38, CV_32F, cv::Scalar(0));
    cv::Mat mask(piece.size(), CV_32F, cv::Scalar(0));
    const double c = (piece.cols - 1) / 2.0, inner = piece.cols * 0.34;
    for (int y = 0; y < piece.rows; ++y) {
        for (int x = 0; x < piece.cols; ++x) {
            const cv::Vec4b p = piece.at<cv::Vec4b>(y, x);
            if (std::hypot(x - c, y - c) > inner || p[3] < 200) continue;
            mask.at<float>(y, x) = static_cast<float>(std::clamp((170 - p[1]) * 2, 0, 255)) / 255.0f;
        }
    }
    cv::resize(mask, mask, cv::Size(38, 38), 0, 0, cv::INTER_AREA);
    return mask;
}

std::string FileOf(int piece) {
    static const char kKinds[] = "krrcchheeggpppppp";
    return std::string(piece >= 32 ? "r" : "b") + kKinds[piece & 15];
}

int CellOf(int piece) {
    for (int t = 0; t < 14; ++t) {
        if (kFixedLayoutPieceIds[t] == LinkPieceKind(piece)) return t;
    }
    return 0;
}

}  // namespace

std::string ResFolder() { return std::string(QORVEL_SOURCE_DIR) + "/res/"; }

cv::Mat ColourBoard(const std::string& fen, int pitch, int shiftX, int shiftY) {
    int board[256];
    if (!ReadFen(fen, board)) return {};
    cv::Mat image(kColourOrigin * 2 + 9 * pitch + 40, kColourOrigin * 2 + 8 * pitch, CV_8UC3,
                  cv::Scalar(120, 170, 210));
    for (int index = 0; index < 90; ++index) {
        const int piece = LinkPieceKind(board[SquareOfIndex(index)]);
        if (!piece) continue;
        const cv::Point centre(kColourOrigin + index % 9 * pitch + shiftX, kColourOrigin + index / 9 * pitch + shiftY);
        const bool red = piece >= 32;
        const int kind = (piece & 15) ? (piece & 15) / 2 + 1 : 0;  // 0 king .. 6 pawn
        cv::circle(image, centre, pitch * 2 / 5, cv::Scalar(kind * 40, red ? 200 : 40, 250 - kind * 40), cv::FILLED);
        cv::line(image, centre - cv::Point(8, 0), centre + cv::Point(8, 0), cv::Scalar(250, 250, 250), 3);
    }
    return image;
}

cv::Mat PieceBoard(const cv::Mat& strip, const std::string& fen, int pitch) {
    int board[256];
    if (!ReadFen(fen, board) || strip.cols != 448 || strip.rows != 32) return {};
    cv::Mat image(kColourOrigin * 2 + 9 * pitch + 40, kColourOrigin * 2 + 8 * pitch, CV_8UC3,
                  cv::Scalar(128, 190, 226));
    for (int index = 0; index < 90; ++index) {
        const int piece = board[SquareOfIndex(index)];
        if (!piece) continue;
        const cv::Point at(kColourOrigin + index % 9 * pitch - 16, kColourOrigin + index / 9 * pitch - 16);
        strip(cv::Rect(32 * CellOf(piece), 0, 32, 32)).copyTo(image(cv::Rect(at.x, at.y, 32, 32)));
    }
    return image;
}

cv::Mat ClassifierClient(const std::string& fen, bool blackBottom, bool firstMarkerLit) {
    int board[256];
    if (!ReadFen(fen, board)) return {};
    constexpr int kCorner = 10, kPitch = 58;
    const int vx = kClassifierVx, vy = kClassifierVy;
    // Bright and a little blue, so that the glyph never counts towards a red hue.
    const cv::Vec3b glyph(250, 242, 235);
    cv::Mat window(830, 1000, CV_8UC3, cv::Scalar(130, 110, 90));
    // The edge of the outline lies on the last background pixel before the board.
    cv::rectangle(window, cv::Rect(kCorner + 1, kCorner + 1, 790, 790), cv::Scalar(128, 190, 226), cv::FILLED);
    for (int row = 0; row < 10; ++row) {
        cv::line(window, {vx, vy + row * kPitch}, {vx + 8 * kPitch, vy + row * kPitch}, cv::Scalar(40, 60, 90), 1);
    }
    for (int column = 0; column < 9; ++column) {
        cv::line(window, {vx + column * kPitch, vy}, {vx + column * kPitch, vy + 9 * kPitch}, cv::Scalar(40, 60, 90),
                 1);
    }
    if (firstMarkerLit) cv::rectangle(window, cv::Rect(vx + 702, vy + 112, 4, 4), cv::Scalar(0, 220, 220), cv::FILLED);
    for (int index = 0; index < 90; ++index) {
        const int piece = board[SquareOfIndex(blackBottom ? 89 - index : index)];
        if (!piece) continue;
        const cv::Point centre(vx + index % 9 * kPitch, vy + index / 9 * kPitch);
        const cv::Scalar disc = piece >= 32 ? cv::Scalar(30, 30, 200) : cv::Scalar(70, 50, 40);
        cv::circle(window, centre, 25, disc, cv::FILLED, cv::LINE_AA);
        const cv::Mat mask = GlyphMask(FileOf(piece));
        cv::Mat area = window(cv::Rect(centre.x - 19, centre.y - 19, 38, 38));
        for (int y = 0; y < 38; ++y) {
            for (int x = 0; x < 38; ++x) {
                const float a = mask.at<float>(y, x);
                cv::Vec3b& p = area.at<cv::Vec3b>(y, x);
                for (int ch = 0; ch < 3; ++ch) p[ch] = cv::saturate_cast<std::uint8_t>(p[ch] * (1 - a) + glyph[ch] * a);
            }
        }
    }
    return window;
}

cv::Mat FixedLayoutClient(const cv::Mat& strip, const std::string& fen, bool blackBottom) {
    int board[256];
    if (!ReadFen(fen, board) || strip.cols != 448 || strip.rows != 32) return {};
    constexpr int kPitch = kFixedPitch;
    cv::Mat window(kFixedVy + 11 * kPitch + 40, kFixedVx + 10 * kPitch + 40, CV_8UC3, cv::Scalar(128, 190, 226));
    const cv::Point corner(kFixedVx - kPitch, kFixedVy - kPitch);
    // The client's pieces sit a little right of and below the grid's nominal points, with one more
    // pixel across the river.
    const auto centre = [&](int k, int j) { return corner + cv::Point(kPitch * j + 2, kPitch * k + 4 + k / 6); };
    for (int k = 1; k <= 10; ++k) cv::line(window, centre(k, 1), centre(k, 9), cv::Scalar(40, 60, 90), 1);
    for (int j = 1; j <= 9; ++j) cv::line(window, centre(1, j), centre(10, j), cv::Scalar(40, 60, 90), 1);
    for (int index = 0; index < 90; ++index) {
        const int piece = board[SquareOfIndex(blackBottom ? 89 - index : index)];
        if (!piece) continue;
        const cv::Point at = centre(index / 9 + 1, index % 9 + 1) - cv::Point(16, 16);
        strip(cv::Rect(32 * CellOf(piece), 0, 32, 32)).copyTo(window(cv::Rect(at.x, at.y, 32, 32)));
    }
    return window;
}

}  // namespace drawn
