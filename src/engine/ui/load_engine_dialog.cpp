#include "engine/ui/load_engine_dialog.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPushButton>
#include <algorithm>

#include "core/ascii_case.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_names.h"
#include "engine/ui/file_choice.h"
#include "platform/codepage.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "ui_load_engine_dialog.h"

namespace {

using platform::GbkToQString;
using platform::QStringToGbk;

void Notice(const char* utf8) {
    platform::AskUser(platform::Utf8ToGbk(utf8).value_or(""), {}, platform::Buttons::Ok, platform::Icon::Information);
}

// The name a new engine file would get in the list: its file name in lower case, without ".exe".
std::string ListNameOfFile(const std::string& path) {
    const auto slash = path.rfind('/');
    std::string name = LowerAscii(slash == std::string::npos ? path : path.substr(slash + 1));
    if (const auto exe = name.find(".exe", 1); exe != std::string::npos) name.resize(exe);
    return name;
}

}  // namespace

CLoadEngine::CLoadEngine(const CEngineCtrl& ctrl, const EngineChoice& current, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::LoadEngineDialog>()), m_ctrl(ctrl), m_choice(current) {
    m_ui->setupUi(this);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    m_ui->buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CLoadEngine::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &CLoadEngine::reject);

    m_choice.blackProtocol = m_choice.redProtocol = 0;
    const int count = m_ctrl.EngineCount();
    const std::array<CPlayer, CEngineCtrl::kMaxPlayers> list = m_ctrl.EngineList();
    for (bool red : {false, true}) {
        QComboBox* combo = EngineCombo(red);
        combo->addItem(QString::fromUtf8("人类"));
        for (int i = 0; i < count; ++i) {
            const CPlayer& entry = list[i];
            if (entry.m_nProtocol == 0) continue;
            // The item keeps the entry's unique name: a choice finds its entry again by it.
            combo->addItem(GbkToQString(entry.m_strName), GbkToQString(entry.m_strUniqueName));
            if (!PathOf(red).empty() && entry.m_strPath == PathOf(red)) {
                combo->setCurrentIndex(combo->count() - 1);
                ProtocolOf(red) = entry.m_nProtocol;
            }
        }
        connect(combo, &QComboBox::activated, this, [this, red](int item) { OnEngineChange(red, item); });
    }
    connect(m_ui->blackBrowseButton, &QPushButton::clicked, this, [this] { OnBrowse(false); });
    connect(m_ui->redBrowseButton, &QPushButton::clicked, this, [this] { OnBrowse(true); });
    ShowEngineIcon(false);
    ShowEngineIcon(true);
    ShowChoice();
}

CLoadEngine::~CLoadEngine() = default;

QComboBox* CLoadEngine::EngineCombo(bool red) const { return red ? m_ui->redEngineCombo : m_ui->blackEngineCombo; }

int CLoadEngine::EntryOfPath(const std::string& path) const {
    const int entry = m_ctrl.EngineIndexOfPath(path);
    return entry >= 0 ? entry : m_ctrl.EngineIndexOfPath(EngineListPath(m_ctrl.Folder(), path));
}

void CLoadEngine::OnEngineChange(bool red, int item) {
    TakeControls();
    if (item <= 0) {
        PathOf(red).clear();
        ProtocolOf(red) = 0;
    } else {
        const int entry = m_ctrl.FindEngine(QStringToGbk(EngineCombo(red)->itemData(item).toString()), 0);
        if (entry >= 0) {
            const CPlayer player = m_ctrl.EngineEntry(entry);
            PathOf(red) = player.m_strPath;
            ProtocolOf(red) = player.m_nProtocol;
        }
    }
    ShowEngineIcon(red);
    ShowChoice();
}

void CLoadEngine::OnBrowse(bool red) {
    TakeControls();
    const QString file =
        ChooseEngineFile(this, red ? QStringLiteral("RedEngineFileDialog") : QStringLiteral("BlackEngineFileDialog"));
    if (file.isEmpty()) return;
    std::string& path = PathOf(red);
    path = QStringToGbk(file);
    const std::string& other = PathOf(!red);
    if (!IsExecutableFile(path)) {
        Notice("所选文件不是可执行的引擎程序！");
        path.clear();
    } else if (m_ctrl.FindEngine(ListNameOfFile(path), 0) >= 0) {
        Notice("引擎已存在,请在列表中选择!");
        path.clear();
    } else if (!other.empty() && other == path) {
        Notice("请勿重复加载!");
        path.clear();
    } else {
        QComboBox* combo = EngineCombo(red);
        combo->setCurrentIndex(-1);
        combo->setEditText({});
        ProtocolOf(red) = 0;
        if (const int entry = EntryOfPath(path); entry >= 0) {
            const CPlayer player = m_ctrl.EngineEntry(entry);
            const int item = combo->findData(GbkToQString(player.m_strUniqueName));
            if (item > 0) combo->setCurrentIndex(item);
            ProtocolOf(red) = player.m_nProtocol;
        }
    }
    ShowEngineIcon(red);
    ShowChoice();
}

// Linux programs carry no icon of their own: the icon the desktop gives such a file is shown.
void CLoadEngine::ShowEngineIcon(bool red) {
    QLabel* label = red ? m_ui->redIcon : m_ui->blackIcon;
    const std::string& path = PathOf(red);
    if (path.empty()) {
        label->clear();
        return;
    }
    const QFileInfo info(GbkToQString(EngineFullPath(m_ctrl.Folder(), path)));
    label->setPixmap(QFileIconProvider().icon(info).pixmap(32, 32));
}

void CLoadEngine::ShowChoice() {
    m_ui->blackPathEdit->setText(GbkToQString(m_choice.blackPath));
    m_ui->redPathEdit->setText(GbkToQString(m_choice.redPath));
    m_ui->blackProtocolCombo->setCurrentIndex(std::clamp(m_choice.blackProtocol, 0, 3));
    m_ui->redProtocolCombo->setCurrentIndex(std::clamp(m_choice.redProtocol, 0, 3));
}

void CLoadEngine::TakeControls() {
    m_choice.blackPath = QStringToGbk(m_ui->blackPathEdit->text());
    m_choice.redPath = QStringToGbk(m_ui->redPathEdit->text());
    m_choice.blackProtocol = m_ui->blackProtocolCombo->currentIndex();
    m_choice.redProtocol = m_ui->redProtocolCombo->currentIndex();
}

void CLoadEngine::accept() {
    TakeControls();
    if (!m_choice.blackPath.empty() && m_choice.blackPath == m_choice.redPath) {
        Notice("请勿重复加载!");
        return;
    }
    QDialog::accept();
}
