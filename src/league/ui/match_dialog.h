#pragma once
// The league settings dialog ("多引擎联赛"): the settings of section LeagueMatch in the form;
// OK checks the ranges, stores the settings and checks the league folder, which must exist.
#include <QDialog>
#include <memory>

#include "league/league_settings.h"

namespace Ui {
class MatchDialog;
}

class CMatchDlg : public QDialog {
    Q_OBJECT
public:
    // The settings as read (the engine count preset by the caller).
    explicit CMatchDlg(const league::LeagueSettings& settings, QWidget* parent = nullptr);
    ~CMatchDlg() override;

    // The values of the form.
    league::LeagueSettings Settings() const;

public slots:
    void accept() override;

private:
    void OnModeChanged(int mode);
    void BrowseFolder();
    void BrowseOpenings();

    std::unique_ptr<Ui::MatchDialog> m_ui;
    league::LeagueSettings m_settings;
};
