#pragma once
// The auto-play options dialog ("弈天对弈设置"): joining, agreeing and leaving by themselves,
// fast or slow games, arena tables only, automatic arbitration, a quota of games and the
// shutdown when it is reached. The hidden "保持同步" box keeps KeepAutoSend as it was.
#include <QDialog>

#include <memory>

#include "online/auto_play_settings.h"

namespace Ui {
class YTSetDialog;
}

class CYTSetDlg : public QDialog {
public:
    explicit CYTSetDlg(QWidget* parent = nullptr);
    ~CYTSetDlg() override;

    void LoadSettings(const online::AutoPlaySettings& settings);
    const online::AutoPlaySettings& Settings() const { return m_settings; }

    // 1212: takes the controls and closes with OK; a game count outside its range keeps the
    // dialog open with the range notice.
    void accept() override;

private:
    std::unique_ptr<Ui::YTSetDialog> m_ui;
    online::AutoPlaySettings m_settings;
};
