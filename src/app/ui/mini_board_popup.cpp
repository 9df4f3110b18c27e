#include "app/ui/mini_board_popup.h"

#include <QCursor>

MiniBoardPopup::MiniBoardPopup(QWidget* owner, Placement placement, std::function<MiniBoardServices()> services,
                               std::function<int()> flip)
    : m_owner(owner), m_placement(placement), m_services(std::move(services)), m_flip(std::move(flip)) {}

void MiniBoardPopup::Open(const MiniBoardData& data, int startPly) {
    if (m_open) m_open->close();
    auto* popup = new CMiniBoard(data, m_flip(), m_services(), m_owner);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    if (startPly > 0) popup->OnListItemChanged(std::min(startPly, popup->Line().Count()));
    if (m_placement == Placement::AtPointer)
        popup->move(QCursor::pos() - QPoint(2, 2));
    else if (m_lastPlace.x() >= 0)
        popup->move(m_lastPlace);
    QObject::connect(popup, &QDialog::finished, m_owner, [this, popup] { m_lastPlace = popup->pos(); });
    m_open = popup;
    popup->show();
}
