#include "app/hot_key_table.h"

#include <array>

#include "platform/command_ids.h"

using namespace platform::command_ids;

namespace frame {
namespace {

constexpr std::array kHotKeys{
    HotKeySpec{"BossKey", HotKeyAction::BossKey, 12, true, 5525,
               "\xC0\xCF\xB0\xE5\xBC\xFC\xD7\xA2\xB2\xE1\xCA\xA7\xB0\xDC\xA3\xAC\xC7\xEB\xD4\xDA\xA1\xB0\xBD\xE7\xC3"
               "\xE6\xA1\xB1\xB2\xCB\xB5\xA5\xD6\xD0\xB5\xE3\xBB\xF7\xA1\xB0\xC8\xC8\xBC\xFC\xC9\xE8\xD6\xC3\xA1\xB1"
               "\xB5\xF7\xD5\xFB\xA3\xA1",
               0},
    HotKeySpec{"RedKey", HotKeyAction::LinkRed, 26, false, 5538,
               "\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF\xA3\xA8\xBA\xEC\xB7\xBD\xA3\xA9\xC8\xAB\xBE\xD6\xC8\xC8\xBC\xFC\xD7"
               "\xA2\xB2\xE1\xCA\xA7\xB0\xDC\xA3\xA1",
               ID_LINK_RED_REQUEST},
    HotKeySpec{"BlkKey", HotKeyAction::LinkBlack, 26, false, 5565,
               "\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF\xA3\xA8\xBA\xDA\xB7\xBD\xA3\xA9\xC8\xAB\xBE\xD6\xC8\xC8\xBC\xFC\xD7"
               "\xA2\xB2\xE1\xCA\xA7\xB0\xDC\xA3\xA1",
               ID_LINK_BLACK_REQUEST},
    HotKeySpec{"StopKey", HotKeyAction::LinkStop, 26, false, 5592,
               "\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF\xA3\xA8\xCD\xA3\xD6\xB9\xC1\xAC\xCF\xDF\xA3\xA9\xC8\xAB\xBE\xD6\xC8"
               "\xC8\xBC\xFC\xD7\xA2\xB2\xE1\xCA\xA7\xB0\xDC\xA3\xA1",
               ID_LINK_STOP_REQUEST},
    HotKeySpec{"GoKey", HotKeyAction::MoveNow, 26, false, 5619,
               "\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF\xA3\xA8\xC1\xA2\xBC\xB4\xB3\xF6\xB2\xBD\xA3\xA9\xC8\xAB\xBE\xD6\xC8"
               "\xC8\xBC\xFC\xD7\xA2\xB2\xE1\xCA\xA7\xB0\xDC\xA3\xA1",
               ID_ENGINE_MOVE_NOW},
    HotKeySpec{"EngineSet", HotKeyAction::EngineSettings, 12, true, 5646,
               "\xD2\xFD\xC7\xE6\xC9\xE8\xD6\xC3\xA3\xA8\xCB\xD1\xCB\xF7\xB7\xBD\xCA\xBD\xA3\xA9\xC8\xAB\xBE\xD6\xC8"
               "\xC8\xBC\xFC\xD7\xA2\xB2\xE1\xCA\xA7\xB0\xDC\xA3\xA1",
               0},
};

}  // namespace

std::span<const HotKeySpec> HotKeys() { return kHotKeys; }

std::optional<HotKeyBinding> BindingFor(const HotKeySpec& spec, int keyIndex) {
    if (keyIndex < 1 || keyIndex > spec.last) return std::nullopt;
    return HotKeyBinding{keyIndex + spec.identifierBase, !spec.functionKey, spec.functionKey, keyIndex};
}

}  // namespace frame

namespace frame {

std::vector<std::string> HotKeyChoices(const HotKeySpec& spec) {
    std::vector<std::string> items{"\xCE\xDE"};  // 无
    for (int number = 1; number <= spec.last; ++number)
        items.push_back(spec.functionKey ? "Ctrl+F" + std::to_string(number)
                                         : std::string("Ctrl+Alt+") + static_cast<char>('A' + number - 1));
    return items;
}

int ShownKeyIndex(const HotKeySpec& spec, int stored) { return stored >= 0 && stored <= spec.last ? stored : 0; }

}  // namespace frame
