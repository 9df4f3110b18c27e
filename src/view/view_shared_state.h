#pragma once
// What the board view shares with the control thread: the last left click (stored by the GUI
// thread, read by the click routine), the selection and the last-move mark that the click
// routine and the navigation change and the painting shows, and the go-to-ply request the
// navigation commands write and the control thread carries out. The view's pixels stay on the
// GUI thread; the control thread changes these words and asks for a repaint.
#include <atomic>
#include <mutex>

#include "view/view_geometry.h"

// Key and button bits of a click, as the mouse messages carry them.
inline constexpr int MK_LBUTTON = 0x0001;
inline constexpr int MK_RBUTTON = 0x0002;
inline constexpr int MK_SHIFT = 0x0004;
inline constexpr int MK_CONTROL = 0x0008;

// A left click with the layout it was made on, so that a resize meanwhile cannot move it.
struct ViewClick {
    ViewPoint point;
    int flags = 0;
    ViewGeometry geometry;
};

class ViewSharedState {
public:
    void StoreClick(ViewPoint point, int flags, const ViewGeometry& geometry) {
        std::lock_guard lock(m_clickLock);
        m_click = {point, flags, geometry};
    }
    ViewClick Click() const {
        std::lock_guard lock(m_clickLock);
        return m_click;
    }

    // The piece chosen by the first click (0 none).
    std::atomic<int> m_nSelPiece{0};
    // View move whose squares carry the mark; while a piece is selected, its square in bits 8..15.
    std::atomic<int> m_nMarkMove{0};
    // The go-to-ply request.
    std::atomic<int> m_nReqPly{1};
    std::atomic<int> m_nReqSelectRow{0};
    std::atomic<int> m_nReqSetEngine{0};

private:
    mutable std::mutex m_clickLock;
    ViewClick m_click;
};
