#include "link/platform_identification.h"

#include <functional>
#include <initializer_list>

namespace {

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool HasAny(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts) {
        if (Has(text, part)) return true;
    }
    return false;
}

// A browser page of a xiangqi club site: any host and site name pair that tells its pages apart.
constexpr const char* kClubHost = "xiangqiclub.";
constexpr const char* kClubName = "象棋俱乐部" /*象棋俱乐部*/;

// ---- Top-level rules ----

// A rule applies when `applies` holds; then `accept` (when given) must hold too, else the window
// is skipped and no later rule is tried. `codes` gives the codes of an accepted window.
struct TopRule {
    const char* id;
    std::function<bool(const TopLevelTexts&)> applies;
    std::function<bool(const TopLevelTexts&)> accept;
    std::function<std::optional<LinkCodes>(const TopLevelTexts&)> codes;
};

std::function<std::optional<LinkCodes>(const TopLevelTexts&)> Fixed(int platform, int input) {
    return [=](const TopLevelTexts&) { return LinkCodes{platform, input}; };
}
std::function<std::optional<LinkCodes>(const TopLevelTexts&)> Same(int code) { return Fixed(code, code); }

// Class keyword and scheme-name keyword, the common shape of the rules.
std::function<bool(const TopLevelTexts&)> ClassAndName(const char* cls, const char* name) {
    return [=](const TopLevelTexts& t) { return Has(t.windowClass, cls) && Has(t.schemeName, name); };
}
std::function<bool(const TopLevelTexts&)> TitleHasAny(std::initializer_list<const char*> parts) {
    std::vector<const char*> kept(parts);
    return [kept](const TopLevelTexts& t) {
        for (const char* part : kept) {
            if (Has(t.title, part)) return true;
        }
        return false;
    };
}
// Title, class and scheme name each holding their keyword: the emulators.
std::function<bool(const TopLevelTexts&)> Emulator(const char* title, const char* cls, const char* name) {
    return [=](const TopLevelTexts& t) {
        return Has(t.title, title) && Has(t.windowClass, cls) && Has(t.schemeName, name);
    };
}

const char* const kChess = "中国象棋" /*中国象棋*/;
const char* const kXiangqi = "象棋" /*象棋*/;
const char* const kForms = "WindowsForms10.Window.8.app";

