#include "records/ui/association_dialog.h"

#include <QIcon>

#include "base/setting_file.h"
#include "platform/prompter.h"
#include "ui_association_dialog.h"

CRegisterDlg::CRegisterDlg(const SettingFile& settings, std::filesystem::path program,
                           records::AssociationPlaces places, QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::AssociationDialog>()),
      m_settings(settings),
      m_program(std::move(program)),
      m_places(std::move(places)),
      m_choices(records::LoadAssociationChoices(settings)) {
    m_ui->setupUi(this);
    ShowTypeIcons();
    connect(m_ui->selectAllButton, &QPushButton::clicked, this, &CRegisterDlg::OnSelectAll);
    connect(m_ui->okButton, &QPushButton::clicked, this, &CRegisterDlg::accept);
    ShowChoices();
}

CRegisterDlg::~CRegisterDlg() { records::SaveAssociationChoices(m_settings, m_choices); }

std::array<QCheckBox*, records::kRecordFileTypeCount> CRegisterDlg::Boxes() const {
    return {m_ui->fenBox, m_ui->pgnBox, m_ui->xqfBox, m_ui->mxqBox, m_ui->cheBox, m_ui->chnBox, m_ui->ccmBox};
}

void CRegisterDlg::ShowTypeIcons() {
    const auto boxes = Boxes();
    for (int i = 0; i < records::kRecordFileTypeCount; ++i) {
        const std::filesystem::path icon =
            m_places.typeIcons / (std::string(records::kRecordFileTypes[i].extension + 1) + ".png");
        boxes[i]->setIcon(QIcon(QString::fromStdString(icon.string())));
        boxes[i]->setIconSize(QSize(24, 24));
    }
}

void CRegisterDlg::ShowChoices() {
    const auto boxes = Boxes();
    for (int i = 0; i < records::kRecordFileTypeCount; ++i) boxes[i]->setChecked(m_choices[i]);
}

void CRegisterDlg::OnSelectAll() {
    m_choices.fill(true);
    ShowChoices();
}

void CRegisterDlg::accept() {
    const auto boxes = Boxes();
    for (int i = 0; i < records::kRecordFileTypeCount; ++i) m_choices[i] = boxes[i]->isChecked();
    const records::AssociationResult result = records::ApplyFileAssociations(m_choices, m_program, m_places);
    if (!result.ok) platform::AskUser(result.error, {}, platform::Buttons::Ok, platform::Icon::Error);
    QDialog::accept();
}
