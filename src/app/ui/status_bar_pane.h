#pragma once
// One pane of the main frame's status bar: a sunken label as wide as its widest text in the font
// it is drawn with, and never narrower than its given width. The given widths suit a small system
// font; with the desktop's font "depth 17" lost its last digit in the 55 pixels of its pane.
#include <QLabel>
#include <QString>

class StatusBarPane : public QLabel {
public:
    // `widestText` is the longest text the pane shows in use (empty: the width alone counts).
    StatusBarPane(int width, QString widestText, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int Width() const;

    int m_width;
    QString m_widestText;
};
