#include "platform/qt/legible_colour.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kTextContrast = 4.5;
constexpr int kSteps = 64;

// Relative luminance, as the contrast of readable text is reckoned.
double Luminance(const QColor& colour) {
    auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Mix(const QColor& from, const QColor& to, int step) {
    auto mix = [step](int a, int b) { return a + (b - a) * step / kSteps; };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

}  // namespace

QColor LegibleOn(const QColor& wanted, const QColor& background) {
    const QColor towards = background.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    QColor colour = wanted;
    for (int step = 1; step <= kSteps && Contrast(colour, background) < kTextContrast; ++step)
        colour = Mix(wanted, towards, step);
    return colour;
}

}  // namespace platform
