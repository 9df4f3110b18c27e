#include "records/ui/header_editor_dialog.h"

#include <QAbstractButton>

#include "core/chess_types.h"
#include "platform/qt/gbk_qstring.h"
#include "ui_header_editor_dialog.h"

using platform::GbkToQString;
using platform::QStringToGbk;

ChessFileInfo::ChessFileInfo(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::HeaderEditorDialog>()) {
    ui_->setupUi(this);
    results_.addButton(ui_->unknownRadio, RESULT_NONE);
    results_.addButton(ui_->redWinRadio, RESULT_REDWIN);
    results_.addButton(ui_->drawRadio, RESULT_DRAW);
    results_.addButton(ui_->blackWinRadio, RESULT_BLACKWIN);
    ui_->unknownRadio->setChecked(true);
}

ChessFileInfo::~ChessFileInfo() = default;

void ChessFileInfo::SetFields(const records::HeaderFields& fields) {
    ui_->eventEdit->setText(GbkToQString(fields.event));
    ui_->dateEdit->setText(GbkToQString(fields.date));
    ui_->roundEdit->setText(GbkToQString(fields.round));
    ui_->siteEdit->setText(GbkToQString(fields.site));
    ui_->redTeamEdit->setText(GbkToQString(fields.redTeam));
    ui_->redEdit->setText(GbkToQString(fields.red));
    ui_->blackTeamEdit->setText(GbkToQString(fields.blackTeam));
    ui_->blackEdit->setText(GbkToQString(fields.black));
    QAbstractButton* result = results_.button(fields.result);
    (result != nullptr ? result : ui_->unknownRadio)->setChecked(true);
}

records::HeaderFields ChessFileInfo::Fields() const {
    records::HeaderFields fields;
    fields.event = QStringToGbk(ui_->eventEdit->text());
    fields.date = QStringToGbk(ui_->dateEdit->text());
    fields.round = QStringToGbk(ui_->roundEdit->text());
    fields.site = QStringToGbk(ui_->siteEdit->text());
    fields.redTeam = QStringToGbk(ui_->redTeamEdit->text());
    fields.red = QStringToGbk(ui_->redEdit->text());
    fields.blackTeam = QStringToGbk(ui_->blackTeamEdit->text());
    fields.black = QStringToGbk(ui_->blackEdit->text());
    fields.result = results_.checkedId() < 0 ? RESULT_NONE : results_.checkedId();
    return fields;
}
