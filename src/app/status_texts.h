#pragma once
// The status bar's texts from the engine status block the control thread fills.
#include <array>
#include <optional>
#include <string>

#include "engine/engine_output.h"

// The engine settings as the status bar shows them ("T:%d H:%d").
struct ThreadsHashSettings {
    bool disabled = false;  // the engines keep their own settings: "T:? H:?"
    int threadsIndex = 0;
    int hashIndex = 1;
};

// The new text of each of the eight status panes; a pane without a value keeps its text.
using StatusTexts = std::array<std::optional<std::string>, 8>;

// Reads the block and clears its flags as the frame does when it has used it (with SF_RESET only
// that flag is cleared). Threads and hash are shown only once start-up has finished.
StatusTexts EngineStatusTexts(ENGINE_STATUS& status, bool appReady, const ThreadsHashSettings& settings);
