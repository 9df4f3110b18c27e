#include "app/dock_sizes.h"

#include <charconv>

namespace {

// Reads a whole number and the one separator after it (none at the end of the text).
bool ReadNumber(std::string_view& text, int& value, char separator) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || value < 0 || value > 100000) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.empty()) return separator == ' ';
    if (text.front() != separator) return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::string DockSizesText(const DockSizes& sizes) {
    std::string text = std::to_string(sizes.windowWidth) + 'x' + std::to_string(sizes.windowHeight);
    for (const PaneSize& pane : sizes.panes)
        text += ' ' + std::to_string(pane.id) + ':' + std::to_string(pane.width) + 'x' + std::to_string(pane.height);
    return text;
}

std::optional<DockSizes> ParseDockSizes(std::string_view text) {
    DockSizes sizes;
    if (!ReadNumber(text, sizes.windowWidth, 'x') || !ReadNumber(text, sizes.windowHeight, ' ')) return std::nullopt;
    if (sizes.windowWidth == 0 || sizes.windowHeight == 0) return std::nullopt;
    while (!text.empty()) {
        PaneSize pane;
        int id = 0;
        if (!ReadNumber(text, id, ':') || !ReadNumber(text, pane.width, 'x') || !ReadNumber(text, pane.height, ' '))
            return std::nullopt;
        pane.id = static_cast<unsigned>(id);
        sizes.panes.push_back(pane);
    }
    return sizes;
}
