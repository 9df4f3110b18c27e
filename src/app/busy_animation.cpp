#include "app/busy_animation.h"

BusyTick BusyAnimation::Tick() {
    BusyTick tick{m_x, -1};
    if (kWidth - m_x < 60) {
        m_step = -10;
        m_x -= 10;
    } else if (m_x > 9 && m_x < 20) {
        m_step = 10;
    }
    if (m_step == -10)
        tick.trailX = m_x + 30;
    else if (m_x > 10)
        tick.trailX = m_x - 10;
    m_x += m_step;
    return tick;
}
