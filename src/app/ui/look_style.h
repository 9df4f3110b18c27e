#pragma once
// The style of every look: Fusion, with the check and radio indicators outlined so that they
// show on a dark look too, a checked menu item's picture framed plainly and a slider's tick marks
// drawn so that they can be counted on every look.
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

class LookStyle : public QProxyStyle {
public:
    LookStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    void DrawCheckedPictureFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void DrawOutlinedIndicator(PrimitiveElement element, const QStyleOptionButton& button, QPainter* painter,
                               const QWidget* widget) const;
    void DrawLegibleTickMarks(const QStyleOptionSlider& slider, QPainter* painter, const QWidget* widget) const;
};
