// vyn: converts an opening book kept as a table of a single-file table database into the flat
// binary book that engines read.
#include <QApplication>

#include "platform/messages.h"
#include "platform/qt/qt_prompter.h"
#include "vyn/app/ui/main_form.h"
#include "vyn/app/ui/wait_window_dialog.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("vyn");
    platform::QtPrompter prompter(platform::MainBus());
    platform::InstallPrompter(&prompter);
    InstallWaitWindows();
    int code = 0;
    {
        TMainForm form;
        form.show();
        code = QApplication::exec();
    }
    platform::InstallPrompter(nullptr);
    return code;
}
