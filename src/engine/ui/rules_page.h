#pragma once
// The rules page ("棋规及其它设置") of the engine settings sheet: automatic adjudication, the
// rule set, the natural move limit, the ban-move hints and questions, time-out loss and the
// auto-replay interval. The page only edits a RuleSettings record; the record reads and writes
// the settings file.
#include <QWidget>
#include <memory>

#include "clock/rule_settings.h"

namespace Ui {
class RulesPage;
}

class CChessRulePage : public QWidget {
    Q_OBJECT
public:
    explicit CChessRulePage(QWidget* parent = nullptr);
    ~CChessRulePage() override;

    // Shows the stored settings (the controller's defaults where a key is missing).
    void LoadSettings();
    void ShowSettings(const RuleSettings& rules);
    RuleSettings Settings() const;
    // Writes what the page shows; false when the settings file refused a key.
    bool SaveSettings() const;

private:
    // The rule combos and the two questions only mean something with adjudication on.
    void EnableRuleControls();

    std::unique_ptr<Ui::RulesPage> m_ui;
};
