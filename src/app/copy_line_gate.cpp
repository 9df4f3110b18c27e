#include "app/copy_line_gate.h"

void CopyLineGate::Take(const std::string& line) {
    std::lock_guard lock(m_lock);
    if (m_open)
        m_deliver(line);
    else
        m_waiting.push_back(line);
}

void CopyLineGate::Open() {
    std::lock_guard lock(m_lock);
    for (const std::string& line : m_waiting) m_deliver(line);
    m_waiting.clear();
    m_open = true;
}
