#include "clock/rule_settings.h"

#include "base/setting_file.h"
#include "base/shared_words.h"

RuleSettings RuleSettings::Load() {
    const SettingFile settings;
    auto read = [&settings](const char* key, int fallback) {
        return settings.ReadSettingInt("ChessRule", key, fallback);
    };
    RuleSettings rules;
    rules.ruleSet = read("ChessRule", 1);
    rules.naturalLimitIndex = read("NatureLimitMoves", 1);
    if (rules.naturalLimitIndex < 0) rules.naturalLimitIndex = 1;
    rules.autoRule = read("AutoRule", 0);
    rules.hintHumanBanMove = read("HintHumanBanMove", 0);
    rules.hintComputerBanMove = read("HintComputerBanMove", 0);
    rules.askForBanMove = read("AskForBanMove", 0);
    rules.askForTimeOut = read("AskForTimeOut", 0);
    rules.timeAutoPlayMs = settings.ReadSettingInt("OTHER", "TimeAutoPlay", 1000);
    return rules;
}

bool RuleSettings::Save() const {
    const SettingFile settings;
    bool stored = true;
    auto write = [&](const char* key, int value) {
        stored = settings.WriteSettingInt("ChessRule", key, value) && stored;
    };
    write("ChessRule", ruleSet);
    write("NatureLimitMoves", naturalLimitIndex);
    write("AutoRule", autoRule);
    write("HintHumanBanMove", hintHumanBanMove);
    write("HintComputerBanMove", hintComputerBanMove);
    write("AskForBanMove", askForBanMove);
    write("AskForTimeOut", askForTimeOut);
    return settings.WriteSettingInt("OTHER", "TimeAutoPlay", timeAutoPlayMs) && stored;
}

void SwitchOnAdjudicationAtFirstStart() {
    const SettingFile settings;
    for (const char* key : {"AutoRule", "AskForTimeOut"})
        if (settings.ReadSettingInt("ChessRule", key, -1) == -1) settings.WriteSettingInt("ChessRule", key, 1);
}

void ApplyRuleSettings(const RuleSettings& rules, CTimeCtrl& clocks, CChessGame& game,
                       play::ControllerState& controller) {
    // Index 3 of the limit table is the platform's 120 plies.
    clocks.SetNaturalLimit(rules.ruleSet, g_bOnlineRules ? 3 : rules.naturalLimitIndex);
    clocks.m_bHintHumanBanMove = rules.hintHumanBanMove;
    clocks.m_bHintComputerBanMove = rules.hintComputerBanMove;
    clocks.m_bAskForBanMove = rules.askForBanMove;
    clocks.m_bAskForTimeOut = rules.askForTimeOut;
    clocks.m_bAutoRule = rules.autoRule;
    game.m_nRuleSet = rules.ruleSet;
    game.m_bAutoRule = rules.autoRule;
    controller.autoRule = rules.autoRule != 0;
    controller.askForBanMove = rules.askForBanMove != 0;
    controller.naturalLimitPlies = clocks.m_nNaturalLimit;
}
