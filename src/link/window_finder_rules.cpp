#include "link/window_finder_rules.h"

#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/format_text.h"

namespace {

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool HasAny(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (Has(text, part)) return true;
    return false;
}

const char* const kForms = "WindowsForms10.Window.8.app";
const char* const kQtIcon = "Qt5QWindowIcon";
const char* const kChess = "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*中国象棋*/;
const char* const kXiangqi = "\xcf\xf3\xc6\xe5" /*象棋*/;

struct Rule {
    const char* id;
    std::function<bool(const FinderTexts&)> applies;
    std::function<FinderOutcome(const FinderTexts&)> outcome;
};

FinderOutcome Named(std::string name, std::string title, FinderAction action, int code = 0) {
    return {"", std::move(name), std::move(title), action, code, true};
}
std::function<FinderOutcome(const FinderTexts&)> Fixed(const char* name, const char* title, FinderAction action,
                                                       int code = 0) {
    return [=](const FinderTexts&) { return Named(name, title, action, code); };
}

// ---- First group ----

// An emulator frame: the pointed class and the root class hold `cls`, the root title `title`.
std::function<bool(const FinderTexts&)> Framed(const char* cls, const char* title) {
    return [=](const FinderTexts& t) {
        return Has(t.pointedClass, cls) && Has(t.rootClass, cls) && Has(t.rootTitle, title);
    };
}
// A game of a lobby family: the name holds 中国象棋, the root class is the game window's.
std::function<bool(const FinderTexts&)> LobbyGame(const char* lobby) {
    return [=](const FinderTexts& t) {
        return Has(t.Name(), kChess) && Has(t.lobbyTitle, lobby) && Has(t.rootClass, "GameMainWnd");
    };
}

const std::vector<Rule>& FirstRules() {
    static const std::vector<Rule> rules{
        {"F1",
         [](const FinderTexts& t) {
             return Has(t.Name(), "\xbb\xad\xcd\xbc" /*画图*/) && Has(t.rootClass, "MSPaintApp");
         },
         Fixed("\xbb\xad\xcd\xbc"
               "D" /*画图D*/,
               "\xbb\xad\xcd\xbc" /*画图*/, FinderAction::Generic)},
        {"F2", Framed(kForms, "4399\xc4\xa3\xc4\xe2\xc6\xf7" /*4399模拟器*/),
         Fixed("4399\xc4\xa3\xc4\xe2\xc6\xf7" /*4399模拟器*/, "4399\xc4\xa3\xc4\xe2\xc6\xf7" /*4399模拟器*/,
               FinderAction::None)},
        {"F3",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, kForms) && HasAny(t.rootClass, {kForms, "BS2CHINAUI"}) &&
                    Has(t.rootTitle, "Bluestacks App");
         },
         Fixed("Bluestacks\xc4\xa3\xc4\xe2\xc6\xf7" /*Bluestacks模拟器*/, "Bluestacks", FinderAction::None)},
        {"F4",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, kForms) && Has(t.rootClass, "_emuctrl_") && Has(t.rootTitle, "_emuctrl_");
         },
         Fixed("\xd0\xc2\xc0\xcb\xca\xd6\xd3\xce\xd6\xfa\xca\xd6" /*新浪手游助手*/, "emuctrl", FinderAction::None)},
        {"F5", Framed(kQtIcon, "\xcc\xec\xcc\xec\xc4\xa3\xc4\xe2\xc6\xf7" /*天天模拟器*/),
         Fixed("\xcc\xec\xcc\xec\xc4\xa3\xc4\xe2\xc6\xf7" /*天天模拟器*/,
               "\xcc\xec\xcc\xec\xc4\xa3\xc4\xe2\xc6\xf7" /*天天模拟器*/, FinderAction::Post)},
        {"F6", Framed(kQtIcon, "\xe5\xd0\xd2\xa3\xb0\xb2\xd7\xbf" /*逍遥安卓*/),
         Fixed("\xe5\xd0\xd2\xa3\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*逍遥安卓模拟器*/,
               "\xe5\xd0\xd2\xa3\xb0\xb2\xd7\xbf" /*逍遥安卓*/, FinderAction::None)},
        {"F7", Framed(kQtIcon, "\xd2\xb9\xc9\xf1\xb0\xb2\xd7\xbf" /*夜神安卓*/),
         Fixed("\xd2\xb9\xc9\xf1\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*夜神安卓模拟器*/,
               "\xd2\xb9\xc9\xf1\xb0\xb2\xd7\xbf" /*夜神安卓*/, FinderAction::Post)},
        {"F8", Framed(kForms, "\xd0\xc9\xd0\xc9\xd6\xfa\xca\xd6\xd3\xce\xcf\xb7" /*猩猩助手游戏*/),
         Fixed("\xd0\xc9\xd0\xc9\xd6\xfa\xca\xd6\xd3\xce\xcf\xb7" /*猩猩助手游戏*/,
               "\xd0\xc9\xd0\xc9\xd6\xfa\xca\xd6\xd3\xce\xcf\xb7" /*猩猩助手游戏*/, FinderAction::None)},
        {"F9",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, "XXEmulatorCore") && Has(t.rootClass, "XXEmulatorWnd") &&
                    Has(t.rootTitle, "\xd0\xc9\xd0\xc9\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩安卓模拟器*/);
         },
         Fixed("\xd0\xc9\xd0\xc9\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩安卓模拟器*/,
               "\xd0\xc9\xd0\xc9\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩安卓模拟器*/, FinderAction::None)},
        {"F10",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, "XXEmulatorCore") && Has(t.rootClass, "XXEmulatorWnd") &&
                    Has(t.rootTitle, "\xd0\xc9\xd0\xc9\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩模拟器*/);
         },
         Fixed("\xd0\xc9\xd0\xc9\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩模拟器*/,
               "\xd0\xc9\xd0\xc9\xc4\xa3\xc4\xe2\xc6\xf7" /*猩猩模拟器*/, FinderAction::None)},
        {"F11", Framed("DirectUIContainer", kChess),
         [](const FinderTexts& t) {
             const char* name =
                 Has(t.lobbyTitle, "\xb1\xdf\xb7\xe6\xd3\xce\xcf\xb7" /*边锋游戏*/)
                     ? "\xb1\xdf\xb7\xe6\xd3\xce\xcf\xb7\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*边锋游戏中国象棋*/
                 : HasAny(t.lobbyTitle, {"MCI ", "GDI+ ", "Proxy", "\xd3\xce\xcf\xb7\xb2\xe8\xd4\xb7" /*游戏茶苑*/})
                     ? "\xd3\xce\xcf\xb7\xb2\xe8\xd4\xb7\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*游戏茶苑中国象棋*/
                     : "DirectUI\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*DirectUI中国象棋*/;
             return Named(name, kChess, FinderAction::Code, 701);
         }},
        {"F12",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, "Internet Explorer_Server") &&
                    HasAny(t.rootClass, {"360se6_Frame", "IEFrame"}) &&
                    Has(t.rootTitle,
                        "\xc1\xaa\xd6\xda\xd3\xce\xcf\xb7\xd6\xd0\xcf\xf3\xb1\xc8\xc8\xfc" /*联众游戏中象比赛*/);
         },
         Fixed("\xc1\xaa\xd6\xda\xd3\xce\xcf\xb7\xd6\xd0\xcf\xf3\xb1\xc8\xc8\xfc" /*联众游戏中象比赛*/,
               "\xc1\xaa\xd6\xda\xd3\xce\xcf\xb7\xd6\xd0\xcf\xf3\xb1\xc8\xc8\xfc" /*联众游戏中象比赛*/,
               FinderAction::Classifier)},
        {"F13",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, "UnityWndClass") && Has(t.rootClass, "DUIWindow") &&
                    HasAny(t.rootTitle, {"\xbf\xec\xc6\xe5\xca\xd2" /*快棋室*/, "\xb3\xf5\xbc\xb6\xca\xd2" /*初级室*/,
                                         "\xd6\xd0\xbc\xb6\xca\xd2" /*中级室*/});
         },
         [](const FinderTexts& t) {
             return Named("360\xbf\xaa\xd0\xc4\xcf\xf3\xc6\xe5" /*360开心象棋*/, t.rootTitle, FinderAction::Classifier);
         }},
        {"F14",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, "Afx:00400000:b:00010011:00000006:") &&
                    Has(t.rootClass, "Afx:00400000:0:00000000:00000000:") && Has(t.rootTitle, kXiangqi) &&
                    Has(t.lobbyTitle, "\xd0\xc7\xbf\xd5\xc6\xe5\xc5\xc6-" /*星空棋牌-*/);
         },
         Fixed("\xd0\xc7\xbf\xd5\xc6\xe5\xc5\xc6\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*星空棋牌中国象棋*/, kXiangqi,
               FinderAction::Code, 201)},
        {"F15",
         [](const FinderTexts& t) {
             return Has(t.Name(), "JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/) &&
                    Has(t.rootClass, "Afx:00400000:0");
         },
         Fixed("JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/, "JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/,
               FinderAction::Code, 4)},
        {"F16",
         [](const FinderTexts& t) {
             return Has(t.Name(), kChess) &&
                    Has(t.lobbyTitle,
                        "\xc3\xe6\xb6\xd4\xc3\xe6\xca\xd3\xc6\xb5\xd3\xce\xcf\xb7\xca\xc0\xbd\xe7" /*面对面视频游戏世界*/) &&
                    Has(t.rootClass, "#32770");
         },
         Fixed("\xc3\xe6\xb6\xd4\xc3\xe6\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*面对面中国象棋*/, kChess,
               FinderAction::Code, 0)},
        {"F17", LobbyGame("\xcd\xac\xb3\xc7\xd3\xce\xcf\xb7\xd6\xd0\xd0\xc4" /*同城游戏中心*/),
         Fixed("\xc3\xe6\xb6\xd4\xc3\xe6\xcd\xac\xb3\xc7\xd3\xce\xcf\xb7\xd6\xd0\xd0\xc4" /*面对面同城游戏中心*/,
               kChess, FinderAction::Generic)},
        {"F18", LobbyGame("\xd0\xc2\xc3\xe6\xb6\xd4\xc3\xe6" /*新面对面*/),
         Fixed("\xd0\xc2\xc3\xe6\xb6\xd4\xc3\xe6" /*新面对面*/, kChess, FinderAction::Generic)},
        {"F19", LobbyGame("\xd4\xaa\xd3\xce" /*元游*/),
         [](const FinderTexts& t) {
             if (t.rootClientHeight > 1000 && t.rootClientWidth > 1400)
                 return Named("\xd4\xaa\xd3\xce" /*元游*/, kChess, FinderAction::Code, 0);
             return Named("\xd4\xaa\xd3\xce(\xc0\xcf\xb0\xe6)" /*元游(老版)*/, kChess, FinderAction::Generic);
         }},
        {"F20", LobbyGame("56\xcd\xac\xb3\xc7\xd3\xce" /*56同城游*/),
         Fixed("56\xcd\xac\xb3\xc7\xd3\xce" /*56同城游*/, kChess, FinderAction::Generic)},
    };
    return rules;
}

