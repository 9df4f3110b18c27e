#include "book/cloud_notice.h"

#include "base/setting_file.h"
#include "book/cloud_book_client.h"

namespace {

constexpr const char* kGroup = "\xD4\xC6\xBF\xE2\xCE\xCA\xCC\xE2\xC7\xEB\xBC\xD3QQ\xC8\xBA\xA3\xBA";  // 云库问题请加QQ群：
constexpr const char* kDescription = "\xD4\xC6\xBF\xE2\xCB\xB5\xC3\xF7\xA3\xBA";                      // 云库说明：
// 云库尚在完善,欢迎反馈!
constexpr const char* kUnfinished = "\xD4\xC6\xBF\xE2\xC9\xD0\xD4\xDA\xCD\xEA\xC9\xC6,\xBB\xB6\xD3\xAD\xB7\xB4\xC0\xA1!";
// 云库残局库由Gorse提供!
constexpr const char* kEndgames = "\xD4\xC6\xBF\xE2\xB2\xD0\xBE\xD6\xBF\xE2\xD3\xC9Gorse\xCC\xE1\xB9\xA9!";

// 未设置云库地址，请在开(对)局库设置的“其它云库”中填写！
constexpr const char* kNoHost =
    "\xCE\xB4\xC9\xE8\xD6\xC3\xD4\xC6\xBF\xE2\xB5\xD8\xD6\xB7\xA3\xAC\xC7\xEB\xD4\xDA\xBF\xAA(\xB6\xD4)\xBE\xD6\xBF"
    "\xE2\xC9\xE8\xD6\xC3\xB5\xC4\xA1\xB0\xC6\xE4\xCB\xFC\xD4\xC6\xBF\xE2\xA1\xB1\xD6\xD0\xCC\xEE\xD0\xB4\xA3\xA1";
// 云库无应答（网络不通、超时或云库出错），请稍后重试！
constexpr const char* kNoAnswer =
    "\xD4\xC6\xBF\xE2\xCE\xDE\xD3\xA6\xB4\xF0\xA3\xA8"
    "\xCD\xF8\xC2\xE7\xB2\xBB\xCD\xA8\xA1\xA2\xB3\xAC\xCA\xB1\xBB\xF2\xD4\xC6\xBF\xE2\xB3\xF6\xB4\xED\xA3\xA9\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF3\xD6\xD8\xCA\xD4\xA3\xA1";
// 云库地址上没有云库页面，请检查云库地址！
constexpr const char* kNoPage =
    "\xD4\xC6\xBF\xE2\xB5\xD8\xD6\xB7\xC9\xCF\xC3\xBB\xD3\xD0\xD4\xC6\xBF\xE2\xD2\xB3\xC3\xE6\xA3\xAC\xC7\xEB\xBC\xEC\xB2\xE9\xD4\xC6\xBF\xE2\xB5\xD8\xD6\xB7\xA3\xA1";
// 云库回复：
constexpr const char* kReplied = "\xD4\xC6\xBF\xE2\xBB\xD8\xB8\xB4\xA3\xBA";
// The service's words are shown as far as one line holds them.
constexpr std::size_t kMaxReplyShown = 64;

}  // namespace

CloudNoticeContacts ReadCloudNoticeContacts() {
    const SettingFile file;
    return {file.ReadSettingString("SetUIBook", "NetvynQQ", ""), file.ReadSettingString("SetUIBook", "NetvynHelpUrl", ""),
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
