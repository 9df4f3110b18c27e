#include "platform/qt/desktop_opener.h"

#include <QCoreApplication>
#include <QProcess>

#include "platform/file_names.h"
#include "platform/prompter.h"

namespace platform {

namespace {

constexpr const char* kCannotOpen = "桌面无法打开这个文件（找不到能打开它的程序，例如网页浏览器）：";

void SayCannotOpen(const std::string& gbkPath) {
    AskUser(DesktopCannotOpenText(gbkPath), {}, Buttons::Ok, Icon::Error);
}

}  // namespace

std::string DesktopCannotOpenText(const std::string& gbkPath) { return std::string(kCannotOpen) + "\n" + gbkPath; }

void OpenOnDesktop(const std::string& gbkPath) {
    const auto path = ToOsPath(gbkPath);
    if (!path) {
        SayCannotOpen(gbkPath);
        return;
    }
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({QString::fromStdString(path->string())});
    // Without a desktop's own launcher the opener runs the program it found in the foreground:
    // that program must not write into pipes nobody reads once this one has ended.
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, gbkPath](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        SayCannotOpen(gbkPath);
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, gbkPath](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) SayCannotOpen(gbkPath);
        opener->deleteLater();
    });
    opener->start();
}

}  // namespace platform