const std::vector<TopRule>& TopRules() {
    static const std::vector<TopRule> rules{
        {"T1", [](const TopLevelTexts& t) { return Has(t.windowClass, "TApplication"); },
         [](const TopLevelTexts&) { return false; }, nullptr},
        {"T2",
         [](const TopLevelTexts& t) {
             return HasAny(t.windowClass,
                           {"CabinetWClass", "IEFrame", "Chrome_WidgetWin", "MozillaWindowClass", "360se6_Frame"});
         },
         nullptr,
         [](const TopLevelTexts& t) -> std::optional<LinkCodes> {
             if (Has(t.title, kClubHost) && Has(t.schemeName, kClubName)) return LinkCodes{13, 13};
             if (Has(t.title, "CXQ - ") && Has(t.schemeName, "CXQ")) return LinkCodes{13, 13};
             if (Has(t.title, "联众游戏中象比赛" /*联众游戏中象比赛*/) &&
                 Has(t.schemeName, "联众游戏中象比赛" /*联众游戏中象比赛*/)) {
                 return LinkCodes{8011, 8011};
             }
             return std::nullopt;
         }},
        {"T3", ClassAndName("Afx:", "Qorvel"), TitleHasAny({"QORVEL("}), Same(kPlatformQorvel)},
        // Another copy of this program on X11: its windows are Qt's, of the application's class.
        {"T3q", ClassAndName("Qorvel", "Qorvel"), TitleHasAny({"QORVEL("}), Same(kPlatformQorvel)},
        {"T4", ClassAndName("Afx:00400000:0:00000000:00000000:", "星空棋牌" /*星空棋牌*/), TitleHasAny({kXiangqi}),
         Same(9)},
        {"T5", ClassAndName("DirectUIContainer", "边锋游戏" /*边锋游戏*/), TitleHasAny({kChess}), Same(9)},
        {"T6", ClassAndName("Afx:00400000:400b:", "元游" /*元游*/), TitleHasAny({kChess}), Fixed(5, 9)},
        {"T7", ClassAndName("GameFrame", "同城" /*同城*/), TitleHasAny({kChess}), Same(8)},
        {"T8",
         [](const TopLevelTexts& t) {
             return Has(t.windowClass, "Afx:400000:b") && Has(t.schemeName, "同城" /*同城*/) && t.title == kXiangqi;
         },
         nullptr, Same(8)},
        {"T9", ClassAndName("MainWindow", "波克" /*波克*/), TitleHasAny({"中国象棋 v" /*中国象棋 v*/}), Same(4)},
        {"T10", ClassAndName("XLUT Skin", "迅雷" /*迅雷*/), TitleHasAny({kChess}), Same(4)},
        {"T11", ClassAndName("GameFrameDlg", "迅雷" /*迅雷*/), TitleHasAny({kChess}), Same(15)},
        {"T12", ClassAndName("ClientFrame_CMainFrame", "迅雷" /*迅雷*/),
         TitleHasAny({"暗渡陈仓" /*暗渡陈仓*/, "兵不厌诈" /*兵不厌诈*/, "大风歌" /*大风歌*/}), Same(15)},
        {"T13", ClassAndName("SunAwtFrame", "阿波罗" /*阿波罗*/), TitleHasAny({" P.K "}), Same(10)},
        {"T14", ClassAndName("WSGAME", "泡泡" /*泡泡*/), TitleHasAny({kChess}), Same(11)},
        {"T15", ClassAndName("HGE__WNDCLASS", "移动" /*移动*/), TitleHasAny({kXiangqi}), Same(12)},
        {"T16", ClassAndName("#32770", "港澳" /*港澳*/), TitleHasAny({"中国象棋 ［" /*中国象棋 ［*/}), Same(16)},
        {"T17", Emulator("4399模拟器" /*4399模拟器*/, kForms, "4399模拟器" /*4399模拟器*/), nullptr, Same(4181)},
        {"T18", Emulator("Bluestacks", kForms, "Bluestacks"), nullptr, Same(4182)},
        {"T19", Emulator("天天模拟器" /*天天模拟器*/, "Qt5QWindowIcon", "天天模拟器" /*天天模拟器*/), nullptr,
         Same(4191)},
        {"T20", Emulator("逍遥安卓" /*逍遥安卓*/, "Qt5QWindowIcon", "逍遥安卓" /*逍遥安卓*/), nullptr, Same(4191)},
        {"T21", Emulator("夜神安卓" /*夜神安卓*/, "Qt5QWindowIcon", "夜神安卓" /*夜神安卓*/), nullptr, Same(4191)},
        {"T22", Emulator("猩猩助手游戏" /*猩猩助手游戏*/, kForms, "猩猩助手游戏" /*猩猩助手游戏*/), nullptr,
         Same(4181)},
        {"T23", Emulator("猩猩安卓模拟器" /*猩猩安卓模拟器*/, "XXEmulatorWnd", "猩猩安卓模拟器" /*猩猩安卓模拟器*/),
         nullptr, Same(4182)},
        {"T24", Emulator("猩猩模拟器" /*猩猩模拟器*/, "XXEmulatorWnd", "猩猩模拟器" /*猩猩模拟器*/), nullptr,
         Same(4181)},
        {"T25", Emulator(kChess, "GameMainWnd", "面对面同城游戏中心" /*面对面同城游戏中心*/), nullptr, Same(9011)},
        {"T26", Emulator(kChess, "GameMainWnd", "元游" /*元游*/), nullptr,
         [](const TopLevelTexts& t) -> std::optional<LinkCodes> {
             return LinkCodes{Has(t.schemeName, "元游(老版)" /*元游(老版)*/) ? 9011 : 5, 9011};
         }},
        {"T27", Emulator(kChess, "GameMainWnd", "56同城游" /*56同城游*/), nullptr, Same(9011)},
        {"T28", Emulator(kChess, "GameMainWnd", "新面对面" /*新面对面*/), nullptr, Same(9011)},
        {"T29",
         [](const TopLevelTexts& t) {
             const bool qq = Has(t.title, "QQ") && Has(t.schemeName, "QQ");
             const bool role = Has(t.title, "中国象棋角色版" /*中国象棋角色版*/) &&
                               Has(t.schemeName, "中国象棋角色版" /*中国象棋角色版*/);
             return (qq || role) && !Has(t.title, "[版" /*[版*/) && !Has(t.title, "- 打谱" /*- 打谱*/);
         },
         nullptr, Same(2)},
        {"T30",
         [](const TopLevelTexts& t) {
             return Has(t.title, "中国象棋 （" /*中国象棋 （*/) && Has(t.schemeName, "联众" /*联众*/);
         },
         nullptr, Same(3)},
        {"T31",
         [](const TopLevelTexts& t) { return Has(t.title, "房间:" /*房间:*/) && Has(t.schemeName, "中游" /*中游*/); },
         nullptr, Same(14)},
        {"T32",
         [](const TopLevelTexts& t) { return Has(t.title, "[提示:" /*[提示:*/) && Has(t.schemeName, "弈天" /*弈天*/); },
         nullptr, Same(1)},
        {"T33",
         [](const TopLevelTexts& t) {
             return (Has(t.title, "象棋Gorse" /*象棋Gorse*/) || Has(t.title, "Marlow")) &&
                    Has(t.schemeName, "象棋Gorse" /*象棋Gorse*/);
         },
         [](const TopLevelTexts& t) { return t.untrimmedClass.size() >= 2 && Has(t.untrimmedClass, "TfrmMain"); },
         Same(3)},
        {"T34",
         [](const TopLevelTexts& t) {
             return Has(t.title, "JJ中国象棋" /*JJ中国象棋*/) && Has(t.schemeName, "JJ中国象棋" /*JJ中国象棋*/);
         },
         nullptr, Same(6)},
    };
    return rules;
}

