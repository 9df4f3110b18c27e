#pragma once
// Why a running link waits: while the poll cannot see the other program's board (its window
// covered or minimised), the status bar says so across its whole width. The words go when the
// board is seen again or the link ends, whichever way it ends.
#include <QObject>
#include <QString>
#include <QTimer>

#include <string>

class QStatusBar;

class LinkBoardNotice : public QObject {
public:
    explicit LinkBoardNotice(QStatusBar& bar);

    // Shows the text (GBK) while a link runs.
    void Show(const std::string& gbkText);
    void Hide();

private:
    void Keep();

    QStatusBar& m_bar;
    QString m_text;
    QTimer m_watch;
};
