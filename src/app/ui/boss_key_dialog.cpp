#include "app/ui/boss_key_dialog.h"

#include <QPushButton>

#include "app/ui/message_texts.h"
#include "app/ui/ui_boss_key_dialog.h"
#include "base/setting_file.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"

CBossKey::CBossKey(Registrar registrar, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::BossKeyDialog>()), m_registrar(std::move(registrar)) {
    m_ui->setupUi(this);
    setObjectName("BossKeyDialog");
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CBossKey::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &CBossKey::reject);

    QComboBox* boxes[] = {m_ui->combo1349, m_ui->combo1382, m_ui->combo1383,
                          m_ui->combo1384, m_ui->combo1385, m_ui->combo1386};
    const SettingFile settings;
    const auto specs = frame::HotKeys();
    for (int row = 0; row < 6; ++row) {
        QComboBox* box = m_boxes[row] = boxes[row];
        for (const std::string& item : frame::HotKeyChoices(specs[row])) box->addItem(platform::GbkToQString(item));
        m_chosen[row] = frame::ShownKeyIndex(specs[row], settings.ReadSettingInt("GHotKey", specs[row].settingKey, 0));
        box->setCurrentIndex(m_chosen[row]);
        connect(box, &QComboBox::activated, this, [this, row](int index) { OnSelectionChanged(row, index); });
    }
    m_nEnterChoice = settings.ReadSettingInt("LHotKey", "ChessMove", 1) == 1 ? 1 : 0;
    (m_nEnterChoice ? m_ui->radio1380 : m_ui->radio1270)->setChecked(true);
    connect(m_ui->radio1380, &QRadioButton::toggled, this, [this](bool on) { m_nEnterChoice = on ? 1 : 0; });
}

CBossKey::~CBossKey() = default;

QComboBox* CBossKey::Box(int row) const { return row >= 0 && row < 6 ? m_boxes[row] : nullptr; }

void CBossKey::OnSelectionChanged(int row, int index) {
    const frame::HotKeySpec& spec = frame::HotKeys()[row];
    if (index == m_chosen[row]) return;
    // The row's previous key is released first: left registered it would go on firing.
    const auto previous = frame::BindingFor(spec, m_chosen[row]);
    if (previous && m_registrar.unregisterKey) m_registrar.unregisterKey(previous->identifier);
    if (const auto binding = frame::BindingFor(spec, index)) {
        if (m_registrar.unregisterKey) m_registrar.unregisterKey(binding->identifier);
        if (!m_registrar.registerKey || !m_registrar.registerKey(*binding)) {
            platform::AskUser(kBossKeyRefused, {}, platform::Buttons::Ok, platform::Icon::Information);
            // The stored key stays, and so does its registration.
            if (previous && m_registrar.registerKey) m_registrar.registerKey(*previous);
            m_boxes[row]->setCurrentIndex(m_chosen[row]);
            return;
        }
    }
    m_chosen[row] = index;
    SettingFile().WriteSettingInt("GHotKey", spec.settingKey, index);
}

void CBossKey::accept() {
    const SettingFile settings;
    const auto specs = frame::HotKeys();
    settings.WriteSettingInt("GHotKey", specs[0].settingKey, m_chosen[0]);
    settings.WriteSettingInt("GHotKey", specs[5].settingKey, m_chosen[5]);
    settings.WriteSettingInt("LHotKey", "ChessMove", m_nEnterChoice);
    QDialog::accept();
}
