#include "view/ui/splitter_ex.h"

#include <algorithm>

CBCGPSplitterEx::CBCGPSplitterEx(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    setChildrenCollapsible(false);
}

bool CBCGPSplitterEx::LoadState(LayoutValues* store, const std::string& name, int defaultSize) {
    const SplitterRestore restore = LoadSplitterState(store, name, defaultSize);
    if (count() > 0) {
        QWidget* first = widget(0);
        if (orientation() == Qt::Vertical)
            first->setMinimumHeight(restore.leastRow);
        else
            first->setMinimumWidth(restore.leastRow);
    }
    if (restore.idealRow && count() > 1) {
        const int total = std::max(orientation() == Qt::Vertical ? height() : width(), *restore.idealRow + 1);
        setSizes({*restore.idealRow, std::max(total - *restore.idealRow, 1)});
    }
    return restore.restored;
}

bool CBCGPSplitterEx::SaveState(LayoutValues* store, const std::string& name, int defaultSize) const {
    return SaveSplitterState(store, name, FirstRowSize(), defaultSize);
}

int CBCGPSplitterEx::FirstRowSize() const {
    const QList<int> all = sizes();
    return all.isEmpty() ? -1 : all.front();
}
