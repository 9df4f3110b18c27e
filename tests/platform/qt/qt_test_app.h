#pragma once
// The one application object of the Qt glue tests, on Qt's offscreen platform unless the caller
// chose another. It lives until the process ends.
#include <QApplication>
#include <QtGlobal>

namespace platform {

inline QApplication& QtTestApp() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "platform_qt_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace platform
