#pragma once
// The book-use keys of section "SetUIBook": the block every game carries (book move choice,
// automatic book and cloud moves) and the controller's own copy with the engine's "Work" switch.
#include "core/book_move.h"

class SettingFile;

struct CtrlBookSettings {
    BookUseSettings use;  // the block a game copies
    int Work = 0;         // engines search while the books still answer (then told to stop)
};

// Every key with the book options' default; "fMinRatio" is stored as text.
CtrlBookSettings ReadCtrlBookSettings(const SettingFile& settings);
