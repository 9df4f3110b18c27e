#include "league/ui/result_dialog.h"

#include <QPixmap>
#include <QTimer>

#include "base/program_folder.h"

#include "platform/qt/gbk_qstring.h"
#include "ui_result_dialog.h"

using platform::GbkToQString;

CResultDlg::CResultDlg(const league::ResultNotice& notice, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ResultDialog>()) {
    m_ui->setupUi(this);
    m_ui->pictureLabel->setPixmap(QPixmap(GbkToQString(ProgramFolder()) + QStringLiteral("res/league_result.png")));
    m_ui->pairingLabel->setText(GbkToQString(notice.pairing));
    m_ui->verdictLabel->setText(GbkToQString(notice.verdict));
    m_ui->timesLabel->setText(GbkToQString(notice.times));
}

CResultDlg::~CResultDlg() = default;

CResultDlg* CResultDlg::ShowFor(const league::ResultNotice& notice, QWidget* owner, int shownMs) {
    auto* dialog = new CResultDlg(notice, owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->show();
    QTimer::singleShot(shownMs, dialog, &QDialog::close);
    return dialog;
}
