#pragma once
// "MiniBoard": a small window that replays an engine's principal variation from the position on
// the board, one move at a time. The position and the line are its own copies.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class CChessGame;
class CChessView;
class QLabel;

class CLinePreview : public QDialog {
public:
    // from: the game on the board, replayed from the ply it shows; line: GBK Chinese notation.
    CLinePreview(const CChessGame& from, const std::string& line, QWidget* parent = nullptr);
    ~CLinePreview() override;

    // Moves through the line: to its start, one back, one on, to its end.
    void First();
    void Back();
    void Forward();
    void Last();
    int Shown() const { return m_shown; }
    int MoveCount() const { return static_cast<int>(m_moves.size()); }
    const CChessGame& Game() const { return *m_game; }

private:
    void Show();

    std::unique_ptr<CChessGame> m_game;
    std::vector<unsigned short> m_moves;
    int m_shown = 0;  // moves of the line played on the board
    CChessView* m_view;
    QLabel* m_count;
};
