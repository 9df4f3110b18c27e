#include "app/ui/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ui/resource_images.h"
#include "platform/qt/gbk_qstring.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutDlg");
    setWindowTitle(platform::GbkToQString("\xA1\xB6Qorvel\xA1\xB7V3.6 20160710 (VELMAR)"));
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(LoadResourceImage("qorvel.png")));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    const char* const lines[] = {
        "Qorvel \xD6\xD0\xB9\xFA\xCF\xF3\xC6\xE5 V3.6 (20160710)",
        "\xD6\xA7\xB3\xD6\xB5\xC4\xD2\xFD\xC7\xE6\xD0\xAD\xD2\xE9\xA3\xBAUCI, UCCI",
        "\xD6\xA7\xB3\xD6\xB5\xC4\xC6\xE5\xC6\xD7\xB8\xF1\xCA\xBD\xA3\xBA"
        "FEN, PGN, XQF, MXQ, CHE, CHN, CCM",
        "\xB8\xD0\xD0\xBB\xCB\xF9\xD3\xD0\xD2\xFD\xC7\xE6\xD7\xF7\xD5\xDF\xD3\xEB\xB2\xE2\xCA\xD4\xD5\xDF\xB5\xC4\xD6"
        "\xA7\xB3\xD6\xA1\xA3",
        "\xC1\xAA\xCF\xB5\xB7\xBD\xCA\xBD\xA3\xBA\xBC\xFB\xB3\xCC\xD0\xF2\xC4\xBF\xC2\xBC\xCF\xC2\xB5\xC4\xCB\xB5\xC3"
        "\xF7\xCE\xC4\xBC\xFE",
    };
    for (const char* line : lines) {
        auto* label = new QLabel(platform::GbkToQString(line), this);
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
