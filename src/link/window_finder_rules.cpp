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
const char* const kChess = "中国象棋" /*中国象棋*/;
const char* const kXiangqi = "象棋" /*象棋*/;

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
        {"F1", [](const FinderTexts& t) { return Has(t.Name(), "画图" /*画图*/) && Has(t.rootClass, "MSPaintApp"); },
         Fixed("画图D" /*画图D*/, "画图" /*画图*/, FinderAction::Generic)},
        {"F2", Framed(kForms, "4399模拟器" /*4399模拟器*/),
         Fixed("4399模拟器" /*4399模拟器*/, "4399模拟器" /*4399模拟器*/, FinderAction::None)},
        {"F3",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, kForms) && HasAny(t.rootClass, {kForms, "BS2CHINAUI"}) &&
                    Has(t.rootTitle, "Bluestacks App");
         },
         Fixed("Bluestacks模拟器" /*Bluestacks模拟器*/, "Bluestacks", FinderAction::None)},
        {"F4",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, kForms) && Has(t.rootClass, "_emuctrl_") && Has(t.rootTitle, "_emuctrl_");
         },
         Fixed("新浪手游助手" /*新浪手游助手*/, "emuctrl", FinderAction::None)},
        {"F5", Framed(kQtIcon, "天天模拟器" /*天天模拟器*/),
         Fixed("天天模拟器" /*天天模拟器*/, "天天模拟器" /*天天模拟器*/, FinderAction::Post)},
        {"F6", Framed(kQtIcon, "逍遥安卓" /*逍遥安卓*/),
         Fixed("逍遥安卓模拟器" /*逍遥安卓模拟器*/, "逍遥安卓" /*逍遥安卓*/, FinderAction::None)},
        {"F7", Framed(kQtIcon, "夜神安卓" /*夜神安卓*/),
         Fixed("夜神安卓模拟器" /*夜神安卓模拟器*/, "夜神安卓" /*夜神安卓*/, FinderAction::Post)},
        {"F8", Framed(kForms, "猩猩助手游戏" /*猩猩助手游戏*/),
         Fixed("猩猩助手游戏" /*猩猩助手游戏*/, "猩猩助手游戏" /*猩猩助手游戏*/, FinderAction::None)},
        {"F9",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, "XXEmulatorCore") && Has(t.rootClass, "XXEmulatorWnd") &&
                    Has(t.rootTitle, "猩猩安卓模拟器" /*猩猩安卓模拟器*/);
         },
         Fixed("猩猩安卓模拟器" /*猩猩安卓模拟器*/, "猩猩安卓模拟器" /*猩猩安卓模拟器*/, FinderAction::None)},
        {"F10",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, "XXEmulatorCore") && Has(t.rootClass, "XXEmulatorWnd") &&
                    Has(t.rootTitle, "猩猩模拟器" /*猩猩模拟器*/);
         },
         Fixed("猩猩模拟器" /*猩猩模拟器*/, "猩猩模拟器" /*猩猩模拟器*/, FinderAction::None)},
        {"F11", Framed("DirectUIContainer", kChess),
         [](const FinderTexts& t) {
             const char* name = Has(t.lobbyTitle, "边锋游戏" /*边锋游戏*/) ? "边锋游戏中国象棋" /*边锋游戏中国象棋*/
                                : HasAny(t.lobbyTitle, {"MCI ", "GDI+ ", "Proxy", "游戏茶苑" /*游戏茶苑*/})
                                    ? "游戏茶苑中国象棋" /*游戏茶苑中国象棋*/
                                    : "DirectUI中国象棋" /*DirectUI中国象棋*/;
             return Named(name, kChess, FinderAction::Code, 701);
         }},
        {"F12",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, "Internet Explorer_Server") &&
                    HasAny(t.rootClass, {"360se6_Frame", "IEFrame"}) &&
                    Has(t.rootTitle, "联众游戏中象比赛" /*联众游戏中象比赛*/);
         },
         Fixed("联众游戏中象比赛" /*联众游戏中象比赛*/, "联众游戏中象比赛" /*联众游戏中象比赛*/,
               FinderAction::Classifier)},
        {"F13",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, "UnityWndClass") && Has(t.rootClass, "DUIWindow") &&
                    HasAny(t.rootTitle, {"快棋室" /*快棋室*/, "初级室" /*初级室*/, "中级室" /*中级室*/});
         },
         [](const FinderTexts& t) {
             return Named("360开心象棋" /*360开心象棋*/, t.rootTitle, FinderAction::Classifier);
         }},
        {"F14",
         [](const FinderTexts& t) {
             return Has(t.pointedClass, "Afx:00400000:b:00010011:00000006:") &&
                    Has(t.rootClass, "Afx:00400000:0:00000000:00000000:") && Has(t.rootTitle, kXiangqi) &&
                    Has(t.lobbyTitle, "星空棋牌-" /*星空棋牌-*/);
         },
         Fixed("星空棋牌中国象棋" /*星空棋牌中国象棋*/, kXiangqi, FinderAction::Code, 201)},
        {"F15",
         [](const FinderTexts& t) {
             return Has(t.Name(), "JJ中国象棋" /*JJ中国象棋*/) && Has(t.rootClass, "Afx:00400000:0");
         },
         Fixed("JJ中国象棋" /*JJ中国象棋*/, "JJ中国象棋" /*JJ中国象棋*/, FinderAction::Code, 4)},
        {"F16",
         [](const FinderTexts& t) {
             return Has(t.Name(), kChess) && Has(t.lobbyTitle, "面对面视频游戏世界" /*面对面视频游戏世界*/) &&
                    Has(t.rootClass, "#32770");
         },
         Fixed("面对面中国象棋" /*面对面中国象棋*/, kChess, FinderAction::Code, 0)},
        {"F17", LobbyGame("同城游戏中心" /*同城游戏中心*/),
         Fixed("面对面同城游戏中心" /*面对面同城游戏中心*/, kChess, FinderAction::Generic)},
        {"F18", LobbyGame("新面对面" /*新面对面*/), Fixed("新面对面" /*新面对面*/, kChess, FinderAction::Generic)},
        {"F19", LobbyGame("元游" /*元游*/),
         [](const FinderTexts& t) {
             if (t.rootClientHeight > 1000 && t.rootClientWidth > 1400)
                 return Named("元游" /*元游*/, kChess, FinderAction::Code, 0);
             return Named("元游(老版)" /*元游(老版)*/, kChess, FinderAction::Generic);
         }},
        {"F20", LobbyGame("56同城游" /*56同城游*/), Fixed("56同城游" /*56同城游*/, kChess, FinderAction::Generic)},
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
    if (startShown) return Named(base + "(标准)" /*(标准)*/, title, FinderAction::None);
    return Named(base + "(非标准)" /*(非标准)*/, title, FinderAction::Code, 1);
}

