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

    // Call once both rows are in place. True when a stored height was used. The first row is
    // never smaller than `leastRow`.
    bool LoadState(LayoutValues* store, const std::string& name, int defaultSize, int leastRow = kSplitterLeastRow);
    // A splitter that was never laid out on screen has no height of the user's to keep: it saves
    // nothing (false), and what the store holds stays.
    bool SaveState(LayoutValues* store, const std::string& name, int defaultSize) const;
    int FirstRowSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyIdealRow();

    // The first row's height once the splitter is large enough to give it.
    std::optional<int> m_idealRow;
    // Whether the splitter was ever on screen.
    bool m_shown = false;
};
