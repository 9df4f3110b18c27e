#include "app/hot_key_table.h"

#include <array>

#include "platform/command_ids.h"

using namespace platform::command_ids;

namespace frame {
namespace {

constexpr std::array kHotKeys{
    HotKeySpec{"BossKey", HotKeyAction::BossKey, 12, true, 5525, "老板键注册失败，请在“界面”菜单中点击“热键设置”调整！",
               0},
    HotKeySpec{"RedKey", HotKeyAction::LinkRed, 26, false, 5538, "图形连线（红方）全局热键注册失败！",
               ID_LINK_RED_REQUEST},
    HotKeySpec{"BlkKey", HotKeyAction::LinkBlack, 26, false, 5565, "图形连线（黑方）全局热键注册失败！",
               ID_LINK_BLACK_REQUEST},
    HotKeySpec{"StopKey", HotKeyAction::LinkStop, 26, false, 5592, "图形连线（停止连线）全局热键注册失败！",
               ID_LINK_STOP_REQUEST},
    HotKeySpec{"GoKey", HotKeyAction::MoveNow, 26, false, 5619, "图形连线（立即出步）全局热键注册失败！",
               ID_ENGINE_MOVE_NOW},
    HotKeySpec{"EngineSet", HotKeyAction::EngineSettings, 12, true, 5646, "引擎设置（搜索方式）全局热键注册失败！", 0},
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
    std::vector<std::string> items{"无"};
    for (int number = 1; number <= spec.last; ++number)
        items.push_back(spec.functionKey ? "Ctrl+F" + std::to_string(number)
                                         : std::string("Ctrl+Alt+") + static_cast<char>('A' + number - 1));
    return items;
}

int ShownKeyIndex(const HotKeySpec& spec, int stored) { return stored >= 0 && stored <= spec.last ? stored : 0; }

}  // namespace frame
