#pragma once
// The view's 15 piece pictures, decoded from a piece set's files and keyed, or the built-in set
// from res/pieces when a set has no files. The piece size comes from the mark picture.
#include <QImage>

#include <array>
#include <string>

#include "view/piece_set_files.h"

class PieceImages {
public:
    // Loads the files, or the built-in set when there are none. False when the built-in set had
    // to be used.
    bool Load(const PieceSetFiles& files, const std::string& programFolder);
    // Loads the set a command id names (built-in or the user's "Piece" entry).
    bool LoadForId(int id, const std::string& userEntry, const std::string& programFolder);

    const QImage& Slot(int slot) const { return m_images[slot]; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    void LoadBuiltin(const std::string& programFolder);
    std::array<QImage, kPieceSlots> m_images;
    int m_width = 24, m_height = 24;
};

// A decoded picture with its key colour made transparent when the keying rule asks for it.
QImage LoadKeyedPicture(const std::string& gbkPath, PictureFormat format, int slot);
