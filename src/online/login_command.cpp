#include "online/login_command.h"

#include <cstdio>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "online/account_table.h"
#include "online/client_data.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/sqlite_db.h"

namespace online {
namespace {

// 请先加载引擎！
constexpr const char* kNoEngine = "\xC7\xEB\xCF\xC8\xBC\xD3\xD4\xD8\xD2\xFD\xC7\xE6\xA3\xA1\n";
// 请先断开图形连线！
constexpr const char* kLinkRuns = "\xC7\xEB\xCF\xC8\xB6\xCF\xBF\xAA\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF\xA3\xA1\n";
// 已创建弈天连接，仍强制重连？
constexpr const char* kReconnectQuestion =
    "\xD2\xD1\xB4\xB4\xBD\xA8\xDE\xC4\xCC\xEC\xC1\xAC\xBD\xD3\xA3\xAC\xC8\xD4\xC7\xBF\xD6\xC6\xD6\xD8\xC1\xAC\xA3\xBF";
// 用户名过长!
constexpr const char* kNameTooLong = "\xD3\xC3\xBB\xA7\xC3\xFB\xB9\xFD\xB3\xA4!";
// 请输入密码!
constexpr const char* kPasswordMissing = "\xC7\xEB\xCA\xE4\xC8\xEB\xC3\xDC\xC2\xEB!";

// 请把弈天客户端数据文件 ytclient.dat 放在程序文件夹中：
constexpr const char* kPutClientDataFile =
    "\xC7\xEB\xB0\xD1\xDE\xC4\xCC\xEC\xBF\xCD\xBB\xA7\xB6\xCB\xCA\xFD\xBE\xDD\xCE\xC4\xBC\xFE %s "
    "\xB7\xC5\xD4\xDA\xB3\xCC\xD0\xF2\xCE\xC4\xBC\xFE\xBC\xD0\xD6\xD0\xA3\xBA";

void ShowError(const char* text) { platform::AskUser(text, {}, platform::Buttons::Ok, platform::Icon::Error); }

// The platform's own values come from the user's file; without it a log-in could only fail
// after the account was taken, so the user hears of it first, with where the file belongs.
bool HasClientData() {
    std::string reason;
    if (LoadPlatformClientData(ProgramFolder() + kClientDataFile, &reason)) return true;
    std::fprintf(stderr, "%s: %s\n", kClientDataFile, reason.c_str());
    const std::string text = std::string(kStatusNoClientData) + "\n\n" +
                             platform::FormatText(kPutClientDataFile, kClientDataFile) + "\n" + ProgramFolder();
    ShowError(text.c_str());
    return false;
}

bool MayLogIn(const LoginServices& services) {
    if (!services.engineLoaded || !services.engineLoaded()) {
        ShowError(kNoEngine);
        return false;
    }
    if (g_bLinkActive) {
        ShowError(kLinkRuns);
        return false;
    }
    if (!HasClientData()) return false;
    if (g_ytSocket.IsOpen()) {
        const platform::Answer answer =
            platform::AskUser(kReconnectQuestion, {}, platform::Buttons::OkCancel, platform::Icon::Question);
        if (answer != platform::Answer::Ok) return false;
    }
    return true;
}

// The account's digest for the session; nothing when the log-in cannot go on.
std::optional<std::string> AccountDigest(const LoginServices& services, const LoginChoice& choice) {
    // The session keeps 49 bytes: a longer name would reach the platform cut, as someone else.
    if (choice.user.size() > kMaxUserNameBytes) {
        ShowError(kNameTooLong);
        return std::nullopt;
    }
    SqliteDb none;
    const std::optional<RememberedLogin> login =
        RememberLogin(services.accounts ? *services.accounts : none, choice.user, choice.password);
    if (!login) {
        ShowError(kPasswordMissing);
        return std::nullopt;
    }
    if (login->addedNameIndex) SettingFile().WriteSettingInt("YTConn", "SavedNameId", *login->addedNameIndex);
    return login->digest;
}

}  // namespace

bool OnYTLogin(const OnlineContext& context, const LoginServices& services) {
    if (!MayLogIn(services)) return false;
    const std::optional<LoginChoice> choice = services.runDialog ? services.runDialog() : std::nullopt;
    if (!choice) return false;
    g_ytSession.m_nSavedStyle = choice->savedStyle;
    const std::optional<std::string> digest = AccountDigest(services, *choice);
    if (!digest) return false;
    g_ytSession.Texts([&](SessionTexts& texts) {
        texts.m_szUserName = choice->user;
        texts.m_szPasswordDigest = *digest;
    });
    if (services.showPanes) services.showPanes();
    if (g_bOnlineGame) {
        if (context.stopSearchTimer) context.stopSearchTimer();
        if (context.analysis) *context.analysis = 0;
    }
    // A receive blocked on the old connection fails at once, and the thread reconnects.
    if (g_ytSocket.IsOpen()) g_ytSocket.Close();
    OnlinePause(onlineTimings().closeSettleMs);
    g_ytSession.m_nConnectRequest = kConnectRequest;
    g_ytSession.m_nGameCount = 0;
    return true;
}

}  // namespace online
