#include "view/view_fit.h"

#include <algorithm>

namespace {

constexpr int kMargin = 4;
// A name line is cut once it grows wider than its limit, so it may pass it by one character.
constexpr int kLineOverrun = 14;
constexpr int kLineHeight = 16;

void Grow(ViewRect& bounds, const ViewRect& r) {
    bounds.left = std::min(bounds.left, r.left);
    bounds.top = std::min(bounds.top, r.top);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
}

ViewRect LabelBounds(const SideLabel& label, int lines) {
    ViewRect r = label.icon;
    if (lines <= 0) return r;
    const int half = label.widthLimit / 2 + kLineOverrun;
    const int shown = std::min(lines, label.maxLines);
    Grow(r, {label.textCentreX - half, label.firstLineTop, label.textCentreX + half,
             label.firstLineTop + (shown - 1) * label.lineStep + kLineHeight});
    return r;
}

}  // namespace

ViewRect ContentBounds(const ViewContent& content) {
    ViewRect bounds = content.geometry.m_rcBoard;
    if (content.editing) {
        Grow(bounds, content.geometry.m_rcPalette);
        return bounds;
    }
    Grow(bounds, content.clocks.black);
    Grow(bounds, content.clocks.red);
    Grow(bounds, LabelBounds(content.labels.red, content.redLines));
    Grow(bounds, LabelBounds(content.labels.black, content.blackLines));
    return bounds;
}

double FitScale(const ViewRect& bounds, int width, int height) {
    const int needW = bounds.right + kMargin, needH = bounds.bottom + kMargin;
    if (needW <= 0 || needH <= 0) return 1.0;
    const double across = static_cast<double>(std::max(width, 1)) / needW;
    const double down = static_cast<double>(std::max(height, 1)) / needH;
    return std::min({1.0, across, down});
}
