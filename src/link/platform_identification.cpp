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
constexpr const char* kClubName = "\xcf\xf3\xc6\xe5\xbe\xe3\xc0\xd6\xb2\xbf" /*象棋俱乐部*/;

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

const char* const kChess = "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/;
const char* const kXiangqi = "\xcf\xf3\xc6\xe5" /*象棋*/;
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
             if (Has(t.title,
                     "\xc1\xaa\xd6\xda\xd3\xce\xcf\xb7\xd6\xd0\xcf\xf3\xb1\xc8\xc8\xfc" /*联众游戏中象比赛*/) &&
                 Has(t.schemeName,
                     "\xc1\xaa\xd6\xda\xd3\xce\xcf\xb7\xd6\xd0\xcf\xf3\xb1\xc8\xc8\xfc" /*联众游戏中象比赛*/)) {
                 return LinkCodes{8011, 8011};
             }
             return std::nullopt;
         }},
        {"T3", ClassAndName("Afx:", "Qorvel"), TitleHasAny({"QORVEL("}), Same(kPlatformQorvel)},
        // Another copy of this program on X11: its windows are Qt's, of the application's class.
        {"T3q", ClassAndName("Qorvel", "Qorvel"), TitleHasAny({"QORVEL("}), Same(kPlatformQorvel)},
        {"T4", ClassAndName("Afx:00400000:0:00000000:00000000:", "\xd0\xc7\xbf\xd5\xc6\xe5\xc5\xc6" /*星空棋牌*/),
         TitleHasAny({kXiangqi}), Same(9)},
        {"T5", ClassAndName("DirectUIContainer", "\xb1\xdf\xb7\xe6\xd3\xce\xcf\xb7" /*边锋游戏*/),
         TitleHasAny({kChess}), Same(9)},
        {"T6", ClassAndName("Afx:00400000:400b:", "\xd4\xaa\xd3\xce" /*元游*/), TitleHasAny({kChess}), Fixed(5, 9)},
        {"T7", ClassAndName("GameFrame", "\xcd\xac\xb3\xc7" /*同城*/), TitleHasAny({kChess}), Same(8)},
        {"T8",
         [](const TopLevelTexts& t) {
             return Has(t.windowClass, "Afx:400000:b") && Has(t.schemeName, "\xcd\xac\xb3\xc7" /*同城*/) &&
                    t.title == kXiangqi;
         },
         nullptr, Same(8)},
        {"T9", ClassAndName("MainWindow", "\xb2\xa8\xbf\xcb" /*波克*/),
         TitleHasAny({"\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 v" /*中国象棋 v*/}), Same(4)},
        {"T10", ClassAndName("XLUT Skin", "\xd1\xb8\xc0\xd7" /*迅雷*/), TitleHasAny({kChess}), Same(4)},
        {"T11", ClassAndName("GameFrameDlg", "\xd1\xb8\xc0\xd7" /*迅雷*/), TitleHasAny({kChess}), Same(15)},
        {"T12", ClassAndName("ClientFrame_CMainFrame", "\xd1\xb8\xc0\xd7" /*迅雷*/),
         TitleHasAny({"\xb0\xb5\xb6\xc9\xb3\xc2\xb2\xd6" /*暗渡陈仓*/, "\xb1\xf8\xb2\xbb\xd1\xe1\xd5\xa9" /*兵不厌诈*/,
                      "\xb4\xf3\xb7\xe7\xb8\xe8" /*大风歌*/}),
         Same(15)},
        {"T13", ClassAndName("SunAwtFrame", "\xb0\xa2\xb2\xa8\xc2\xde" /*阿波罗*/), TitleHasAny({" P.K "}), Same(10)},
        {"T14", ClassAndName("WSGAME", "\xc5\xdd\xc5\xdd" /*泡泡*/), TitleHasAny({kChess}), Same(11)},
        {"T15", ClassAndName("HGE__WNDCLASS", "\xd2\xc6\xb6\xaf" /*移动*/), TitleHasAny({kXiangqi}), Same(12)},
        {"T16", ClassAndName("#32770", "\xb8\xdb\xb0\xc4" /*港澳*/),
         TitleHasAny({"\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xdb" /*中国象棋 ［*/}), Same(16)},
        {"T17",
         Emulator("4399\xc4\xa3\xc4\xe2\xc6\xf7" /*4399模拟器*/, kForms, "4399\xc4\xa3\xc4\xe2\xc6\xf7" /*4399模拟器*/),
         nullptr, Same(4181)},
        {"T18", Emulator("Bluestacks", kForms, "Bluestacks"), nullptr, Same(4182)},
        {"T19",
         Emulator("\xcc\xec\xcc\xec\xc4\xa3\xc4\xe2\xc6\xf7" /*天天模拟器*/, "Qt5QWindowIcon",
                  "\xcc\xec\xcc\xec\xc4\xa3\xc4\xe2\xc6\xf7" /*天天模拟器*/),
         nullptr, Same(4191)},
        {"T20",
         Emulator("\xe5\xd0\xd2\xa3\xb0\xb2\xd7\xbf" /*逍遥安卓*/, "Qt5QWindowIcon",
                  "\xe5\xd0\xd2\xa3\xb0\xb2\xd7\xbf" /*逍遥安卓*/),
         nullptr, Same(4191)},
        {"T21",
         Emulator("\xd2\xb9\xc9\xf1\xb0\xb2\xd7\xbf" /*夜神安卓*/, "Qt5QWindowIcon",
                  "\xd2\xb9\xc9\xf1\xb0\xb2\xd7\xbf" /*夜神安卓*/),
         nullptr, Same(4191)},
        {"T22",
         Emulator("\xd0\xc9\xd0\xc9\xd6\xfa\xca\xd6\xd3\xce\xcf\xb7" /*猩猩助手游戏*/, kForms,
                  "\xd0\xc9\xd0\xc9\xd6\xfa\xca\xd6\xd3\xce\xcf\xb7" /*猩猩助手游戏*/),
         nullptr, Same(4181)},
        {"T23",
         Emulator("\xd0\xc9\xd0\xc9\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩安卓模拟器*/, "XXEmulatorWnd",
                  "\xd0\xc9\xd0\xc9\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩安卓模拟器*/),
         nullptr, Same(4182)},
        {"T24",
         Emulator("\xd0\xc9\xd0\xc9\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩模拟器*/, "XXEmulatorWnd",
                  "\xd0\xc9\xd0\xc9\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩模拟器*/),
         nullptr, Same(4181)},
        {"T25",
         Emulator(kChess, "GameMainWnd",
                  "\xc3\xe6\xb6\xd4\xc3\xe6\xcd\xac\xb3\xc7\xd3\xce\xcf\xb7\xd6\xd0\xd0\xc4" /*面对面同城游戏中心*/),
         nullptr, Same(9011)},
        {"T26", Emulator(kChess, "GameMainWnd", "\xd4\xaa\xd3\xce" /*元游*/), nullptr,
         [](const TopLevelTexts& t) -> std::optional<LinkCodes> {
             return LinkCodes{Has(t.schemeName, "\xd4\xaa\xd3\xce(\xc0\xcf\xb0\xe6)" /*元游(老版)*/) ? 9011 : 5, 9011};
         }},
        {"T27", Emulator(kChess, "GameMainWnd", "56\xcd\xac\xb3\xc7\xd3\xce" /*56同城游*/), nullptr, Same(9011)},
        {"T28", Emulator(kChess, "GameMainWnd", "\xd0\xc2\xc3\xe6\xb6\xd4\xc3\xe6" /*新面对面*/), nullptr, Same(9011)},
        {"T29",
         [](const TopLevelTexts& t) {
             const bool qq = Has(t.title, "QQ") && Has(t.schemeName, "QQ");
             const bool role =
                 Has(t.title, "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5\xbd\xc7\xc9\xab\xb0\xe6" /*中国象棋角色版*/) &&
                 Has(t.schemeName, "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5\xbd\xc7\xc9\xab\xb0\xe6" /*中国象棋角色版*/);
             return (qq || role) && !Has(t.title, "[\xb0\xe6" /*[版*/) &&
                    !Has(t.title, "- \xb4\xf2\xc6\xd7" /*- 打谱*/);
         },
         nullptr, Same(2)},
        {"T30",
         [](const TopLevelTexts& t) {
             return Has(t.title, "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xa8" /*中国象棋 （*/) &&
                    Has(t.schemeName, "\xc1\xaa\xd6\xda" /*联众*/);
         },
         nullptr, Same(3)},
        {"T31",
         [](const TopLevelTexts& t) {
             return Has(t.title, "\xb7\xbf\xbc\xe4:" /*房间:*/) && Has(t.schemeName, "\xd6\xd0\xd3\xce" /*中游*/);
         },
         nullptr, Same(14)},
        {"T32",
         [](const TopLevelTexts& t) {
             return Has(t.title, "[\xcc\xe1\xca\xbe:" /*[提示:*/) && Has(t.schemeName, "\xde\xc4\xcc\xec" /*弈天*/);
         },
         nullptr, Same(1)},
        {"T33",
         [](const TopLevelTexts& t) {
             return (Has(t.title, "\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/) || Has(t.title, "Marlow")) &&
                    Has(t.schemeName, "\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/);
         },
         [](const TopLevelTexts& t) { return t.untrimmedClass.size() >= 2 && Has(t.untrimmedClass, "TfrmMain"); },
         Same(3)},
        {"T34",
         [](const TopLevelTexts& t) {
             return Has(t.title, "JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/) &&
                    Has(t.schemeName, "JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/);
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
    if (Has(t.topTitle, "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xa8" /*中国象棋 （*/) &&
        Has(t.schemeName, "\xc1\xaa\xd6\xda" /*联众*/))
        return Take(3);
    if (Has(t.topTitle, kChess) && !HasAny(t.topTitle, {"QQ", "[\xcc\xe1\xca\xbe:" /*[提示:*/,
                                                        "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xa8" /*中国象棋 （*/})) {
        if (t.topClass.empty()) return Ignore();
        const std::string& c = t.topClass;
        if (Has(c, "#32770") && HasAny(t.schemeName, {"\xc3\xe6\xb6\xd4\xc3\xe6" /*面对面*/, "MDM"})) return Take(5);
        if (HasAny(c, {"ATL:004411D8", "ATL:00491860"}) && Has(t.schemeName, "\xb1\xdf\xb7\xe6" /*边锋*/))
            return Clear(7);
        if (Has(c, "Afx:00400000:400b:") && Has(t.schemeName, "\xd4\xaa\xd3\xce" /*元游*/)) return Take(5);
        if (Has(c, "GameFrame") && Has(t.schemeName, "\xcd\xac\xb3\xc7" /*同城*/)) return Take(8);
        if (Has(c, "Afx:400000:b") && Has(t.schemeName, "\xcd\xac\xb3\xc7" /*同城*/)) return Take(8);
        return Ignore();
    }
    if (t.topTitle == kXiangqi) {
        if (t.topClass.empty()) return Ignore();
        if (Has(t.topClass, "Afx:400000:b") && Has(t.schemeName, "\xcd\xac\xb3\xc7" /*同城*/)) return Take(8);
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
             if (Has(t.topTitle, kXiangqi) && Has(t.schemeName, "\xd0\xc7\xbf\xd5\xc6\xe5\xc5\xc6" /*星空棋牌*/))
                 return Take(9);
             if (Has(t.topTitle, kChess) && Has(t.schemeName, "\xb1\xdf\xb7\xe6\xd3\xce\xcf\xb7" /*边锋游戏*/))
                 return Take(9);
             return Ignore();
         }},
        {"C2", [](const std::string& c) { return Has(c, "ThunderRT6PictureBoxDC"); },
         [](const ChildTexts& t) {
             if (HasAny(t.topTitle, {"\xba\xc5\xd7\xc0" /*号桌*/, "\xb7\xd6\xd6\xd3\xc0\xde\xcc\xa8" /*分钟擂台*/}) &&
                 Has(t.schemeName, "\xcf\xf3\xc6\xe5\xb4\xf3\xca\xa6\xcd\xf8" /*象棋大师网*/))
                 return Clear(9);
             return Ignore();
         }},
        {"C3", [](const std::string& c) { return Has(c, "AfxWnd70u"); },
         [](const ChildTexts& t) {
             return Has(t.topTitle, kChess) && Has(t.schemeName, "\xbd\xf0\xd3\xce" /*金游*/) ? Take(3) : Ignore();
         }},
        {"C4", [](const std::string& c) { return c == "AfxWnd70"; },
         [](const ChildTexts& t) {
             if (Has(t.topTitle, "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xdb" /*中国象棋 ［*/) &&
                 Has(t.schemeName, "\xb8\xdb\xb0\xc4" /*港澳*/))
                 return Take(16);
             if (Has(t.topTitle, kChess) && Has(t.schemeName, "\xd1\xb8\xc0\xd7" /*迅雷*/)) return Take(15);
             return Ignore();
         }},
        {"C5", [](const std::string& c) { return Has(c, "Afx:00400000:0:"); },
         [](const ChildTexts& t) {
             return Both(t, "JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/) ? Take(6) : Ignore();
         }},
        {"C6", [](const std::string& c) { return Has(c, "Afx:400000:0"); },
         [](const ChildTexts& t) {
             return (Both(t, "QQ") ||
                     Both(t, "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5\xbd\xc7\xc9\xab\xb0\xe6" /*中国象棋角色版*/))
                        ? Take(2)
                        : Ignore();
         }},
        {"C7", [](const std::string& c) { return Has(c, "AfxFrameOrView42"); },
         [](const ChildTexts& t) {
             if ((Has(t.topTitle, "[\xcc\xe1\xca\xbe:" /*[提示:*/) && Has(t.schemeName, "\xde\xc4\xcc\xec" /*弈天*/)) ||
                 Both(t, "Marlow Chess")) {
                 return Take(Has(t.windowClass, "AfxFrameOrView42s") ? 3 : 1);
             }
             return Ignore();
         }},
        {"C8", [](const std::string& c) { return Has(c, "Edit"); },
         [](const ChildTexts& t) {
             if (Has(t.topTitle, "\xb7\xbf\xbc\xe4:" /*房间:*/) && Has(t.schemeName, "\xd6\xd0\xd3\xce" /*中游*/))
                 return Take(14);
             if (HasAny(t.topTitle,
                        {"\xb0\xb5\xb6\xc9\xb3\xc2\xb2\xd6" /*暗渡陈仓*/,
                         "\xb1\xf8\xb2\xbb\xd1\xe1\xd5\xa9" /*兵不厌诈*/, "\xb4\xf3\xb7\xe7\xb8\xe8" /*大风歌*/}) &&
                 Has(t.schemeName, "\xd1\xb8\xc0\xd7" /*迅雷*/)) {
                 return Take(15);
             }
             return Ignore();
         }},
        {"C9", [](const std::string& c) { return Has(c, "#32770"); }, DialogChild},
        {"C10", [](const std::string& c) { return Has(c, "Static"); },
         [](const ChildTexts& t) {
             if (Has(t.topTitle, "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xa8" /*中国象棋 （*/) &&
                 Has(t.schemeName, "\xc1\xaa\xd6\xda" /*联众*/))
                 return Take(3);
             if (Has(t.topTitle, kChess) && Has(t.schemeName, "\xb1\xdf\xb7\xe6" /*边锋*/)) return Take(7);
             return Ignore();
         }},
        {"C11", [](const std::string& c) { return Has(c, "TccBoard"); },
         [](const ChildTexts& t) { return Both(t, "\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/) ? Take(3) : Ignore(); }},
        {"C12", [](const std::string& c) { return Has(c, kForms); },
         [](const ChildTexts& t) {
             if (Both(t, "\xd0\xc9\xd0\xc9\xd6\xfa\xca\xd6\xd3\xce\xcf\xb7" /*猩猩助手游戏*/))
                 return WithText(t, {"xxzs_"}, 4181);
             if (Both(t, "Bluestacks")) return WithText(t, {"BlueStacks"}, 4181);
             if (Has(t.topTitle, "emuctrl") && Has(t.schemeName, "\xd0\xc2\xc0\xcb\xca\xd6\xd3\xce" /*新浪手游*/)) {
                 return WithText(t, {"SinaBSEmulatorX3"}, 4181);
             }
             return Ignore();
         }},
        {"C13", [](const std::string& c) { return Has(c, "Qt5QWindowIcon"); },
         [](const ChildTexts& t) {
             if (Both(t, "\xe5\xd0\xd2\xa3\xb0\xb2\xd7\xbf" /*逍遥安卓*/))
                 return WithText(t, {"RenderWindowWindow"}, 4191);
             if (Both(t, "\xcc\xec\xcc\xec\xc4\xa3\xc4\xe2\xc6\xf7" /*天天模拟器*/))
                 return WithText(t, {"m_pShowWidgetWindow", "_tiantianplayer"}, 4191);
             if (Both(t, "\xd2\xb9\xc9\xf1\xb0\xb2\xd7\xbf" /*夜神安卓*/)) {
                 return WithText(t, {"m_pShowWidgetWindow", "_tiantianplayer", "QWidgetClassWindow"}, 4191);
             }
             return Ignore();
         }},
        {"C14", [](const std::string& c) { return Has(c, "XXEmulatorCore"); },
         [](const ChildTexts& t) {
             return Both(t, "\xd0\xc9\xd0\xc9\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩安卓模拟器*/)
                        ? WithText(t, {"_xxzs"}, 4181)
                        : Ignore();
         }},
        {"C15", [](const std::string& c) { return Has(c, "DirectUIContainer"); },
         [](const ChildTexts& t) {
             if (Has(t.topTitle, kChess) &&
                 HasAny(t.schemeName, {"\xd3\xce\xcf\xb7\xb2\xe8\xd4\xb7" /*游戏茶苑*/,
                                       "DirectUI\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*DirectUI中国象棋*/})) {
                 return WithText(t, {"\xd3\xce\xcf\xb7\xcd\xe2\xbf\xf2" /*游戏外框*/}, 7011);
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
