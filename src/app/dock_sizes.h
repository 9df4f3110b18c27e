#pragma once
// The panes' sizes as the user left them, with the size of the window they were left in. Kept as
// one line of text in the layout store beside the docks' own layout: that layout, restored into a
// window that is maximised only after it is shown, is fitted to the smaller window first and its
// panes' sizes are lost; these sizes are put back once the window has the size they were left in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PaneSize {
    unsigned id = 0;  // the pane's command
    int width = 0;    // 0: not kept (a pane at the top or bottom keeps its height only)
    int height = 0;
    bool operator==(const PaneSize&) const = default;
};

struct DockSizes {
    int windowWidth = 0;  // the window's inside, where the panes had these sizes
    int windowHeight = 0;
    std::vector<PaneSize> panes;
    bool operator==(const DockSizes&) const = default;
};

std::string DockSizesText(const DockSizes& sizes);
// Nothing when the text is not one this program wrote.
std::optional<DockSizes> ParseDockSizes(std::string_view text);
