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

constexpr const char* kNoEngine = "请先加载引擎！\n";
constexpr const char* kLinkRuns = "请先断开图形连线！\n";
constexpr const char* kReconnectQuestion = "已创建弈天连接，仍强制重连？";
constexpr const char* kNameTooLong = "用户名过长!";
constexpr const char* kPasswordMissing = "请输入密码!";

// 请把弈天客户端数据文件 ytclient.dat 放在程序文件夹中：
constexpr const char* kPutClientDataFile = "请把弈天客户端数据文件 %s 放在程序文件夹中：";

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
