#pragma once
// The hot-key dialog: the six global hot keys (boss key, screen link red, black and stop, move
// now, engine settings) and the key that plays the move in the board window. A key chosen in a
// box is registered at once, and its row's previous key released; a key the system refuses is
// reported and not stored.
#include <QDialog>

#include <functional>
#include <memory>

#include "app/hot_key_table.h"

class QComboBox;
namespace Ui {
class BossKeyDialog;
}

class CBossKey : public QDialog {
public:
    // How the dialog reaches the main window's global hot keys.
    struct Registrar {
        std::function<bool(const frame::HotKeyBinding&)> registerKey;
        std::function<void(int identifier)> unregisterKey;
    };

    explicit CBossKey(Registrar registrar, QWidget* parent = nullptr);
    ~CBossKey() override;

    // The box of a row of the hot-key table (in its order).
    QComboBox* Box(int row) const;

    void accept() override;

private:
    void OnSelectionChanged(int row, int index);

    std::unique_ptr<Ui::BossKeyDialog> m_ui;
    Registrar m_registrar;
    QComboBox* m_boxes[6] = {};
    int m_chosen[6] = {};
    int m_nEnterChoice = 1;
};
