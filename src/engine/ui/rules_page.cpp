#include "engine/ui/rules_page.h"

#include <algorithm>

#include "ui_rules_page.h"

CChessRulePage::CChessRulePage(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::RulesPage>()) {
    m_ui->setupUi(this);
    connect(m_ui->autoRuleBox, &QCheckBox::toggled, this, [this] { EnableRuleControls(); });
    LoadSettings();
}

CChessRulePage::~CChessRulePage() = default;

void CChessRulePage::LoadSettings() { ShowSettings(RuleSettings::Load()); }

void CChessRulePage::ShowSettings(const RuleSettings& rules) {
    // Stored values outside the combos' entries show the first entry rather than none.
    m_ui->ruleSetCombo->setCurrentIndex(rules.ruleSet >= 0 && rules.ruleSet <= 2 ? rules.ruleSet : 0);
    m_ui->naturalLimitCombo->setCurrentIndex(std::min(rules.naturalLimitIndex, 1));
    m_ui->autoRuleBox->setChecked(rules.autoRule != 0);
    m_ui->hintHumanBox->setChecked(rules.hintHumanBanMove != 0);
    m_ui->hintComputerBox->setChecked(rules.hintComputerBanMove != 0);
    m_ui->askBanMoveBox->setChecked(rules.askForBanMove != 0);
    m_ui->askTimeOutBox->setChecked(rules.askForTimeOut != 0);
    m_ui->intervalSpin->setValue(rules.timeAutoPlayMs);
    EnableRuleControls();
}

RuleSettings CChessRulePage::Settings() const {
    RuleSettings rules;
    rules.ruleSet = m_ui->ruleSetCombo->currentIndex();
    rules.naturalLimitIndex = m_ui->naturalLimitCombo->currentIndex();
    rules.autoRule = m_ui->autoRuleBox->isChecked();
    rules.hintHumanBanMove = m_ui->hintHumanBox->isChecked();
    rules.hintComputerBanMove = m_ui->hintComputerBox->isChecked();
    rules.askForBanMove = m_ui->askBanMoveBox->isChecked();
    rules.askForTimeOut = m_ui->askTimeOutBox->isChecked();
    rules.timeAutoPlayMs = m_ui->intervalSpin->value();
    return rules;
}

bool CChessRulePage::SaveSettings() const { return Settings().Save(); }

void CChessRulePage::EnableRuleControls() {
    const bool on = m_ui->autoRuleBox->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(m_ui->ruleSetCombo), static_cast<QWidget*>(m_ui->naturalLimitCombo),
                             static_cast<QWidget*>(m_ui->askBanMoveBox), static_cast<QWidget*>(m_ui->askTimeOutBox)})
        control->setEnabled(on);
}