// ---- Board-child rules ----

// A group is chosen by the child's class alone; its evaluation gives the verdict, before the
// size test, which every match needs.
struct ChildGroup {
    const char* id;
    std::function<bool(const std::string& cls)> chosen;
    std::function<ChildResult(const ChildTexts&)> evaluate;
};

ChildResult Take(int code) { return {ChildVerdict::TakeChild, {code, code}, ""}; }
ChildResult Clear(int code) { return {ChildVerdict::ClearChild, {code, code}, ""}; }
ChildResult Ignore() { return {}; }

// Top title and scheme name both holding the keyword, and then the child's own text one of
// the texts: the emulators' render windows.
bool Both(const ChildTexts& t, const char* word) { return Has(t.topTitle, word) && Has(t.schemeName, word); }

ChildResult DialogChild(const ChildTexts& t) {
    if (Has(t.topTitle, "中国象棋 （" /*中国象棋 （*/) && Has(t.schemeName, "联众" /*联众*/)) return Take(3);
    if (Has(t.topTitle, kChess) && !HasAny(t.topTitle, {"QQ", "[提示:" /*[提示:*/, "中国象棋 （" /*中国象棋 （*/})) {
        if (t.topClass.empty()) return Ignore();
        const std::string& c = t.topClass;
        if (Has(c, "#32770") && HasAny(t.schemeName, {"面对面" /*面对面*/, "MDM"})) return Take(5);
        if (HasAny(c, {"ATL:004411D8", "ATL:00491860"}) && Has(t.schemeName, "边锋" /*边锋*/)) return Clear(7);
        if (Has(c, "Afx:00400000:400b:") && Has(t.schemeName, "元游" /*元游*/)) return Take(5);
        if (Has(c, "GameFrame") && Has(t.schemeName, "同城" /*同城*/)) return Take(8);
        if (Has(c, "Afx:400000:b") && Has(t.schemeName, "同城" /*同城*/)) return Take(8);
        return Ignore();
    }
    if (t.topTitle == kXiangqi) {
        if (t.topClass.empty()) return Ignore();
        if (Has(t.topClass, "Afx:400000:b") && Has(t.schemeName, "同城" /*同城*/)) return Take(8);
    }
    return Ignore();
}

