// Qorvel: the desktop xiangqi program. Its windows run on Qt's event loop; the program's own
// window messages and message boxes go through the platform layer's bus and prompter.
#include <QApplication>

#include <filesystem>
#include <string>

#include "app/ui/chess_app.h"
#include "app/ui/qt_translation.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "platform/qt/qt_message_loop.h"
#include "platform/qt/qt_prompter.h"
#include "platform/qt/qt_sound_output.h"

namespace {

// The record file named on the command line (a file manager's too), as a full path in the
// program's text. A name is bytes: one that is no UTF-8 (a GBK name from a Windows collection)
// keeps its bytes, so that exactly that file is opened.
std::string RecordFileArgument(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '\0') return {};
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(argv[1], error);
    return platform::OsPathText(error ? std::filesystem::path(argv[1]) : path);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Qorvel");
    InstallQtChineseTranslation();
    platform::QtMessageLoop loop(platform::MainBus());
    platform::QtPrompter prompter(platform::MainBus());
    platform::InstallPrompter(&prompter);
    platform::QtSoundOutput sounds(platform::MainBus());
    platform::InstallSoundOutput(&sounds);
    const std::string recordFile = RecordFileArgument(argc, argv);
    if (CChessApp::HandToRunningCopy(recordFile)) return 0;
    int code = 0;
    {
        CChessApp chess(recordFile);
        if (!chess.InitInstance()) return 1;
        code = QApplication::exec();
    }
    platform::InstallSoundOutput(nullptr);
    platform::InstallPrompter(nullptr);
    return code;
}
