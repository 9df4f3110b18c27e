#pragma once
// The file dialogs of the engine windows. They are Qt's own dialogs (never the desktop's), so
// that they look alike everywhere and a test can find them by object name and answer them.
#include <QString>
#include <QStringList>
#include <string>

class QWidget;

// An existing file; empty when the user cancelled. filters: name filters, the first selected.
QString ChooseExistingFile(QWidget* parent, const QString& objectName, const QStringList& filters);
// A file to write, which need not exist yet.
QString ChooseSaveFile(QWidget* parent, const QString& objectName, const QStringList& filters,
                       const QString& initialFolder);
// An engine program: the first filter shows executables only, the second every file.
QString ChooseEngineFile(QWidget* parent, const QString& objectName);
// Whether the GBK path names a regular file that may be executed.
bool IsExecutableFile(const std::string& gbkPath);
