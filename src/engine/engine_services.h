#pragma once
// What the engine controller needs from parts built elsewhere (search limits and clocks). The
// owner of the controller wires them; a service left empty does nothing.

#include <functional>

struct EngineServices {
    // Search limits and clocks.
    std::function<void()> stopSearchTimer;
    std::function<void()> stopClocks;
    std::function<void()> loadSearchMode;
    std::function<void()> resetGameWords;     // the clocks' and the control thread's per-game words
    std::function<int()> ruleSet;              // 0 Chinese rules, 1 Asian rules
    std::function<int()> naturalMoveLimit;     // in plies

    void call(const std::function<void()>& f) const {
        if (f) f();
    }
};
