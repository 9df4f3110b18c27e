#include "app/ui/look_style.h"

#include <QStyleFactory>
#include <QStyleOptionButton>

namespace {

bool IsDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

}  // namespace

LookStyle::LookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// Fusion outlines an indicator a shade darker than the window: on the black look that is dark on
// dark, and an unchecked box in a grid (the book manager's "use" column) was not to be seen. Drawn
// against a light window instead, the outline comes out mid-grey.
void LookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!indicator || !button || !IsDark(option->palette)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    QStyleOptionButton outlined(*button);
    outlined.palette.setColor(QPalette::Window, option->palette.color(QPalette::Window).lighter(300));
    QProxyStyle::drawPrimitive(element, &outlined, painter, widget);
}