// ---- Second group ----

struct SecondRule {
    const char* id;
    std::function<bool(const FinderTexts&)> applies;
    std::function<FinderOutcome(const FinderTexts&, int pitch, bool startShown)> outcome;
};

std::function<FinderOutcome(const FinderTexts&, int, bool)> Plain(const char* name, const char* title,
                                                                  FinderAction action = FinderAction::None,
                                                                  int code = 0) {
    return [=](const FinderTexts&, int, bool) { return Named(name, title, action, code); };
}
std::function<bool(const FinderTexts&)> NameHas(const char* part) {
    return [=](const FinderTexts& t) { return Has(t.Name(), part); };
}
std::function<bool(const FinderTexts&)> ClassAndName(const char* cls, const char* part) {
    return [=](const FinderTexts& t) { return Has(t.rootClass, cls) && Has(t.Name(), part); };
}
std::function<bool(const FinderTexts&)> ClassAndNameEquals(std::initializer_list<const char*> classes,
                                                           const char* name) {
    std::vector<const char*> kept(classes);
    return [kept, name](const FinderTexts& t) {
        for (const char* cls : kept)
            if (!Has(t.rootClass, cls)) return false;
        return t.Name() == name;
    };
}
// A standard board reads as is; any other is read by square codes with the layout of code 1.
FinderOutcome StandardOrNot(const std::string& base, const std::string& title, bool startShown) {
    if (startShown) return Named(base + "(\xb1\xea\xd7\xbc)" /*(标准)*/, title, FinderAction::None);
    return Named(base + "(\xb7\xc7\xb1\xea\xd7\xbc)" /*(非标准)*/, title, FinderAction::Code, 1);
}

