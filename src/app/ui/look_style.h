#pragma once
// The style of every look: Fusion, with the check and radio indicators outlined so that they
// show on a dark look too.
#include <QProxyStyle>

class LookStyle : public QProxyStyle {
public:
    LookStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};
