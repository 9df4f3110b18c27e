#include "records/ui/header_editor_dialog.h"

#include <QAbstractButton>

#include "core/chess_types.h"
#include "platform/qt/gbk_qstring.h"
#include "ui_header_editor_dialog.h"

using platform::GbkToQString;
using platform::QStringToGbk;

ChessFileInfo::ChessFileInfo(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::HeaderEditorDialog>()) {
    m_ui->setupUi(this);
    m_results.addButton(m_ui->unknownRadio, RESULT_NONE);
    m_results.addButton(m_ui->redWinRadio, RESULT_REDWIN);
    m_results.addButton(m_ui->drawRadio, RESULT_DRAW);
    m_results.addButton(m_ui->blackWinRadio, RESULT_BLACKWIN);
    m_ui->unknownRadio->setChecked(true);
}

ChessFileInfo::~ChessFileInfo() = default;

void ChessFileInfo::SetFields(const records::HeaderFields& fields) {
    m_ui->eventEdit->setText(GbkToQString(fields.event));
    m_ui->dateEdit->setText(GbkToQString(fields.date));
    m_ui->roundEdit->setText(GbkToQString(fields.round));
    m_ui->siteEdit->setText(GbkToQString(fields.site));
    m_ui->redTeamEdit->setText(GbkToQString(fields.redTeam));
    m_ui->redEdit->setText(GbkToQString(fields.red));
    m_ui->blackTeamEdit->setText(GbkToQString(fields.blackTeam));
    m_ui->blackEdit->setText(GbkToQString(fields.black));
    QAbstractButton* result = m_results.button(fields.result);
    (result != nullptr ? result : m_ui->unknownRadio)->setChecked(true);
}

records::HeaderFields ChessFileInfo::Fields() const {
    records::HeaderFields fields;
    fields.event = QStringToGbk(m_ui->eventEdit->text());
    fields.date = QStringToGbk(m_ui->dateEdit->text());
    fields.round = QStringToGbk(m_ui->roundEdit->text());
    fields.site = QStringToGbk(m_ui->siteEdit->text());
    fields.redTeam = QStringToGbk(m_ui->redTeamEdit->text());
    fields.red = QStringToGbk(m_ui->redEdit->text());
    fields.blackTeam = QStringToGbk(m_ui->blackTeamEdit->text());
    fields.black = QStringToGbk(m_ui->blackEdit->text());
    fields.result = m_results.checkedId() < 0 ? RESULT_NONE : m_results.checkedId();
    return fields;
}
