#include "engine/ui/rules_page.h"

#include <algorithm>

#include "ui_rules_page.h"

CChessRulePage::CChessRulePage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::RulesPage>()) {
    ui_->setupUi(this);
    connect(ui_->autoRuleBox, &QCheckBox::toggled, this, [this] { EnableRuleControls(); });
    LoadSettings();
}

CChessRulePage::~CChessRulePage() = default;

void CChessRulePage::LoadSettings() { ShowSettings(control::RuleSettings::Load()); }

void CChessRulePage::ShowSettings(const control::RuleSettings& rules) {
    // Stored values outside the combos' entries show the first entry rather than none.
    ui_->ruleSetCombo->setCurrentIndex(rules.ruleSet >= 0 && rules.ruleSet <= 2 ? rules.ruleSet : 0);
    ui_->naturalLimitCombo->setCurrentIndex(std::min(rules.naturalLimitIndex, 1));
    ui_->autoRuleBox->setChecked(rules.autoRule != 0);
    ui_->hintHumanBox->setChecked(rules.hintHumanBanMove != 0);
    ui_->hintComputerBox->setChecked(rules.hintComputerBanMove != 0);
    ui_->askBanMoveBox->setChecked(rules.askForBanMove != 0);
    ui_->askTimeOutBox->setChecked(rules.askForTimeOut != 0);
    ui_->intervalSpin->setValue(rules.timeAutoPlayMs);
    EnableRuleControls();
}

control::RuleSettings CChessRulePage::Settings() const {
    control::RuleSettings rules;
    rules.ruleSet = ui_->ruleSetCombo->currentIndex();
    rules.naturalLimitIndex = ui_->naturalLimitCombo->currentIndex();
    rules.autoRule = ui_->autoRuleBox->isChecked();
    rules.hintHumanBanMove = ui_->hintHumanBox->isChecked();
    rules.hintComputerBanMove = ui_->hintComputerBox->isChecked();
    rules.askForBanMove = ui_->askBanMoveBox->isChecked();
    rules.askForTimeOut = ui_->askTimeOutBox->isChecked();
    rules.timeAutoPlayMs = ui_->intervalSpin->value();
    return rules;
}

bool CChessRulePage::SaveSettings() const { return Settings().Save(); }

void CChessRulePage::EnableRuleControls() {
    const bool on = ui_->autoRuleBox->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(ui_->ruleSetCombo), static_cast<QWidget*>(ui_->naturalLimitCombo),
                             static_cast<QWidget*>(ui_->askBanMoveBox), static_cast<QWidget*>(ui_->askTimeOutBox)})
        control->setEnabled(on);
}
