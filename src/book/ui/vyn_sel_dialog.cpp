#include "book/ui/vyn_sel_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "base/setting_file.h"
#include "book/book_entry_names.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/ok_cancel_buttons.h"

CVynSelDlg::CVynSelDlg(std::span<const CBookSlot> books, QWidget* parent)
    : QDialog(parent), m_combo(new QComboBox(this)) {
    setObjectName("VynSelDlg");
    setWindowTitle(QString::fromUtf8("选择开局库"));
    m_combo->setObjectName("bookCombo");
    m_combo->setMinimumWidth(180);
    auto* group = new QGroupBox(this);
    auto* form = new QFormLayout(group);
    form->addRow(QString::fromUtf8("开局库:"), m_combo);
    auto* buttons = platform::OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    m_nSel = SettingFile().ReadSettingInt("SetUIBook", "VynSel", 0);
    for (const std::string& entry : NumberedBookEntries(books)) m_combo->addItem(platform::GbkToQString(entry));
    m_combo->setCurrentIndex(m_nSel >= 0 && m_nSel < m_combo->count() ? m_nSel : -1);
    connect(m_combo, &QComboBox::activated, this, [this](int index) { m_nSel = index; });
}

void CVynSelDlg::accept() {
    SettingFile().WriteSettingInt("SetUIBook", "VynSel", m_nSel);
    QDialog::accept();
}
