#pragma once
// The options of unattended platform play ([YTConn] and [MyConnect] KeepAutoSend): joining,
// agreeing and leaving by themselves, fast or slow games, arena tables only, automatic
// arbitration, a quota of games and a shutdown when it is reached.
class SettingFile;

namespace online {

class YTSession;

struct AutoPlaySettings {
    int autoJoin = 0;
    int autoAgree = 0;
    int autoLeave = 0;
    int arena = 1;
    int joinFast = 1;  // 1 fast games, 0 slow
    int autoJudge = 0;
    int keepAutoSend = 0;  // [MyConnect]
    int enableCount = 0;
    int numberCount = 0;  // 0 to kMaxGameCount; 0 no limit
    int ytShutdown = 0;

    static constexpr int kMaxGameCount = 9999999;

    static AutoPlaySettings Load(const SettingFile& settings);
    void Save(const SettingFile& settings) const;
};

// The automatic-play settings the session works by, read into its words (at connect and after
// the options were saved).
void ReadAutoPlayWords(const SettingFile& settings, YTSession& session);

// After the options were saved: the session takes them at once, agrees at the user's table when
// auto-agree is on and asks for a table when auto-join is on.
void ApplyAutoPlaySettings(const SettingFile& settings);

}  // namespace online
