#pragma once
// "对局库导出设置": the format and the folder the game-database pane exports into. Both come from
// and, on confirm, go back to the settings' [DJK] section.
#include <QDialog>

#include <string>

#include "gamedb/djk_export.h"

class FolderPicker;
class QComboBox;
class SettingFile;

class CDjkExportDlg : public QDialog {
public:
    explicit CDjkExportDlg(const SettingFile& settings, QWidget* parent = nullptr);

    QComboBox* Format() const { return m_format; }
    FolderPicker* Folder() const { return m_folder; }
    DjkExportStyle Style() const { return static_cast<DjkExportStyle>(m_nStyle); }

    // Creates the folder with its missing parents (a failure shows when the first file cannot be
    // written) and keeps the choices in the settings.
    void accept() override;

    int m_nStyle = 0;
    std::string m_strFolder;  // GBK
    std::string m_strExt;     // "pgn" or "mxq"
    int m_bIccs = 0;

private:
    void OnFormatChange(int index);

    const SettingFile& m_settings;
    QComboBox* m_format;
    FolderPicker* m_folder;
};
