#pragma once
// Adding record files to the game database on a worker thread, as the builder runs: a collection
// of 30,000 games took a minute, and on the window thread the whole program stood still for it.
// The window shows how far the import has come and stops it on request (its button, Esc or
// closing it); meanwhile the window thread goes on with its events (the board, the panes, the
// control thread's messages). A stopped import writes nothing.
#include <QDialog>

#include <atomic>
#include <string>
#include <vector>

#include "gamedb/djk_import.h"

class QLabel;
class QProgressBar;
class QPushButton;

class DjkImportWindow : public QDialog {
public:
    explicit DjkImportWindow(QWidget* parent = nullptr);

    // Imports the files into the game-database file (a GBK path) through a connection of the
    // worker's own, showing the window modally until the import has ended.
    DjkImportResult Run(const std::string& gbkDatabase, const std::vector<std::string>& gbkPaths, int leastMoves);

    // The window closes only when the import has ended; until then this asks it to stop.
    void reject() override;

    QProgressBar* Progress() const { return m_bar; }
    QPushButton* StopButton() const { return m_stop; }

private:
    void Show(const DjkImportProgress& progress);

    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_stop;
    std::atomic<bool> m_stopAsked{false};
    bool m_running = false;
};
