#pragma once
// What the user makes of the frame's toolbars: each one's commands in order (kSeparator between
// groups) and whether it shows. The customisation dialog edits a copy; the layout store keeps the
// commands as text so that the next start brings them back. Texts are GBK.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frame {

using ToolBarCommands = std::vector<unsigned>;

// "32797,32798,0,33072".
std::string ToolBarCommandsText(const ToolBarCommands& commands);
// The commands of a stored text, commands the program no longer has left out; none when the
// text is not a list of numbers (the toolbar then keeps its own buttons).
std::optional<ToolBarCommands> ParseToolBarCommands(std::string_view text);
// The layout store's key of a toolbar's commands.
std::string ToolBarStoreKey(std::string_view barName);

// Whether a command can stand on a toolbar: a menu command, a toolbar button or a combo box.
bool IsToolBarCommand(unsigned id);

// The commands the dialog offers, grouped as the menu bar groups them (popup texts without their
// mnemonic); toolbar buttons that no menu holds come last under "其他". Combo boxes are not
// offered: a toolbar's reset brings back its own.
struct CommandCategory {
    std::string name;
    std::vector<unsigned> commands;
};
const std::vector<CommandCategory>& CustomizableCommands();

// The dialog's working copy of every toolbar.
class ToolBarCustomization {
public:
    struct Bar {
        std::string name;  // the state name, "ToolBar" ...
        bool visible = true;
        ToolBarCommands commands;
        bool reset = false;  // rebuilt from its resource: its combo boxes come back filled
    };

    explicit ToolBarCustomization(std::vector<Bar> bars) : m_bars(std::move(bars)) {}
    const std::vector<Bar>& Bars() const { return m_bars; }

    void SetVisible(int bar, bool visible);
    // Puts a command before position at (at the end for at beyond it). False when the bar holds
    // it already or it cannot stand on a toolbar; a separator can always be put.
    bool Insert(int bar, int at, unsigned command);
    void Remove(int bar, int at);
    // Moves the entry at position at by delta places; false at either end.
    bool Move(int bar, int at, int delta);
    // The toolbar's own buttons and combo boxes again.
    void Reset(int bar);
    void ResetAll();

private:
    bool Valid(int bar) const { return bar >= 0 && bar < static_cast<int>(m_bars.size()); }

    std::vector<Bar> m_bars;
};

}  // namespace frame
