#include "app/ui/help_topics.h"

#include <QFile>

#include "base/program_folder.h"
#include "platform/prompter.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/gbk_qstring.h"

namespace {

constexpr const char* kHelpPage = "res/help/index.html";
// 找不到帮助文件：
constexpr const char* kHelpMissing = "\xD5\xD2\xB2\xBB\xB5\xBD\xB0\xEF\xD6\xFA\xCE\xC4\xBC\xFE\xA3\xBA";

}  // namespace

void OpenHelpTopics() {
    const std::string page = ProgramFolder() + kHelpPage;
    const QString path = platform::GbkToQString(page);
    if (!QFile::exists(path)) {
        platform::AskUser(kHelpMissing + page, {}, platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    platform::OpenOnDesktop(page);
}
