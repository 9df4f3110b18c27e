#include "view/ui/splitter_ex.h"

#include <algorithm>

CBCGPSplitterEx::CBCGPSplitterEx(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    setChildrenCollapsible(false);
}

bool CBCGPSplitterEx::LoadState(LayoutValues* store, const std::string& name, int defaultSize, int leastRow) {
    const SplitterRestore restore = LoadSplitterState(store, name, defaultSize, leastRow);
    if (count() > 0) {
        QWidget* first = widget(0);
        if (orientation() == Qt::Vertical)
            first->setMinimumHeight(restore.leastRow);
        else
            first->setMinimumWidth(restore.leastRow);
    }
    m_idealRow = restore.idealRow;
    ApplyIdealRow();
    return restore.restored;
}

void CBCGPSplitterEx::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    ApplyIdealRow();
}

// A splitter not yet laid out would share its rows out anew when it gets its size: the row waits
// for room.
void CBCGPSplitterEx::ApplyIdealRow() {
    const int total = orientation() == Qt::Vertical ? height() : width();
    if (!m_idealRow || count() < 2 || total < *m_idealRow + handleWidth() + kSplitterLeastRow) return;
    setSizes({*m_idealRow, total - *m_idealRow - handleWidth()});
    m_idealRow.reset();
}

void CBCGPSplitterEx::showEvent(QShowEvent* event) {
    QSplitter::showEvent(event);
    m_shown = true;
}

bool CBCGPSplitterEx::SaveState(LayoutValues* store, const std::string& name, int defaultSize) const {
    // Rows still waiting for room are not the user's either.
    if (!m_shown || m_idealRow) return false;
    return SaveSplitterState(store, name, FirstRowSize(), defaultSize);
}

int CBCGPSplitterEx::FirstRowSize() const {
    const QList<int> all = sizes();
    return all.isEmpty() ? -1 : all.front();
}
