#pragma once
// The file-type association dialog ("棋谱格式关联"): one check box per record type. OK associates
// the checked types with the program on the desktop and takes the program off the others; the
// boxes' last state is kept in the settings file when the dialog goes, after OK or Cancel.
#include <QCheckBox>
#include <QDialog>
#include <array>
#include <filesystem>
#include <memory>

#include "records/file_association.h"

class SettingFile;

namespace Ui {
class AssociationDialog;
}

class CRegisterDlg : public QDialog {
    Q_OBJECT
public:
    CRegisterDlg(const SettingFile& settings, std::filesystem::path program, records::AssociationPlaces places,
                 QWidget* parent = nullptr);
    ~CRegisterDlg() override;

    void accept() override;

private:
    void OnSelectAll();
    void ShowChoices();
    // Each box shows its type's picture (none when the program's pictures are missing).
    void ShowTypeIcons();
    std::array<QCheckBox*, records::kRecordFileTypeCount> Boxes() const;

    std::unique_ptr<Ui::AssociationDialog> m_ui;
    const SettingFile& m_settings;
    std::filesystem::path m_program;
    records::AssociationPlaces m_places;
    records::AssociationChoices m_choices;
};
