#pragma once
// What the engine controller needs from parts built elsewhere (search limits and clocks). The
// owner of the controller wires them; a service left empty does nothing.

#include <functional>

struct EngineServices {
    // Search limits and clocks.
    std::function<void()> stopSearchTimer;
    std::function<void()> stopClocks;
    std::function<void()> loadSearchMode;
    std::function<void()> resetGameWords;   // the clocks' and the control thread's per-game words
    std::function<int()> ruleSet;           // 0 Chinese rules, 1 Asian rules
    std::function<int()> naturalMoveLimit;  // in plies

    void call(const std::function<void()>& f) const {
        if (f) f();
    }
};

// The screen link's parts that the control thread and the document drive. The link fills them
// in; until then they do nothing.
struct LinkServices {
    std::function<void()> stopTimer;         // the link's poll timer stops
    std::function<void(int ms)> startTimer;  // and runs again every ms
    std::function<void()> copyBoard;         // the link's reference boards take the main game's board

    void call(const std::function<void()>& f) const {
        if (f) f();
    }
};
