#pragma once
// How the last game ended, kept in sight until the next game starts: the verdict's first line in
// a pane at the right of the status bar (the whole text, summary included, as its tool tip) and in
// front of the window's title. The box that shows the verdict is for "AutoRule" only; this shows
// it always.
#include <QObject>
#include <QString>

#include <string>

#include "platform/messages.h"

class QLabel;
class QMainWindow;

class GameVerdictDisplay : public QObject, public platform::MessageTarget {
public:
    explicit GameVerdictDisplay(QMainWindow& frame);
    ~GameVerdictDisplay() override;

    // The verdict text as the game end stores it (GBK, lines ending in CR LF).
    void Show(const std::string& gbkVerdict);
    // A new game: the window shows no verdict any more.
    void Clear();
    // The line shown; empty when none.
    const QString& Shown() const { return m_verdict; }

    platform::LResult OnMessage(platform::Message& message) override;

protected:
    // Whoever sets the title later (a record's name, the link's caption) gets the verdict in front.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Prefix() const;
    QString TitleWithVerdict() const;
    void Retitle();

    QMainWindow& m_frame;
    QLabel* m_label;
    QString m_verdict;
    QString m_baseTitle;  // the title without the verdict
    bool m_retitling = false;
};
