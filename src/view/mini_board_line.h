#pragma once
// The mini board's line: a start position and the moves that follow it, as the pane that opens
// the popup hands them over, and everything the popup shows and writes of it without a widget:
// the move list's texts, the shown ply and its stepping, the automatic replay, the turned view,
// the position at the shown ply, and the texts that go to the clipboard, a PGN file or a book.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/chess_types.h"

class CChessGame;

// Entries of the line's move table; entry 0 is never a move, so a line holds at most 255 moves.
constexpr int kMiniMoveTable = 256;

// What an opener fills before it opens the popup.
struct MiniBoardData {
    int count = 1;                            // index of the end mark: moves 1 .. count - 1 form the line
    std::array<int, 256> board{};             // start position: square to piece id, 0 empty
    std::array<int, kMiniMoveTable> moves{};  // from-square * 256 + to-square; a 0 ends the line early
    int side = SIDE_RED;                      // side to move at the start position
};

// A line from a start position and a list of moves, cut at the move table.
MiniBoardData MakeMiniBoardData(const int board[256], int side, const std::vector<MOVE>& moves);

struct MiniBoardDate {
    int year = 0, month = 0, day = 0;
};

class MiniBoardLine {
public:
    // flip: the main board's orientation (2 or 3 show the board turned by 180 degrees). The end
    // mark is capped at the move table and at the first 0 move, so every index up to it names a
    // list item.
    explicit MiniBoardLine(const MiniBoardData& data, int flip = 0);

    const MiniBoardData& Data() const { return m_data; }
    int Count() const { return m_data.count; }
    int Ply() const { return m_ply; }
    int Flip() const { return m_flip; }

    // The list's items: "*", one per move ("%d %.8s" at odd plies, "%.8s" at even ones), "==End==".
    std::vector<std::string> MoveTexts() const;

    // Stepping; each answers whether the shown ply changed.
    bool SetPly(int ply);  // clamped to 0 .. count
    bool First() { return SetPly(0); }
    bool Prev() { return m_ply > 0 && SetPly(m_ply - 1); }
    bool Next() { return m_ply < Count() && SetPly(m_ply + 1); }
    bool Last() { return SetPly(Count()); }
    bool CanGoBack() const { return m_ply > 0; }
    bool CanGoForward() const { return m_ply < Count(); }

    // The view turns by 180 degrees and back; the main board is not concerned.
    void Turn() { m_flip ^= 3; }
    bool Turned() const { return m_flip == 2 || m_flip == 3; }

    // Automatic replay: started from the end mark it begins again at the start position; each
    // tick shows the next ply until the end mark, where it stops by itself.
    void ToggleAutoPlay();
    void StopAutoPlay() { m_autoPlay = false; }
    bool AutoPlaying() const { return m_autoPlay; }
    // True when the ply moved on.
    bool AutoPlayTick();

    // The position at the shown ply and the move whose squares carry the mark (none at the start
    // position and at the end mark).
    std::array<int, 256> WorkBoard() const;
    std::optional<MOVE> MarkedMove() const;
    // The side to move in the shown position: the start side after an even number of moves.
    int SideToMove() const;

    // Clipboard texts: the shown position's FEN; the FEN tag and the rest of the line, one move a
    // line (CR LF).
    std::string ShownFen() const;
    std::string LineText() const;
    // The whole line as the bytes of a PGN file (CR LF line ends), dated as given.
    std::string PgnText(const MiniBoardDate& date) const;
    // The line as a game from the start position, its moves made while each obeys the movement
    // rules; its m_nPly is one past the last move made.
    std::unique_ptr<CChessGame> BookGame() const;

private:
    MiniBoardData m_data;
    int m_ply = 0;
    int m_flip = 0;
    bool m_autoPlay = false;
};

// Writes the PGN text to a file of that (GBK) path, created anew; false when it cannot be written.
bool WriteMiniBoardPgn(const std::string& gbkPath, const std::string& text);
// The chosen file name with ".pgn" in place of its extension.
std::string MiniBoardPgnPath(const std::string& chosen);

// Where a piece picture (or the mark) of that size stands for a square, with the board picture
// drawn from (2, 2) and squares pitch pixels apart.
struct MiniBoardPoint {
    int x = 0, y = 0;
};
MiniBoardPoint MiniBoardSquarePoint(int square, bool turned, int pitchX, int pitchY, int width, int height);
// The picture index (1..14) of a piece id: 1 + its kind, black king first.
int MiniBoardPictureIndex(int piece);
