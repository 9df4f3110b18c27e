#include "records/ui/association_dialog.h"

#include <QIcon>

#include "base/setting_file.h"
#include "platform/prompter.h"
#include "ui_association_dialog.h"

CRegisterDlg::CRegisterDlg(const SettingFile& settings, std::filesystem::path program,
                           records::AssociationPlaces places, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::AssociationDialog>()),
      settings_(settings),
      program_(std::move(program)),
      places_(std::move(places)),
      choices_(records::LoadAssociationChoices(settings)) {
    ui_->setupUi(this);
    ShowTypeIcons();
    connect(ui_->selectAllButton, &QPushButton::clicked, this, &CRegisterDlg::OnSelectAll);
    connect(ui_->okButton, &QPushButton::clicked, this, &CRegisterDlg::accept);
    ShowChoices();
}

CRegisterDlg::~CRegisterDlg() { records::SaveAssociationChoices(settings_, choices_); }

std::array<QCheckBox*, records::kRecordFileTypeCount> CRegisterDlg::Boxes() const {
    return {ui_->fenBox, ui_->pgnBox, ui_->xqfBox, ui_->mxqBox, ui_->cheBox, ui_->chnBox, ui_->ccmBox};
}

void CRegisterDlg::ShowTypeIcons() {
    const auto boxes = Boxes();
    for (int i = 0; i < records::kRecordFileTypeCount; ++i) {
        const std::filesystem::path icon =
            places_.typeIcons / (std::string(records::kRecordFileTypes[i].extension + 1) + ".png");
        boxes[i]->setIcon(QIcon(QString::fromStdString(icon.string())));
        boxes[i]->setIconSize(QSize(24, 24));
    }
}

void CRegisterDlg::ShowChoices() {
    const auto boxes = Boxes();
    for (int i = 0; i < records::kRecordFileTypeCount; ++i) boxes[i]->setChecked(choices_[i]);
}

void CRegisterDlg::OnSelectAll() {
    choices_.fill(true);
    ShowChoices();
}

void CRegisterDlg::accept() {
    const auto boxes = Boxes();
    for (int i = 0; i < records::kRecordFileTypeCount; ++i) choices_[i] = boxes[i]->isChecked();
    const records::AssociationResult result = records::ApplyFileAssociations(choices_, program_, places_);
    if (!result.ok) platform::AskUser(result.error, {}, platform::Buttons::Ok, platform::Icon::Error);
    QDialog::accept();
}
