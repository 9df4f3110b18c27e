#pragma once
// One opener's mini-board popup: opening another closes the one before. The analysis pane's
// popup comes back where the last one was closed; the database's and the cloud book's open with
// their corner just above and left of the pointer.
#include <QPoint>
#include <QPointer>

#include <functional>

#include "view/ui/mini_board.h"

class MiniBoardPopup {
public:
    enum class Placement { WhereLastClosed, AtPointer };

    MiniBoardPopup(QWidget* owner, Placement placement, std::function<MiniBoardServices()> services,
                   std::function<int()> flip);

    // startPly: the ply shown first (clamped to the line).
    void Open(const MiniBoardData& data, int startPly = 0);
    CMiniBoard* Current() const { return m_open; }

private:
    QWidget* m_owner;
    Placement m_placement;
    std::function<MiniBoardServices()> m_services;
    std::function<int()> m_flip;
    QPointer<CMiniBoard> m_open;
    QPoint m_lastPlace{-1, -1};
};
