#include "app/toolbar_contents.h"

#include <algorithm>
#include <charconv>

#include "app/frame_tables.h"
#include "app/menu_table.h"

namespace frame {

namespace {

constexpr const char* kOtherCategory = "其他";

bool InMenu(unsigned id) {
    return std::ranges::any_of(MainMenu(), [id](const MenuLine& line) { return line.id == id; });
}

bool OnAToolBar(unsigned id) {
    for (const ToolBarSpec& bar : ToolBars())
        if (std::ranges::find(bar.buttons, id) != bar.buttons.end()) return true;
    for (const PresetSpec& preset : Presets())
        for (const PresetBar& bar : preset.bars)
            if (std::ranges::find(bar.commands, id) != bar.commands.end()) return true;
    return false;
}

// Commands that name no single action: the piece-set placeholder and the user's piece sets.
bool Offered(unsigned id) {
    return id != kSeparator && id != kPieceSetPlaceholder && !(id >= 45000 && id <= 45100) && !FindCombo(id);
}

// "文件(&F)" -> "文件"; a lone '&' marks the next letter.
std::string WithoutMnemonic(std::string text) {
    if (const auto open = text.find("(&"); open != std::string::npos && text.find(')', open) != std::string::npos)
        text.erase(open, text.find(')', open) - open + 1);
    std::erase(text, '&');
    return text;
}

std::vector<CommandCategory> BuildCategories() {
    std::vector<CommandCategory> categories;
    std::vector<unsigned> listed;
    for (const MenuLine& line : MainMenu()) {
        if (line.depth == 0 && line.text) {
            categories.push_back({WithoutMnemonic(line.text), {}});
        } else if (line.id != 0 && !categories.empty() && Offered(line.id) &&
                   std::ranges::find(categories.back().commands, line.id) == categories.back().commands.end()) {
            categories.back().commands.push_back(line.id);
            listed.push_back(line.id);
        }
    }
    CommandCategory other{kOtherCategory, {}};
    auto addOther = [&](unsigned id) {
        if (Offered(id) && std::ranges::find(listed, id) == listed.end()) {
            other.commands.push_back(id);
            listed.push_back(id);
        }
    };
    for (const ToolBarSpec& bar : ToolBars())
        for (unsigned id : bar.buttons) addOther(id);
    for (const PresetSpec& preset : Presets())
        for (const PresetBar& bar : preset.bars)
            for (unsigned id : bar.commands) addOther(id);
    if (!other.commands.empty()) categories.push_back(std::move(other));
    std::erase_if(categories, [](const CommandCategory& c) { return c.commands.empty(); });
    return categories;
}

}  // namespace

std::string ToolBarCommandsText(const ToolBarCommands& commands) {
    std::string text;
    for (unsigned id : commands) {
        if (!text.empty()) text += ',';
        text += std::to_string(id);
    }
    return text;
}

std::optional<ToolBarCommands> ParseToolBarCommands(std::string_view text) {
    ToolBarCommands commands;
    if (text.empty()) return commands;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        unsigned id = 0;
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), id);
        if (field.empty() || error != std::errc() || end != field.data() + field.size()) return std::nullopt;
        if (id == kSeparator || IsToolBarCommand(id)) commands.push_back(id);
        if (comma == std::string_view::npos) return commands;
        text.remove_prefix(comma + 1);
    }
}

std::string ToolBarStoreKey(std::string_view barName) { return "ToolBar." + std::string(barName) + ".Commands"; }

bool IsToolBarCommand(unsigned id) { return id != kSeparator && (InMenu(id) || OnAToolBar(id) || FindCombo(id)); }

const std::vector<CommandCategory>& CustomizableCommands() {
    static const std::vector<CommandCategory> categories = BuildCategories();
    return categories;
}

void ToolBarCustomization::SetVisible(int bar, bool visible) {
    if (Valid(bar)) m_bars[bar].visible = visible;
}

bool ToolBarCustomization::Insert(int bar, int at, unsigned command) {
    if (!Valid(bar)) return false;
    ToolBarCommands& commands = m_bars[bar].commands;
    // A combo box comes back only with its toolbar's reset, so that no box stands twice.
    if (command != kSeparator &&
        (!IsToolBarCommand(command) || FindCombo(command) || std::ranges::find(commands, command) != commands.end()))
        return false;
    at = std::clamp(at, 0, static_cast<int>(commands.size()));
    commands.insert(commands.begin() + at, command);
    return true;
}

void ToolBarCustomization::Remove(int bar, int at) {
    if (!Valid(bar) || at < 0 || at >= static_cast<int>(m_bars[bar].commands.size())) return;
    m_bars[bar].commands.erase(m_bars[bar].commands.begin() + at);
}

bool ToolBarCustomization::Move(int bar, int at, int delta) {
    if (!Valid(bar)) return false;
    ToolBarCommands& commands = m_bars[bar].commands;
    const int to = at + delta;
    if (at < 0 || at >= static_cast<int>(commands.size()) || to < 0 || to >= static_cast<int>(commands.size()))
        return false;
    const unsigned moved = commands[at];
    commands.erase(commands.begin() + at);
    commands.insert(commands.begin() + to, moved);
    return true;
}

void ToolBarCustomization::Reset(int bar) {
    if (!Valid(bar)) return;
    const ToolBarSpec* spec = FindToolBar(m_bars[bar].name);
    if (!spec) return;
    m_bars[bar].commands.assign(spec->buttons.begin(), spec->buttons.end());
    m_bars[bar].reset = true;
}

void ToolBarCustomization::ResetAll() {
    for (int bar = 0; bar < static_cast<int>(m_bars.size()); ++bar) Reset(bar);
}

}  // namespace frame
