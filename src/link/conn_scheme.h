#pragma once
// A link scheme: where another program draws its board inside its window and how its pieces
// are told apart. One scheme is current at a time; the link's threads read it as a whole copy.
#include <opencv2/core.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// Fourteen 20 x 20 piece pictures, 3 bytes a pixel in blue, green, red order, rows from the top,
// back to back in the order red king, rook, cannon, knight, bishop, advisor, pawn, then black's.
struct PieceTemplateSet {
    static constexpr int kPictures = 14;
    static constexpr int kSide = 20;
    static constexpr std::size_t kPictureBytes = kSide * kSide * 3;
    static constexpr std::size_t kBytes = kPictures * kPictureBytes;  // 16800

    std::array<std::uint8_t, kBytes> bytes{};
    bool operator==(const PieceTemplateSet&) const = default;
};

// Piece ids of the templates in picture order.
inline constexpr std::array<int, PieceTemplateSet::kPictures> kTemplatePieceIds{32, 33, 35, 37, 39, 41, 43,
                                                                                16, 17, 19, 21, 23, 25, 27};
// Piece ids of the piece codes in their table order (red king, advisor, bishop, knight, rook,
// cannon, pawn, then black's).
inline constexpr std::array<int, 14> kCodePieceIds{32, 41, 39, 37, 33, 35, 43, 16, 25, 23, 21, 17, 19, 27};

struct ConnScheme {
    std::string vname;   // GBK
    std::string vtitle;  // GBK: text the target window's title holds
    int vx = 0;          // board origin: the top-left point, in window coordinates
    int vy = 0;
    int vfx = 0;  // the same origin in the top-level window's client area
    int vfy = 0;
    int vr = 0;                             // half side of a square's sampled patch
    int vw = 0;                             // pitch between neighbouring points
    int vh = 0;                             // vertical pitch, stored only
    int vmt = 0;                            // input code recorded with the scheme
    int vbt = 0;                            // board type code; chooses the table the scheme is stored in
    std::array<std::uint32_t, 14> codes{};  // square codes of the piece kinds, in kCodePieceIds order
    PieceTemplateSet templates;
    bool hasTemplates = false;  // the templates were loaded or made, not left zero

    bool operator==(const ConnScheme&) const = default;
};

// The piece pictures as 20 x 20 three-channel matrices, in picture order.
using SchemeTemplates = std::array<cv::Mat, PieceTemplateSet::kPictures>;

SchemeTemplates TemplateImages(const PieceTemplateSet& set);

// The current scheme with its template matrices. The interface replaces it while the link's poll
// may be reading it, so it is only ever read as a whole copy and replaced under the lock.
class CurrentScheme {
public:
    struct Snapshot {
        ConnScheme scheme;
        SchemeTemplates templates;  // empty matrices when the scheme has no templates
    };

    Snapshot Get() const;
    // Replaces the scheme; its template matrices are rebuilt from its template bytes.
    void Set(const ConnScheme& scheme);

private:
    mutable std::mutex m_mutex;
    Snapshot m_current;
};

extern CurrentScheme g_connScheme;
