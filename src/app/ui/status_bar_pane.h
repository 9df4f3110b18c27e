#pragma once
// One pane of the main frame's status bar: a sunken label as wide as its widest text in the font
// it is drawn with, and never narrower than its given width. The given widths suit a small system
// font; with the desktop's font "depth 17" lost its last digit in the 55 pixels of its pane.
// A text longer than the pane's room (a LAN note in a small window) ends in "…", and the whole
// text is the pane's tool tip.
#include <QLabel>
#include <QString>

class StatusBarPane : public QLabel {
public:
    // `widestText` is the longest text the pane shows in use (empty: the width alone counts).
    StatusBarPane(int width, QString widestText, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void SetText(const QString& text);
    // The text as the pane draws it in its room.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int Width() const;
    QRect TextRoom() const;
    void ShowWholeTextAsToolTip();

    int m_width;
    QString m_widestText;
};
