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

// The status bar's last pane is shared: the engine's name (the control thread repeats it on every
// pass, about a hundred times a second), the LAN game's notes and the curve's point under a
// click. The name is written only when it changes, so a note or a point stays until there is
// news of the engine; and a note stands against a name that only says the engine holds no side
// any more (a game has just ended, and the note says how) until the engine plays again.
class LastStatusPane {
public:
    // The text to write for the engine's name, or nothing to leave the pane as it is.
    std::optional<std::string> EngineName(const std::string& name);
    void NoteShown() { m_noteStands = true; }
    // The pane was emptied (a new position is shown): the engine's name is written again at its
    // next repeat.
    void Cleared() {
        m_name.clear();
        m_noteStands = false;
    }

private:
    std::string m_name;
    bool m_noteStands = false;
};
