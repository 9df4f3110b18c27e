#pragma once
// The toolbar customisation dialog (自定义): which toolbars show, and each one's buttons: put a
// command of the menus on a toolbar, move or remove a button or a combo box, add separators, or
// reset a toolbar to its own buttons. It edits a copy; the frame applies it on OK.
#include <QDialog>
#include <QIcon>

#include <functional>
#include <memory>

#include "app/toolbar_contents.h"

namespace Ui {
class ToolBarCustomizeDialog;
}

class CToolBarCustomizeDlg : public QDialog {
public:
    // How a command looks in the lists: its text (menu text or tooltip, GBK) and icon.
    struct CommandLooks {
        std::function<std::string(unsigned id)> text;
        std::function<QIcon(unsigned id)> icon;
    };

    CToolBarCustomizeDlg(frame::ToolBarCustomization bars, CommandLooks looks, QWidget* parent = nullptr);
    ~CToolBarCustomizeDlg() override;

    const frame::ToolBarCustomization& Result() const { return m_bars; }

    // ---- The dialog's controls, for its tests ----
    void SelectBar(int bar);
    void SelectButton(int at);
    void SelectCategory(int category);
    void SelectCommand(int row);
    int SelectedBar() const;
    int SelectedButton() const;

    // ---- Its buttons ----
    void AddCommand();  // the chosen command before the chosen button (at the end without one)
    void RemoveButton();
    void MoveButton(int delta);
    void AddSeparator();
    void ResetBar();
    void ResetAllBars();

private:
    void FillBars();
    void FillButtons(int select);
    void FillCommands();
    void OnBarChecked(int bar, bool checked);
    QString ButtonText(unsigned id) const;

    std::unique_ptr<Ui::ToolBarCustomizeDialog> m_ui;
    frame::ToolBarCustomization m_bars;
    CommandLooks m_looks;
};
