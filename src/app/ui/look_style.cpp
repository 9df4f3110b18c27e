#include "app/ui/look_style.h"

#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace {

bool IsDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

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