// A match that must also show the child's own text: checked after the size test.
ChildResult WithText(const ChildTexts& t, std::initializer_list<const char*> texts, int code) {
    if (!t.largeEnough || !HasAny(t.text, texts)) return Ignore();
    return Take(code);
}

const std::vector<ChildGroup>& ChildGroups() {
    static const std::vector<ChildGroup> groups{
        {"C1", [](const std::string& c) { return Has(c, "Afx:00400000:b:00010011:00000006:00000000"); },
         [](const ChildTexts& t) {
             if (Has(t.topTitle, "QORVEL(") && Has(t.schemeName, "Qorvel")) return Take(kPlatformQorvel);
             if (Has(t.topTitle, kXiangqi) && Has(t.schemeName, "星空棋牌" /*星空棋牌*/)) return Take(9);
             if (Has(t.topTitle, kChess) && Has(t.schemeName, "边锋游戏" /*边锋游戏*/)) return Take(9);
             return Ignore();
         }},
        {"C2", [](const std::string& c) { return Has(c, "ThunderRT6PictureBoxDC"); },
         [](const ChildTexts& t) {
             if (HasAny(t.topTitle, {"号桌" /*号桌*/, "分钟擂台" /*分钟擂台*/}) &&
                 Has(t.schemeName, "象棋大师网" /*象棋大师网*/))
                 return Clear(9);
             return Ignore();
         }},
        {"C3", [](const std::string& c) { return Has(c, "AfxWnd70u"); },
         [](const ChildTexts& t) {
             return Has(t.topTitle, kChess) && Has(t.schemeName, "金游" /*金游*/) ? Take(3) : Ignore();
         }},
        {"C4", [](const std::string& c) { return c == "AfxWnd70"; },
         [](const ChildTexts& t) {
             if (Has(t.topTitle, "中国象棋 ［" /*中国象棋 ［*/) && Has(t.schemeName, "港澳" /*港澳*/)) return Take(16);
             if (Has(t.topTitle, kChess) && Has(t.schemeName, "迅雷" /*迅雷*/)) return Take(15);
             return Ignore();
         }},
        {"C5", [](const std::string& c) { return Has(c, "Afx:00400000:0:"); },
         [](const ChildTexts& t) { return Both(t, "JJ中国象棋" /*JJ中国象棋*/) ? Take(6) : Ignore(); }},
        {"C6", [](const std::string& c) { return Has(c, "Afx:400000:0"); },
         [](const ChildTexts& t) {
             return (Both(t, "QQ") || Both(t, "中国象棋角色版" /*中国象棋角色版*/)) ? Take(2) : Ignore();
         }},
        {"C7", [](const std::string& c) { return Has(c, "AfxFrameOrView42"); },
         [](const ChildTexts& t) {
             if ((Has(t.topTitle, "[提示:" /*[提示:*/) && Has(t.schemeName, "弈天" /*弈天*/)) ||
                 Both(t, "Marlow Chess")) {
                 return Take(Has(t.windowClass, "AfxFrameOrView42s") ? 3 : 1);
             }
             return Ignore();
         }},
        {"C8", [](const std::string& c) { return Has(c, "Edit"); },
         [](const ChildTexts& t) {
             if (Has(t.topTitle, "房间:" /*房间:*/) && Has(t.schemeName, "中游" /*中游*/)) return Take(14);
             if (HasAny(t.topTitle, {"暗渡陈仓" /*暗渡陈仓*/, "兵不厌诈" /*兵不厌诈*/, "大风歌" /*大风歌*/}) &&
                 Has(t.schemeName, "迅雷" /*迅雷*/)) {
                 return Take(15);
             }
             return Ignore();
         }},
        {"C9", [](const std::string& c) { return Has(c, "#32770"); }, DialogChild},
        {"C10", [](const std::string& c) { return Has(c, "Static"); },
         [](const ChildTexts& t) {
             if (Has(t.topTitle, "中国象棋 （" /*中国象棋 （*/) && Has(t.schemeName, "联众" /*联众*/)) return Take(3);
             if (Has(t.topTitle, kChess) && Has(t.schemeName, "边锋" /*边锋*/)) return Take(7);
             return Ignore();
         }},
        {"C11", [](const std::string& c) { return Has(c, "TccBoard"); },
         [](const ChildTexts& t) { return Both(t, "象棋Gorse" /*象棋Gorse*/) ? Take(3) : Ignore(); }},
        {"C12", [](const std::string& c) { return Has(c, kForms); },
         [](const ChildTexts& t) {
             if (Both(t, "猩猩助手游戏" /*猩猩助手游戏*/)) return WithText(t, {"xxzs_"}, 4181);
             if (Both(t, "Bluestacks")) return WithText(t, {"BlueStacks"}, 4181);
             if (Has(t.topTitle, "emuctrl") && Has(t.schemeName, "新浪手游" /*新浪手游*/)) {
                 return WithText(t, {"SinaBSEmulatorX3"}, 4181);
             }
             return Ignore();
         }},
        {"C13", [](const std::string& c) { return Has(c, "Qt5QWindowIcon"); },
         [](const ChildTexts& t) {
             if (Both(t, "逍遥安卓" /*逍遥安卓*/)) return WithText(t, {"RenderWindowWindow"}, 4191);
             if (Both(t, "天天模拟器" /*天天模拟器*/))
                 return WithText(t, {"m_pShowWidgetWindow", "_tiantianplayer"}, 4191);
             if (Both(t, "夜神安卓" /*夜神安卓*/)) {
                 return WithText(t, {"m_pShowWidgetWindow", "_tiantianplayer", "QWidgetClassWindow"}, 4191);
             }
             return Ignore();
         }},
        {"C14", [](const std::string& c) { return Has(c, "XXEmulatorCore"); },
         [](const ChildTexts& t) {
             return Both(t, "猩猩安卓模拟器" /*猩猩安卓模拟器*/) ? WithText(t, {"_xxzs"}, 4181) : Ignore();
         }},
        {"C15", [](const std::string& c) { return Has(c, "DirectUIContainer"); },
         [](const ChildTexts& t) {
             if (Has(t.topTitle, kChess) &&
                 HasAny(t.schemeName, {"游戏茶苑" /*游戏茶苑*/, "DirectUI中国象棋" /*DirectUI中国象棋*/})) {
                 return WithText(t, {"游戏外框" /*游戏外框*/}, 7011);
             }
             return Ignore();
         }},
    };
    return groups;
}

}  // namespace

