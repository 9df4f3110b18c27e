#pragma once
// The LAN settings dialog: server or client, the side, and a client's server address; it shows
// this computer's public and local addresses for the other user.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "online/lan_settings.h"

namespace Ui {
class LanSettingsDialog;
}

class CLanSetDlg : public QDialog {
public:
    struct Lookups {
        std::function<std::string()> publicPage;    // the address-lookup page's text; empty: none
        std::function<std::string()> localAddress;  // this computer's address on the LAN
    };

    explicit CLanSetDlg(Lookups lookups, QWidget* parent = nullptr);
    ~CLanSetDlg() override;

    online::LanSetValues Values() const;
    // A client without a valid server address is told so and the dialog stays; otherwise the
    // values are written to [LanSet].
    void accept() override;

private:
    std::unique_ptr<Ui::LanSettingsDialog> m_ui;
};
