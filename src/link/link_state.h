#pragma once
// The screen link's state beyond the words it shares with the control thread and the document
// (those are in base/shared_words.h): the other program's windows, the boards the link compares,
// the captures it keeps between ticks and the values of its poll. The interface, the control
// thread and the poll's thread use them, so each is read and replaced as a whole.
#include <opencv2/core.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/window_system.h"

using LinkBoard = std::array<int, 256>;  // square to piece id, 0 empty, as a game's board

// A board one thread replaces while another reads it: never seen half copied.
class SharedBoard {
public:
    LinkBoard Get() const {
        std::lock_guard lock(m_mutex);
        return m_board;
    }
    void Set(const LinkBoard& board) {
        std::lock_guard lock(m_mutex);
        m_board = board;
    }

private:
    mutable std::mutex m_mutex;
    LinkBoard m_board{};
};

class SharedImage {
public:
    cv::Mat Get() const {
        std::lock_guard lock(m_mutex);
        return m_image.clone();
    }
    void Set(const cv::Mat& image) {
        std::lock_guard lock(m_mutex);
        m_image = image.clone();
    }

private:
    mutable std::mutex m_mutex;
    cv::Mat m_image;
};

// Copies of options read at every link start ("MyConnect").
extern std::atomic<int> g_bTopWin;      // take the frontmost candidate window without asking
extern std::atomic<int> g_bDisableTop;  // keep the linked program from forcing itself to the front
extern std::atomic<int> g_bMove;        // the custom move-input style is in force
extern std::atomic<int> g_nMoveStyle;   // the custom move-input style, 0..6

// The other program.
extern std::atomic<platform::WindowHandle> g_hwndLinkTarget;  // its top-level window
extern std::atomic<platform::WindowHandle> g_hwndLinkBoard;   // the board's child window, 0 for none
extern std::atomic<int> g_nLinkPlatform;                      // the kind of program
extern std::atomic<int> g_nLinkInputCode;                     // how moves are put into its window
extern std::atomic<int> g_nSchemeCount;                       // schemes listed in the scheme combo

// The candidate windows of the last target search, front first.
class LinkCandidates {
public:
    static constexpr std::size_t kLimit = 50;
    std::vector<platform::WindowHandle> Get() const;
    // Keeps the first kLimit windows.
    void Set(std::vector<platform::WindowHandle> windows);

private:
    mutable std::mutex m_mutex;
    std::vector<platform::WindowHandle> m_windows;
};
extern LinkCandidates g_linkCandidates;

// Boards of the link.
extern SharedBoard g_linkBoardNow;       // recognised in the current tick
extern SharedBoard g_linkBoardExpected;  // what the other program is expected to show
extern SharedBoard g_linkBoardSynced;    // the main game's board at the last synchronisation
extern SharedBoard g_recogBoard;         // the recognisers' working board
extern SharedImage g_linkCapture;        // the reference capture of the other board's area
extern SharedImage g_linkCaptureNow;     // that area captured in the current tick

// The poll: a tick runs (the document's shutdown waits for it to end), and the tick count at
// the end of the last tick (and before a hand-over or an input).
extern std::atomic<int> g_bLinkPollBusy;
extern std::atomic<std::uint32_t> g_dwLinkPollTick;
// The move handler clicked the engine's move into a fixed-layout client.
extern std::atomic<int> g_bLinkMoveClicked;

// Every value above back to its start, as a freshly started program has them.
void ResetLinkState();

// The kind a piece counts as when the link compares boards: the two rooks, cannons, knights,
// bishops and advisors of a side are one kind each, and so are all pawns of a side.
int LinkPieceKind(int pieceId);
// Whether two boards show the same kinds on all 90 squares.
bool SameLinkBoards(const LinkBoard& a, const LinkBoard& b);
// Whether a board shows the start placement (either side to move).
bool ShowsStartPlacement(const LinkBoard& board);

// Square of index i (0..89, row by row from the top as the other program draws it) and back.
inline int SquareOfIndex(int index) { return (index / 9 + 3) * 16 + index % 9 + 3; }
inline int IndexOfSquare(int square) { return (square / 16 - 3) * 9 + square % 16 - 3; }

// The window points of the 90 intersections of the scheme's grid: entry i is the point of index
// i, or of index 89 - i when black is at the bottom (bottomSide 0).
std::array<platform::ScreenPoint, 90> IntersectionPoints(int vx, int vy, int pitch, int bottomSide);
