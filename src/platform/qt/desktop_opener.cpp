#include "platform/qt/desktop_opener.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "platform/file_names.h"
#include "platform/prompter.h"

namespace platform {

namespace {

constexpr const char* kCannotOpen = "桌面无法打开这个文件（找不到能打开它的程序，例如网页浏览器）：";

constexpr const char* kOpener = "xdg-open";

void SayCannotOpen(const std::string& gbkPath) {
    AskUser(DesktopCannotOpenText(gbkPath), {}, Buttons::Ok, Icon::Error);
}

// Said once the opener's signal has returned: the box waits for the user in an event loop of its
// own, and the opener's process is reaped only after its signal's handlers have run.
void SayCannotOpenSoon(const std::string& gbkPath) {
    QTimer::singleShot(0, QCoreApplication::instance(), [gbkPath] { SayCannotOpen(gbkPath); });
}

}  // namespace

std::string DesktopCannotOpenText(const std::string& gbkPath) { return std::string(kCannotOpen) + "\n" + gbkPath; }

void OpenOnDesktop(const std::string& gbkPath) {
    const auto path = ToOsPath(gbkPath);
    // Without an opener nothing is started, and no child is left to reap.
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(kOpener));
    if (!path || program.isEmpty()) {
        SayCannotOpen(gbkPath);
        return;
    }
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(program);
    opener->setArguments({QString::fromStdString(path->string())});
    // Without a desktop's own launcher the opener runs the program it found in the foreground:
    // that program must not write into pipes nobody reads once this one has ended.
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, gbkPath](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        SayCannotOpenSoon(gbkPath);
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, gbkPath](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) SayCannotOpenSoon(gbkPath);
        opener->deleteLater();
    });
    opener->start();
}

}  // namespace platform
