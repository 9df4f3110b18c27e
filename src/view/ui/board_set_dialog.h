#pragma once
// The board transparency dialog: a slider for the opacity of the board picture, 0 to 255.
#include <QDialog>

class QSlider;

class CBoardSet : public QDialog {
public:
    // alpha: the opacity shown at first; m_nAlpha takes the slider's value on OK only.
    explicit CBoardSet(int alpha, QWidget* parent = nullptr);

    int m_nAlpha;
    QSlider* Slider() const { return m_slider; }

    void accept() override;

private:
    QSlider* m_slider;
};