TopLevelResult IdentifyTopLevel(const TopLevelTexts& texts) {
    for (const TopRule& rule : TopRules()) {
        if (!rule.applies(texts)) continue;
        if (rule.accept && !rule.accept(texts)) return {TopLevelVerdict::Skip, {}, rule.id};
        const std::optional<LinkCodes> codes = rule.codes ? rule.codes(texts) : std::nullopt;
        if (!codes) return {TopLevelVerdict::Skip, {}, rule.id};
        return {TopLevelVerdict::Identified, *codes, rule.id};
    }
    // T35: a generic window large enough for the scheme, while nothing was identified yet.
    if (texts.platformSoFar == kPlatformUnknown && texts.largeEnough) return {TopLevelVerdict::Unidentified, {}, "T35"};
    return {TopLevelVerdict::Skip, {}, "T35"};
}

ChildResult IdentifyBoardChild(const ChildTexts& texts) {
    if (texts.topTitle.size() < 2) return {};
    for (const ChildGroup& group : ChildGroups()) {
        if (!group.chosen(texts.windowClass)) continue;
        ChildResult result = group.evaluate(texts);
        if (result.verdict != ChildVerdict::Ignore && !texts.largeEnough) result = {};
        result.group = group.id;
        return result;
    }
    return {};
}

bool LargeEnoughForPitch(int width, int height, int pitch) {
    return static_cast<long long>(height) >= 10LL * pitch && static_cast<long long>(width) >= 9LL * pitch;
}
