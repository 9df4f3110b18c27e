#pragma once
// Qt's own texts (file dialogs, the buttons of standard boxes, the context menus of text boxes)
// in the program's language: the Simplified Chinese catalogue Debian installs with
// qt6-translations-l10n.
class QTranslator;

// Installs the catalogue on the application, which owns it; none when it is not installed (Qt
// then speaks English and nothing else changes).
QTranslator* InstallQtChineseTranslation();
