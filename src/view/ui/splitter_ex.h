#pragma once
// The panes' splitter: a QSplitter whose first row keeps its height in the layout store under
// the splitter's name.
#include <QSplitter>

#include <optional>
#include <string>

#include "view/splitter_state.h"

class CBCGPSplitterEx : public QSplitter {
public:
    explicit CBCGPSplitterEx(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Call once both rows are in place. True when a stored height was used.
    bool LoadState(LayoutValues* store, const std::string& name, int defaultSize);
    bool SaveState(LayoutValues* store, const std::string& name, int defaultSize) const;
    int FirstRowSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyIdealRow();

    // The first row's height once the splitter is large enough to give it.
    std::optional<int> m_idealRow;
};
