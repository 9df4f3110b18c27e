#pragma once
// The platform login dialog ("弈(云)天连线登陆"): account name (typed or chosen from the saved
// log-ins), password, server and port, guest log-in and the record format of saved games. A
// saved account shows "******" for its password, which tells the log-in to use the saved digest.
// The dialog only edits values; the log-in command reads them after OK.
#include <QDialog>

#include <memory>
#include <string>

#include "online/login_settings.h"

class SettingFile;
class SqliteDb;
namespace Ui {
class YTConnDialog;
}

class CYTConnDlg : public QDialog {
public:
    // The platform's two servers as the user's client data names them (empty when it names none).
    struct Servers {
        std::string game;
        std::string match;
    };

    CYTConnDlg(const SettingFile& settings, SqliteDb& accounts, Servers servers, QWidget* parent = nullptr);
    ~CYTConnDlg() override;

    // Writes YTServer, YTPort, Guest, SavedStyle, SavedNameId and SrvId from the dialog.
    void SaveSettings(const SettingFile& settings) const;

    // 1209: closes with OK unless the name is empty for a member log-in.
    void OnLogin();
    // 1337: after the user's OK every saved account is deleted and the dialog is cancelled.
    void OnClearAccounts();

    std::string m_strUser;      // GBK
    std::string m_strPassword;  // as typed; "******" for the saved one
    int m_nSavedStyle = 0;

private:
    void FillControls();
    void OnUserChosen(int index);
    void TakeValues();

    std::unique_ptr<Ui::YTConnDialog> m_ui;
    SqliteDb& m_accounts;
    online::LoginSettings m_settings;
};