const std::vector<SecondRule>& SecondRules() {
    static const std::vector<SecondRule> rules{
        {"S1", NameHas("[\xcc\xe1\xca\xbe" /*[提示*/),
         [](const FinderTexts&, int pitch, bool) {
             return Named(pitch > 50 ? "\xde\xc4\xcc\xec\xb4\xf3\xc6\xe5\xc5\xcc" /*弈天大棋盘*/
                                     : "\xde\xc4\xcc\xec\xd0\xa1\xc6\xe5\xc5\xcc" /*弈天小棋盘*/,
                          "[\xcc\xe1\xca\xbe:" /*[提示:*/, FinderAction::None);
         }},
        {"S2", NameHas("\xb7\xbf\xbc\xe4:" /*房间:*/),
         Plain("\xd6\xd0\xd3\xce" /*中游*/, "\xb7\xbf\xbc\xe4:" /*房间:*/)},
        {"S3", ClassAndName("ThunderRT6FormDC", "\xba\xc5\xd7\xc0" /*号桌*/),
         Plain("\xcf\xf3\xc6\xe5\xb4\xf3\xca\xa6\xcd\xf8" /*象棋大师网*/, "\xba\xc5\xd7\xc0" /*号桌*/,
               FinderAction::Code, 2)},
        {"S4", ClassAndName("ThunderRT6FormDC", "\xb7\xd6\xd6\xd3\xc0\xde\xcc\xa8" /*分钟擂台*/),
         Plain("\xcf\xf3\xc6\xe5\xb4\xf3\xca\xa6\xcd\xf8\xc0\xde\xcc\xa8" /*象棋大师网擂台*/,
               "\xb7\xd6\xd6\xd3\xc0\xde\xcc\xa8" /*分钟擂台*/, FinderAction::Code, 2)},
        {"S5", NameHas("\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xa8" /*中国象棋 （*/),
         [](const FinderTexts& t, int, bool) {
             const std::string name = Has(t.pointedClass, "#32770") ? "\xc1\xaa\xd6\xda\xbe\xc9\xb0\xe6" /*联众旧版*/
                                      : Has(t.pointedClass, "Static") ? "\xc1\xaa\xd6\xda\xd0\xc2\xb0\xe6" /*联众新版*/
                                                                      : t.Name();
             return Named(name, "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xa8" /*中国象棋 （*/, FinderAction::None);
         }},
        {"S6", [](const FinderTexts& t) { return Has(t.rootClass, "TfrmMain"); },
         [](const FinderTexts& t, int, bool start) { return StandardOrNot(t.Name(), t.Name(), start); }},
        {"S7", NameHas("\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/),
         [](const FinderTexts&, int, bool start) {
             return StandardOrNot("\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/, "\xcf\xf3\xc6\xe5Gorse" /*象棋Gorse*/, start);
         }},
        {"S8", NameHas("\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xdb" /*中国象棋 ［*/),
         Plain("\xb8\xdb\xb0\xc4\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*港澳中国象棋*/,
               "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 \xa3\xdb" /*中国象棋 ［*/, FinderAction::Code, 12)},
        {"S9", NameHas("QORVEL("), Plain("Qorvel", "QORVEL(")},
        {"S10",
         [](const FinderTexts& t) {
             return HasAny(t.rootClass, {"ATL:004411D8", "ATL:00491860"}) && t.Name() == kChess;
         },
         Plain("\xb1\xdf\xb7\xe6\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*边锋中国象棋*/, kChess)},
        {"S11", ClassAndNameEquals({"Afx:00400000:400b:"}, kChess),
         Plain("\xd4\xaa\xd3\xce" /*元游*/, kChess, FinderAction::Code, 3)},
        {"S12", ClassAndName("GameFrameDlg", kChess),
         Plain("\xd1\xb8\xc0\xd7\xd3\xce\xcf\xb7\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*迅雷游戏中国象棋*/, kChess,
               FinderAction::Code, 13)},
        {"S13",
         [](const FinderTexts& t) {
             return Has(t.rootClass, "GameFrame") && !Has(t.rootClass, "GameFrameDlg") && t.Name() == kChess;
         },
         Plain("\xcd\xac\xb3\xc7\xd3\xce\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*同城游中国象棋*/, kChess,
               FinderAction::Code, 5)},
        {"S14", ClassAndNameEquals({"Afx:400000:b"}, kXiangqi),
         Plain("\xd0\xc2\xcd\xac\xb3\xc7\xd3\xce\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*新同城游中国象棋*/, kXiangqi,
               FinderAction::Code, 51)},
        {"S15", ClassAndNameEquals({"Afx:00400000:0:", ":01900012:00000000"}, kChess),
         Plain("\xbd\xf0\xd3\xce\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*金游中国象棋*/, kChess)},
        {"S16",
         [](const FinderTexts& t) {
             return Has(t.rootClass, "Afx:00400000:0:") && Has(t.rootClass, ":00000000:00000000") &&
                    t.Name().rfind("JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/, 0) == 0;
         },
         Plain("JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/, "JJ\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*JJ中国象棋*/,
               FinderAction::Code, 4)},
        {"S17", ClassAndName("MainWindow", "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 v" /*中国象棋 v*/),
         Plain("\xb2\xa8\xbf\xcb\xb3\xc7\xca\xd0\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*波克城市中国象棋*/,
               "\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5 v" /*中国象棋 v*/, FinderAction::Code, 9)},
        {"S18", ClassAndName("XLUT Skin", kChess),
         Plain("\xbe\xc9\xd1\xb8\xc0\xd7\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*旧迅雷中国象棋*/, kChess)},
        {"S19", [](const FinderTexts& t) { return Has(t.rootClass, "ClientFrame_CMainFrame"); },
         [](const FinderTexts& t, int, bool) {
             struct Game {
                 const char* word;
                 const char* name;
             };
             static const Game games[] = {
                 {"\xb0\xb5\xb6\xc9\xb3\xc2\xb2\xd6" /*暗渡陈仓*/,
                  "\xd0\xc2\xd1\xb8\xc0\xd7\xb0\xb5\xb6\xc9\xb3\xc2\xb2\xd6" /*新迅雷暗渡陈仓*/},
                 {"\xb1\xf8\xb2\xbb\xd1\xe1\xd5\xa9" /*兵不厌诈*/,
                  "\xd0\xc2\xd1\xb8\xc0\xd7\xb1\xf8\xb2\xbb\xd1\xe1\xd5\xa9" /*新迅雷兵不厌诈*/},
                 {"\xb4\xf3\xb7\xe7\xb8\xe8" /*大风歌*/,
                  "\xd0\xc2\xd1\xb8\xc0\xd7\xb4\xf3\xb7\xe7\xb8\xe8" /*新迅雷大风歌*/}};
             for (const Game& g : games)
                 if (Has(t.Name(), g.word)) return Named(g.name, g.word, FinderAction::None);
             return Named(t.Name(), t.Name(), FinderAction::None);
         }},
        {"S20", [](const FinderTexts& t) { return Has(t.rootClass, "SunAwtFrame"); },
         [](const FinderTexts& t, int, bool) {
             for (const char* marker : {" P.K ", " with ", " & "})
                 if (Has(t.Name(), marker)) return Named(kApolloName, marker, FinderAction::ApolloCalibrations);
             FinderOutcome nothing = Named(t.Name(), t.Name(), FinderAction::None);
             nothing.copy = false;
             return nothing;
         }},
        {"S21", ClassAndNameEquals({"WSGAME"}, kChess),
         Plain("\xc5\xdd\xc5\xdd\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*泡泡中国象棋*/, kChess, FinderAction::Code, 11)},
        {"S22", ClassAndNameEquals({"HGE__WNDCLASS"}, kXiangqi),
         Plain("\xd2\xc6\xb6\xaf\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*移动中国象棋*/, kXiangqi)},
    };
    return rules;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

const std::array<ApolloVariant, 3> kApolloVariants{{
    {"\xb0\xa2\xb2\xa8\xc2\xde\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5"
     "1" /*阿波罗中国象棋1*/,
     10},
    {"\xb0\xa2\xb2\xa8\xc2\xde\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5"
     "2" /*阿波罗中国象棋2*/,
     101},
    {"\xb0\xa2\xb2\xa8\xc2\xde\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5"
     "3" /*阿波罗中国象棋3*/,
     102},
}};
const char* const kApolloName = "\xb0\xa2\xb2\xa8\xc2\xde\xd6\xd0\xb9\xfa\xcf\xf3\xc6\xe5" /*阿波罗中国象棋*/;

std::string TrimmedTitle(const std::string& title) {
    std::size_t begin = 0, end = title.size();
    while (begin < end && Blank(title[begin])) ++begin;
    while (end > begin && Blank(title[end - 1])) --end;
    return title.substr(begin, end - begin);
}

std::string FinderTexts::Name() const { return TrimmedTitle(rootTitle); }

std::optional<FinderOutcome> FirstGroupRule(const FinderTexts& texts) {
    for (const Rule& rule : FirstRules()) {
        if (!rule.applies(texts)) continue;
        FinderOutcome outcome = rule.outcome(texts);
        outcome.rule = rule.id;
        return outcome;
    }
    return std::nullopt;
}

std::optional<FinderOutcome> SecondGroupRule(const FinderTexts& texts, int pitch, bool startShown) {
    for (const SecondRule& rule : SecondRules()) {
        if (!rule.applies(texts)) continue;
        FinderOutcome outcome = rule.outcome(texts, pitch, startShown);
        outcome.rule = rule.id;
        return outcome;
    }
    return std::nullopt;
}

std::string UnknownWindowCaption(const FinderTexts& texts) {
    return platform::FormatText("%s-%s-%s-%s", texts.lobbyTitle.c_str(), texts.rootTitle.c_str(),
                                texts.pointedClass.c_str(), texts.rootClass.c_str());
}