const std::vector<SecondRule>& SecondRules() {
    static const std::vector<SecondRule> rules{
        {"S1", NameHas("[提示" /*[提示*/),
         [](const FinderTexts&, int pitch, bool) {
             return Named(pitch > 50 ? "弈天大棋盘" /*弈天大棋盘*/
                                     : "弈天小棋盘" /*弈天小棋盘*/,
                          "[提示:" /*[提示:*/, FinderAction::None);
         }},
        {"S2", NameHas("房间:" /*房间:*/), Plain("中游" /*中游*/, "房间:" /*房间:*/)},
        {"S3", ClassAndName("ThunderRT6FormDC", "号桌" /*号桌*/),
         Plain("象棋大师网" /*象棋大师网*/, "号桌" /*号桌*/, FinderAction::Code, 2)},
        {"S4", ClassAndName("ThunderRT6FormDC", "分钟擂台" /*分钟擂台*/),
         Plain("象棋大师网擂台" /*象棋大师网擂台*/, "分钟擂台" /*分钟擂台*/, FinderAction::Code, 2)},
        {"S5", NameHas("中国象棋 （" /*中国象棋 （*/),
         [](const FinderTexts& t, int, bool) {
             const std::string name = Has(t.pointedClass, "#32770")   ? "联众旧版" /*联众旧版*/
                                      : Has(t.pointedClass, "Static") ? "联众新版" /*联众新版*/
                                                                      : t.Name();
             return Named(name, "中国象棋 （" /*中国象棋 （*/, FinderAction::None);
         }},
        {"S6", [](const FinderTexts& t) { return Has(t.rootClass, "TfrmMain"); },
         [](const FinderTexts& t, int, bool start) { return StandardOrNot(t.Name(), t.Name(), start); }},
        {"S7", NameHas("象棋Gorse" /*象棋Gorse*/),
         [](const FinderTexts&, int, bool start) {
             return StandardOrNot("象棋Gorse" /*象棋Gorse*/, "象棋Gorse" /*象棋Gorse*/, start);
         }},
        {"S8", NameHas("中国象棋 ［" /*中国象棋 ［*/),
         Plain("港澳中国象棋" /*港澳中国象棋*/, "中国象棋 ［" /*中国象棋 ［*/, FinderAction::Code, 12)},
        {"S9", NameHas("QORVEL("), Plain("Qorvel", "QORVEL(")},
        {"S10",
         [](const FinderTexts& t) {
             return HasAny(t.rootClass, {"ATL:004411D8", "ATL:00491860"}) && t.Name() == kChess;
         },
         Plain("边锋中国象棋" /*边锋中国象棋*/, kChess)},
        {"S11", ClassAndNameEquals({"Afx:00400000:400b:"}, kChess),
         Plain("元游" /*元游*/, kChess, FinderAction::Code, 3)},
        {"S12", ClassAndName("GameFrameDlg", kChess),
         Plain("迅雷游戏中国象棋" /*迅雷游戏中国象棋*/, kChess, FinderAction::Code, 13)},
        {"S13",
         [](const FinderTexts& t) {
             return Has(t.rootClass, "GameFrame") && !Has(t.rootClass, "GameFrameDlg") && t.Name() == kChess;
         },
         Plain("同城游中国象棋" /*同城游中国象棋*/, kChess, FinderAction::Code, 5)},
        {"S14", ClassAndNameEquals({"Afx:400000:b"}, kXiangqi),
         Plain("新同城游中国象棋" /*新同城游中国象棋*/, kXiangqi, FinderAction::Code, 51)},
        {"S15", ClassAndNameEquals({"Afx:00400000:0:", ":01900012:00000000"}, kChess),
         Plain("金游中国象棋" /*金游中国象棋*/, kChess)},
        {"S16",
         [](const FinderTexts& t) {
             return Has(t.rootClass, "Afx:00400000:0:") && Has(t.rootClass, ":00000000:00000000") &&
                    t.Name().rfind("JJ中国象棋" /*JJ中国象棋*/, 0) == 0;
         },
         Plain("JJ中国象棋" /*JJ中国象棋*/, "JJ中国象棋" /*JJ中国象棋*/, FinderAction::Code, 4)},
        {"S17", ClassAndName("MainWindow", "中国象棋 v" /*中国象棋 v*/),
         Plain("波克城市中国象棋" /*波克城市中国象棋*/, "中国象棋 v" /*中国象棋 v*/, FinderAction::Code, 9)},
        {"S18", ClassAndName("XLUT Skin", kChess), Plain("旧迅雷中国象棋" /*旧迅雷中国象棋*/, kChess)},
        {"S19", [](const FinderTexts& t) { return Has(t.rootClass, "ClientFrame_CMainFrame"); },
         [](const FinderTexts& t, int, bool) {
             struct Game {
                 const char* word;
                 const char* name;
             };
             static const Game games[] = {{"暗渡陈仓" /*暗渡陈仓*/, "新迅雷暗渡陈仓" /*新迅雷暗渡陈仓*/},
                                          {"兵不厌诈" /*兵不厌诈*/, "新迅雷兵不厌诈" /*新迅雷兵不厌诈*/},
                                          {"大风歌" /*大风歌*/, "新迅雷大风歌" /*新迅雷大风歌*/}};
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
         Plain("泡泡中国象棋" /*泡泡中国象棋*/, kChess, FinderAction::Code, 11)},
        {"S22", ClassAndNameEquals({"HGE__WNDCLASS"}, kXiangqi), Plain("移动中国象棋" /*移动中国象棋*/, kXiangqi)},
    };
    return rules;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

const std::array<ApolloVariant, 3> kApolloVariants{{
    {"阿波罗中国象棋1" /*阿波罗中国象棋1*/, 10},
    {"阿波罗中国象棋2" /*阿波罗中国象棋2*/, 101},
    {"阿波罗中国象棋3" /*阿波罗中国象棋3*/, 102},
}};
const char* const kApolloName = "阿波罗中国象棋" /*阿波罗中国象棋*/;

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
