#include "online/ui/lan_settings_dialog.h"

#include <QPushButton>

#include "online/ui/ui_lan_settings_dialog.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/legible_colour.h"

CLanSetDlg::CLanSetDlg(Lookups lookups, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::LanSettingsDialog>()) {
    m_ui->setupUi(this);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CLanSetDlg::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &CLanSetDlg::reject);

    const online::LanSetValues values = online::LanSetValues::Load();
    m_ui->check1207->setChecked(values.server != 0);
    m_ui->check1208->setChecked(values.red != 0);
    // The last address as it was written; none on the first run.
    if (values.address != std::array<int, 4>{}) m_ui->ip1006->setText(QString::fromStdString(values.AddressText()));
    const std::string page = lookups.publicPage ? lookups.publicPage() : std::string();
    m_ui->static1309->setText(platform::GbkToQString(online::PublicAddressLine(page)));
    const std::string local = lookups.localAddress ? lookups.localAddress() : std::string();
    m_ui->static1242->setText(platform::GbkToQString(online::LocalAddressLine(local)));
    // The address is the line the other user must read off this screen: red, as legible on the
    // black look's dark grey as on the light looks.
    QPalette addressColours = m_ui->static1242->palette();
    addressColours.setColor(QPalette::WindowText,
                            platform::LegibleOn(QColor(255, 0, 0), addressColours.color(QPalette::Window)));
    m_ui->static1242->setPalette(addressColours);
}

CLanSetDlg::~CLanSetDlg() = default;

online::LanSetValues CLanSetDlg::Values() const {
    online::LanSetValues values;
    values.server = m_ui->check1207->isChecked() ? 1 : 0;
    values.red = m_ui->check1208->isChecked() ? 1 : 0;
    values.address = online::TypedAddressFields(m_ui->ip1006->text().toStdString()).value_or(std::array<int, 4>{});
    return values;
}

void CLanSetDlg::accept() {
    const online::LanSetValues values = Values();
    if (!values.Acceptable()) {
        platform::AskUser(online::ServerAddressRefusal(platform::QStringToGbk(m_ui->ip1006->text().trimmed())), {},
                          platform::Buttons::Ok, platform::Icon::Error);
        return;
    }
    QDialog::accept();
    values.Save();
}
