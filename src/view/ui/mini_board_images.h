#pragma once
// The mini board's own small pictures: the board (which carries its lines, the mini board draws
// no grid), the fourteen pieces and the move mark, from "Piece/MiniBoard" of the program folder
// when all sixteen files are there, else the built-in copies under res/miniboard. Loaded once and
// shared by every mini board.
#include <QColor>
#include <QImage>

#include <array>
#include <string>

constexpr int kMiniBoardPictures = 16;  // 0 the board, 1..14 the pieces, 15 the mark
constexpr int kMiniMarkPicture = 15;

class MiniBoardImages {
public:
    // False when the built-in pictures had to be used.
    bool Load(const std::string& programFolder);
    void Free();
    bool Loaded() const { return !m_images[0].isNull(); }

    // Keyed already: white is see-through on the board, the key colour on pieces and mark.
    const QImage& Picture(int index) const { return m_images[static_cast<std::size_t>(index)]; }
    int PieceWidth() const { return m_width; }
    int PieceHeight() const { return m_height; }
    int PitchX() const { return m_width + kGap; }
    int PitchY() const { return m_height + kGap; }

    static constexpr int kGap = 6;

private:
    bool LoadFrom(const std::string& folder, const char* extension);

    std::array<QImage, kMiniBoardPictures> m_images;
    int m_width = 0, m_height = 0;
    QColor m_key;
};

// The pictures all mini boards share.
extern MiniBoardImages g_miniBoardImages;
void LoadMiniBoardImages(const std::string& programFolder);
