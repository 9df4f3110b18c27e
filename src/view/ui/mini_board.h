#pragma once
// The mini board: a small window that shows a line from a position (a database game, an engine's
// principal variation, the cloud service's line) on its own small board, with the line's moves in
// a list beside it, buttons to step, replay automatically, turn the board and save the line (as a
// PGN file or into a book), and a context menu that copies the shown position or the rest of the
// line. The opener fills a MiniBoardData and shows the window; the line's logic is MiniBoardLine.
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "book/ui/add_game_command.h"
#include "view/mini_board_line.h"

class CMyListCtrl;
class QPushButton;

// The automatic replay's tick source: a one-second Qt timer in the program, a hand-driven clock
// in tests.
class MiniBoardClock {
public:
    virtual ~MiniBoardClock() = default;
    virtual void Start(int milliseconds, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
};

struct MiniBoardServices {
    std::function<std::unique_ptr<MiniBoardClock>()> makeClock;  // default: a QTimer
    std::function<std::optional<std::string>()> choosePgnFile;   // GBK path; default: the save dialog
    std::function<MiniBoardDate()> today;                        // default: the local date
    std::span<CBookSlot> books;                                  // the document's slots; empty: none
    AddGameServices book;                                        // busy window, chooser, insert dialog
};

class CMiniBoard : public QDialog {
public:
    // flip: the main board's orientation, which the mini board starts with.
    CMiniBoard(const MiniBoardData& data, int flip, MiniBoardServices services = {}, QWidget* parent = nullptr);
    ~CMiniBoard() override;

    const MiniBoardLine& Line() const { return m_line; }
    CMyListCtrl* List() const { return m_list; }
    QPushButton* Button(int id) const;  // 1157 first .. 1376 save

    void OnFirst();
    void OnPrev();
    void OnNext();
    void OnLast();
    void OnAutoPlay();
    void OnFlip();
    void OnSave();
    void OnCopyFen();
    void OnCopyMoves();
    void OnListItemChanged(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();
    void UpdateButtons();
    // After every step: the board, the buttons and the list's chosen row follow the ply.
    void ShowPly();
    void OnAutoPlayTick();
    bool HandleKey(int key);
    void SaveAsPgn();
    void SaveIntoBook();

    MiniBoardLine m_line;
    MiniBoardServices m_services;
    std::unique_ptr<MiniBoardClock> m_clock;
    QWidget* m_canvas;
    CMyListCtrl* m_list;
    std::vector<std::pair<int, QPushButton*>> m_buttons;
};
