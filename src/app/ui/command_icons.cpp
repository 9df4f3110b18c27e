#include "app/ui/command_icons.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/program_folder.h"
#include "platform/qt/gbk_qstring.h"

namespace {

constexpr std::pair<unsigned, const char*> kThemeNames[] = {
    {57600, "document-new"},
    {57601, "document-open"},
    {57603, "document-save"},
    {57604, "document-save-as"},
    {32965, "document-properties"},
    {57665, "application-exit"},
    {57634, "edit-copy"},
    {57637, "edit-paste"},
    {32853, "edit-undo"},
    {32816, "object-flip-vertical"},
    {32817, "object-flip-horizontal"},
    {32772, "go-first"},
    {32773, "go-previous"},
    {32774, "go-next"},
    {32775, "go-last"},
    {32822, "media-playback-start"},
    {32797, "configure"},
    {32832, "configure-toolbars"},
    {33078, "configure-shortcuts"},
    {32953, "window-keep-above"},
    {33034, "audio-volume-high"},
    {33043, "help-contents"},
    {57664, "help-about"},
};

// The desktop's theme stays when it has the standard actions in colour; else breeze, which Debian
// installs for this program, and breeze behind any theme for the names that theme lacks. Returns
// the theme chosen.
const QString& ChooseIconThemeOnce() {
    static const QString chosen = [] {
        // Platforms without a desktop theme (offscreen, a bare X server) search only Qt's own
        // resources: the freedesktop folders are added.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder : QStandardPaths::locateAll(
                 QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
            if (!paths.contains(folder)) paths << folder;
        QIcon::setThemeSearchPaths(paths);
        QIcon::setFallbackThemeName(QStringLiteral("breeze"));
        if (!QIcon::hasThemeIcon(QStringLiteral("document-new"))) QIcon::setThemeName(QStringLiteral("breeze"));
        return QIcon::themeName();
    }();
    return chosen;
}

QIcon OwnPicture(unsigned id) {
    const QString folder = platform::GbkToQString(ProgramFolder()) + QStringLiteral("res/commands/");
    const QString small = folder + QStringLiteral("%1.png").arg(id);
    if (!QFile::exists(small)) return {};
    QIcon icon(small);
    const QString large = folder + QStringLiteral("%1@2x.png").arg(id);
    if (QFile::exists(large)) icon.addFile(large, QSize(32, 32));
    return icon;
}

}  // namespace

const char* CommandThemeIconName(unsigned id) {
    const auto it = std::ranges::find(kThemeNames, id, &std::pair<unsigned, const char*>::first);
    return it == std::end(kThemeNames) ? nullptr : it->second;
}

// The light themes draw their monochrome pictures in near-black, lost on a dark look's menus and
// toolbars.
void UseDarkIconTheme(bool dark) {
    const QString& light = ChooseIconThemeOnce();
    QIcon::setFallbackThemeName(dark ? QStringLiteral("breeze-dark") : QStringLiteral("breeze"));
    QIcon::setThemeName(dark ? QStringLiteral("breeze-dark") : light);
}

QIcon CommandIcon(unsigned id) {
    ChooseIconThemeOnce();
    const char* themeName = CommandThemeIconName(id);
    return themeName ? QIcon::fromTheme(QString::fromLatin1(themeName), OwnPicture(id)) : OwnPicture(id);
}
