#include "app/ui/command_icons.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/program_folder.h"
#include "platform/command_ids.h"
#include "platform/qt/gbk_qstring.h"

using namespace platform::command_ids;

namespace {

constexpr std::pair<unsigned, const char*> kThemeNames[] = {
    {ID_FILE_NEW, "document-new"},
    {ID_FILE_OPEN, "document-open"},
    {ID_FILE_SAVE, "document-save"},
    {ID_FILE_SAVE_AS, "document-save-as"},
    {ID_FILE_EDIT_HEADER, "document-properties"},
    {ID_APP_EXIT, "application-exit"},
    {ID_EDIT_COPY, "edit-copy"},
    {ID_EDIT_PASTE, "edit-paste"},
    {ID_GAME_TAKEBACK, "edit-undo"},
    {ID_EDIT_FLIP_VERTICAL, "object-flip-vertical"},
    {ID_EDIT_FLIP_HORIZONTAL, "object-flip-horizontal"},
    {ID_GAME_FIRST, "go-first"},
    {ID_GAME_PREVIOUS, "go-previous"},
    {ID_GAME_NEXT, "go-next"},
    {ID_GAME_LAST, "go-last"},
    {ID_GAME_AUTOPLAY, "media-playback-start"},
    {ID_ENGINE_SETTINGS, "configure"},
    {ID_VIEW_CUSTOMIZE, "configure-toolbars"},
    {ID_VIEW_HOT_KEYS, "configure-shortcuts"},
    {ID_VIEW_TOPMOST, "window-keep-above"},
    {ID_VIEW_SOUND, "audio-volume-high"},
    {ID_HELP_TOPICS, "help-contents"},
    {ID_APP_ABOUT, "help-about"},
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
