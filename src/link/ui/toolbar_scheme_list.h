#pragma once
// The main frame's scheme combo as the link settings dialog's commands change it: choosing an
// item there loads the scheme as the combo's own command does.
#include "link/conn_dialog_commands.h"

class QComboBox;

class ComboSchemeList : public ToolbarSchemeList {
public:
    explicit ComboSchemeList(QComboBox& combo) : m_combo(combo) {}

    void Clear() override;
    void Add(const std::string& text) override;
    void Remove(int index) override;
    // Filling the combo selects its first item by itself, so the choice is always made.
    void SelectWithNotification(int index) override;

private:
    QComboBox& m_combo;
};
