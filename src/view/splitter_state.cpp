#include "view/splitter_state.h"

std::string SplitterPosKey(const std::string& name) {
    return "Workspace/BCGPSplitterEx/" + name + "BCGPSplitterEx-0/SplitterPos";
}

SplitterRestore LoadSplitterState(const LayoutValues* store, const std::string& name, int defaultSize) {
    const std::string key = SplitterPosKey(name);
    if (!store || !store->Has(key)) return {false, defaultSize, kSplitterLeastRow};
    const std::optional<int> stored = store->ReadInt(key);
    if (!stored) return {};
    return {true, *stored < 0 ? defaultSize : *stored, kSplitterLeastRow};
}

bool SaveSplitterState(LayoutValues* store, const std::string& name, int firstRowHeight, int defaultSize) {
    if (!store) return false;
    store->WriteInt(SplitterPosKey(name), firstRowHeight < 0 ? defaultSize : firstRowHeight);
    return true;
}
