#include "app/ui/look_style.h"

#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

namespace {

bool IsDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

// A colour three fifths of the way from the window's colour to the text's.
QColor TowardsText(const QColor& window, const QColor& text) {
    auto mix = [](int from, int to) { return from + (to - from) * 3 / 5; };
    return QColor(mix(window.red(), text.red()), mix(window.green(), text.green()), mix(window.blue(), text.blue()));
}

}  // namespace

LookStyle::LookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void LookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (element == PE_PanelButtonCommand && (option->state & State_Sunken) && qobject_cast<const QMenu*>(widget)) {
        DrawCheckedPictureFrame(option, painter, widget);
        return;
    }
    const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (indicator && button && IsDark(option->palette)) {
        DrawOutlinedIndicator(element, *button, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// A menu marks a checked item that has a picture by a sunken frame round the picture; Fusion's
// frame is a shade off the menu's colour and a user could not tell whether the sound, the status
// bar or a pane was on. The frame is outlined in the text's colour instead.
void LookStyle::DrawCheckedPictureFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(PE_PanelButtonCommand, option, painter, widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(option->palette.color(QPalette::ButtonText), 1.0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
    painter->restore();
}

// Fusion outlines an indicator a shade darker than the window: on the black look that is dark on
// dark, and an unchecked box in a grid (the book manager's "use" column) was not to be seen. Drawn
// against a light window instead, the outline comes out mid-grey.
void LookStyle::DrawOutlinedIndicator(PrimitiveElement element, const QStyleOptionButton& button, QPainter* painter,
                                      const QWidget* widget) const {
    QStyleOptionButton outlined(button);
    outlined.palette.setColor(QPalette::Window, button.palette.color(QPalette::Window).lighter(300));
    QProxyStyle::drawPrimitive(element, &outlined, painter, widget);
}

void LookStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const {
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_Slider || !slider || !(slider->subControls & SC_SliderTickmarks) ||
        slider->tickPosition == QSlider::NoTicks) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    DrawLegibleTickMarks(*slider, painter, widget);
    QStyleOptionSlider rest(*slider);
    rest.subControls &= ~SC_SliderTickmarks;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

// Fusion draws tick marks in its outline colour, a shade darker than the window: faint on the
// light looks and dark on dark on the black one, where the board's transparency scale showed no
// marks. They are drawn most of the way from the window's colour to the text's instead, plain yet
// quieter than the label above them. Fusion takes that outline from the window colour darkened by
// 140%, so the window colour handed to it for the marks alone is the wanted colour lightened as much.
void LookStyle::DrawLegibleTickMarks(const QStyleOptionSlider& slider, QPainter* painter, const QWidget* widget) const {
    QStyleOptionSlider marks(slider);
    marks.subControls = SC_SliderTickmarks;
    const QColor wanted =
        TowardsText(slider.palette.color(QPalette::Window), slider.palette.color(QPalette::WindowText));
    marks.palette.setColor(QPalette::Window, wanted.lighter(140));
    QProxyStyle::drawComplexControl(CC_Slider, &marks, painter, widget);
}
