#pragma once
// The program's global hot keys: section "GHotKey" of the settings holds a key index per action;
// each index in range stands for one key combination with its own identifier.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace frame {

enum class HotKeyAction { BossKey, LinkRed, LinkBlack, LinkStop, MoveNow, EngineSettings };

struct HotKeySpec {
    const char* settingKey;  // in section "GHotKey"
    HotKeyAction action;
    int last;             // the key index runs 1 to last; 0 and anything else mean none
    bool functionKey;     // Ctrl + F(v); else Ctrl + Alt + the v-th letter
    int identifierBase;   // the identifier is v + base
    const char* failure;  // GBK message when the key cannot be had
    unsigned command;     // posted to the frame; 0 for the boss key and the engine settings
};

std::span<const HotKeySpec> HotKeys();

// One key combination: Ctrl (and Alt with letters) and the key.
struct HotKeyBinding {
    int identifier;
    bool alt;
    bool functionKey;
    int number;  // F1..F12 as 1..12, or the letter A..Z as 1..26
};

// The binding of a key index, none when the index is out of range.
std::optional<HotKeyBinding> BindingFor(const HotKeySpec& spec, int keyIndex);

}  // namespace frame

namespace frame {

// The items of a key's choice box: "无" (none), then "Ctrl+F1".."Ctrl+F12" or "Ctrl+Alt+A".."Ctrl+Alt+Z"
// (GBK).
std::vector<std::string> HotKeyChoices(const HotKeySpec& spec);
// A stored key index as the choice box shows it: out of range means none.
int ShownKeyIndex(const HotKeySpec& spec, int stored);

}  // namespace frame
