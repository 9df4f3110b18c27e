#include "app/ui/help_topics.h"

#include <QFile>

#include "base/program_folder.h"
#include "platform/prompter.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/gbk_qstring.h"

namespace {

constexpr const char* kHelpPage = "res/help/index.html";
constexpr const char* kHelpMissing = "找不到帮助文件：";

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
