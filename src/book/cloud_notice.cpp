#include "book/cloud_notice.h"

#include "base/setting_file.h"

namespace {

constexpr const char* kGroup = "\xD4\xC6\xBF\xE2\xCE\xCA\xCC\xE2\xC7\xEB\xBC\xD3QQ\xC8\xBA\xA3\xBA";  // 云库问题请加QQ群：
constexpr const char* kDescription = "\xD4\xC6\xBF\xE2\xCB\xB5\xC3\xF7\xA3\xBA";                      // 云库说明：
// 云库尚在完善,欢迎反馈!
constexpr const char* kUnfinished = "\xD4\xC6\xBF\xE2\xC9\xD0\xD4\xDA\xCD\xEA\xC9\xC6,\xBB\xB6\xD3\xAD\xB7\xB4\xC0\xA1!";
// 云库残局库由Gorse提供!
constexpr const char* kEndgames = "\xD4\xC6\xBF\xE2\xB2\xD0\xBE\xD6\xBF\xE2\xD3\xC9Gorse\xCC\xE1\xB9\xA9!";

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
