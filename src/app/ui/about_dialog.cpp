#include "app/ui/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ui/resource_images.h"
#include "platform/qt/gbk_qstring.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutDlg");
    setWindowTitle(platform::GbkToQString("《Qorvel》V3.6 20160710 (VELMAR)"));
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(LoadResourceImage("qorvel.png")));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    const char* const lines[] = {
        "Qorvel 中国象棋 V3.6 (20160710)",
        "支持的引擎协议：UCI, UCCI",
        "支持的棋谱格式：FEN, PGN, XQF, MXQ, CHE, CHN, CCM",
        "感谢所有引擎作者与测试者的支持。",
        "联系方式：见程序目录下的说明文件",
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
