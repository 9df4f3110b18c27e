#include "platform/qt/detached_command.h"

#include <QProcess>
#include <QStringList>

namespace platform {

bool StartDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    QStringList arguments;
    for (auto it = argv.begin() + 1; it != argv.end(); ++it) arguments << QString::fromStdString(*it);
    return QProcess::startDetached(QString::fromStdString(argv.front()), arguments);
}

}  // namespace platform
