#pragma once
// The style of every look: Fusion, with the check and radio indicators outlined so that they
// show on a dark look too, and a checked menu item's picture framed plainly.
#include <QProxyStyle>
#include <QStyleOptionButton>

class LookStyle : public QProxyStyle {
public:
    LookStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    void DrawCheckedPictureFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void DrawOutlinedIndicator(PrimitiveElement element, const QStyleOptionButton& button, QPainter* painter,
                               const QWidget* widget) const;
};
