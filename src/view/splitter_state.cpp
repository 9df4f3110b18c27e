#include "view/splitter_state.h"

#include <algorithm>

std::string SplitterPosKey(const std::string& name) {
    return "Workspace/BCGPSplitterEx/" + name + "BCGPSplitterEx-0/SplitterPos";
}

SplitterRestore LoadSplitterState(const LayoutValues* store, const std::string& name, int defaultSize, int leastRow) {
    const std::string key = SplitterPosKey(name);
    if (!store || !store->Has(key)) return {false, std::max(defaultSize, leastRow), leastRow};
    const std::optional<int> stored = store->ReadInt(key);
    if (!stored) return {false, std::nullopt, leastRow};
    return {true, std::max(*stored < 0 ? defaultSize : *stored, leastRow), leastRow};
}

bool SaveSplitterState(LayoutValues* store, const std::string& name, int firstRowHeight, int defaultSize) {
    if (!store) return false;
    store->WriteInt(SplitterPosKey(name), firstRowHeight < 0 ? defaultSize : firstRowHeight);
    return true;
}
