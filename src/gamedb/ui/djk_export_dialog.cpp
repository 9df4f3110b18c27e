#include "gamedb/ui/djk_export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "base/setting_file.h"
#include "platform/file_names.h"
#include "platform/qt/folder_picker.h"
#include "platform/qt/gbk_qstring.h"

namespace {

constexpr const char* kSection = "DJK";
constexpr int kStyleCount = 3;

}  // namespace

CDjkExportDlg::CDjkExportDlg(const SettingFile& settings, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_format(new QComboBox(this)),
      m_folder(new FolderPicker(QString(), "djkExport", this)) {
    setWindowTitle(QString::fromUtf8("对局库导出设置"));
    m_format->setObjectName("djkExportFormat");
    m_format->addItems({"PGN (*.pgn)", "ICCS PGN (*.pgn)", "MXQ (*.mxq)"});
    m_folder->Extra()->addWidget(new QLabel(QString::fromUtf8("格式:"), this), 1, 0);
    m_folder->Extra()->addWidget(m_format, 1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDjkExportDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDjkExportDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_folder, 1);
    layout->addWidget(buttons);
    resize(335, 400);

    m_strFolder = m_settings.ReadSettingString(kSection, "OutputFolder", "");
    const int style = m_settings.ReadSettingInt(kSection, "OutputStyle", 0);
    OnFormatChange(style >= 0 && style < kStyleCount ? style : 0);
    m_format->setCurrentIndex(m_nStyle);
    m_folder->Edit()->setText(platform::GbkToQString(m_strFolder));
    connect(m_format, &QComboBox::currentIndexChanged, this, &CDjkExportDlg::OnFormatChange);
    m_format->setFocus();
}

void CDjkExportDlg::OnFormatChange(int index) {
    m_nStyle = index;
    m_bIccs = index == static_cast<int>(DjkExportStyle::IccsPgn) ? 1 : 0;
    m_strExt = index == static_cast<int>(DjkExportStyle::Mxq) ? "mxq" : "pgn";
}

void CDjkExportDlg::accept() {
    // The edit holds the folder chosen in the tree or typed.
    m_strFolder = platform::QStringToGbk(m_folder->Edit()->text());
    if (const std::optional<std::filesystem::path> folder = platform::ToOsPath(m_strFolder);
        folder && !m_strFolder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(*folder, ignored);
    }
    m_settings.WriteSettingString(kSection, "OutputFolder", m_strFolder);
    m_settings.WriteSettingInt(kSection, "OutputStyle", m_nStyle);
    QDialog::accept();
}
