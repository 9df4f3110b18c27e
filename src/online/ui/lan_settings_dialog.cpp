#include "online/ui/lan_settings_dialog.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "online/ui/ui_lan_settings_dialog.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"

namespace {

double Luminance(const QColor& colour) {
    auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The local address is the line the other user must read off this screen, so it is red. Pure
// red reads at under 3:1 on the black look's dark grey (and on the blue look's light blue): the
// red is lightened on a dark window, darkened on a light one, until it reads as text should.
QColor LegibleRed(const QColor& window) {
    constexpr double kTextContrast = 4.5;
    const bool dark = window.lightness() < 128;
    QColor red(255, 0, 0);
    for (int step = 0; step <= 255 && Contrast(red, window) < kTextContrast; ++step)
        red = dark ? QColor(255, step, step) : QColor(255 - step, 0, 0);
    return red;
}

}  // namespace

CLanSetDlg::CLanSetDlg(Lookups lookups, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::LanSettingsDialog>()) {
    m_ui->setupUi(this);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(platform::GbkToQString("\xC8\xB7\xB6\xA8"));      // 确定
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(platform::GbkToQString("\xC8\xA1\xCF\xFB"));  // 取消
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CLanSetDlg::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &CLanSetDlg::reject);

    const online::LanSetValues values = online::LanSetValues::Load();
    m_ui->check1207->setChecked(values.server != 0);
    m_ui->check1208->setChecked(values.red != 0);
    m_ui->ip1006->setText(QString::fromStdString(platform::FormatText(
        "%03d.%03d.%03d.%03d", values.address[0], values.address[1], values.address[2], values.address[3])));
    const std::string page = lookups.publicPage ? lookups.publicPage() : std::string();
    m_ui->static1309->setText(platform::GbkToQString(online::PublicAddressLine(page)));
    const std::string local = lookups.localAddress ? lookups.localAddress() : std::string();
    m_ui->static1242->setText(platform::GbkToQString(online::LocalAddressLine(local)));
    QPalette addressColours = m_ui->static1242->palette();
    addressColours.setColor(QPalette::WindowText, LegibleRed(addressColours.color(QPalette::Window)));
    m_ui->static1242->setPalette(addressColours);
}

CLanSetDlg::~CLanSetDlg() = default;

online::LanSetValues CLanSetDlg::Values() const {
    online::LanSetValues values;
    values.server = m_ui->check1207->isChecked() ? 1 : 0;
    values.red = m_ui->check1208->isChecked() ? 1 : 0;
    values.address = online::AddressFields(m_ui->ip1006->text().toStdString());
    return values;
}

void CLanSetDlg::accept() {
    const online::LanSetValues values = Values();
    if (!values.Acceptable()) {
        platform::AskUser(online::kLanNeedServerAddress, {}, platform::Buttons::Ok, platform::Icon::Error);
        return;
    }
    QDialog::accept();
    values.Save();
}
