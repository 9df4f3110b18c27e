#include "book/cloud_notice.h"

#include "base/setting_file.h"
#include "book/cloud_book_client.h"

namespace {

constexpr const char* kGroup = "云库问题请加QQ群：";
constexpr const char* kDescription = "云库说明：";
constexpr const char* kUnfinished = "云库尚在完善,欢迎反馈!";
constexpr const char* kEndgames = "云库残局库由Gorse提供!";

constexpr const char* kNoHost = "未设置云库地址，请在开(对)局库设置的“其它云库”中填写！";
constexpr const char* kNoAnswer = "云库无应答（网络不通、超时或云库出错），请稍后重试！";
constexpr const char* kNoPage = "云库地址上没有云库页面，请检查云库地址！";
constexpr const char* kReplied = "云库回复：";
// The service's words are shown as far as one line holds them.
constexpr std::size_t kMaxReplyShown = 64;

}  // namespace

CloudNoticeContacts ReadCloudNoticeContacts() {
    const SettingFile file;
    return {file.ReadSettingString("SetUIBook", "NetvynQQ", ""),
            file.ReadSettingString("SetUIBook", "NetvynHelpUrl", ""),
            file.ReadSettingString("SetUIBook", "NetvynEgtbUrl", "")};
}

std::string CloudNoticeText(const CloudNoticeContacts& contacts) {
    return std::string(kGroup) + contacts.qqGroup + "\r\n\r\n" + kDescription + contacts.descriptionPage + "\r\n\r\n" +
           kUnfinished + "\r\n" + kEndgames + "\r\n" + contacts.endgamePage;
}

std::string CloudNoHostText() { return kNoHost; }

std::string CloudFailureText(const CloudAnswer& answer) {
    if (answer.rows[0].move != 0) return {};
    if (answer.notFound) return kNoPage;
    if (!answer.answered) return kNoAnswer;
    std::string words = answer.unreadReply.substr(0, kMaxReplyShown);
    words = words.substr(0, words.find_first_of("\r\n"));
    return words.empty() ? std::string() : kReplied + words;
}
