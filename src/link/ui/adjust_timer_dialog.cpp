#include "link/ui/adjust_timer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/setting_file.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"

namespace {

// 图形连线实时调整
constexpr const char* kTitle = "\xCD\xBC\xD0\xCE\xC1\xAC\xCF\xDF\xCA\xB5\xCA\xB1\xB5\xF7\xD5\xFB";
constexpr const char* kTimeGroup = "\xCA\xB1\xBC\xE4\xB5\xF7\xD5\xFB";   // 时间调整
constexpr const char* kInputGroup = "\xD7\xDF\xD7\xD3\xC4\xA3\xCA\xBD";  // 走子模式
constexpr const char* kSeconds = "\xC3\xEB";                             // 秒
constexpr const char* kInputOn = "\xC6\xF4  \xD3\xC3";                   // 启  用
// 红方剩时, 黑方剩时, 防超时
constexpr const char* kTimeLabels[] = {"\xBA\xEC\xB7\xBD\xCA\xA3\xCA\xB1", "\xBA\xDA\xB7\xBD\xCA\xA3\xCA\xB1",
                                       "\xB7\xC0\xB3\xAC\xCA\xB1"};
// In style order.
constexpr const char* kInputStyles[] = {
    "Qorvel\xD7\xD4\xB6\xAF\xC5\xD0\xB6\xCF",  // Qorvel自动判断
    "\xCF\xFB\xCF\xA2\xC4\xA3\xCA\xBD"
    "SEND",  // 消息模式SEND
    "\xCF\xFB\xCF\xA2\xC4\xA3\xCA\xBD"
    "POST",                                                      // 消息模式POST
    "\xC4\xA3\xC4\xE2\xB5\xE3\xBB\xF7\xA3\xA8\xBF\xEC\xA3\xA9",  // 模拟点击（快）
    "\xC4\xA3\xC4\xE2\xB5\xE3\xBB\xF7\xA3\xA8\xC2\xFD\xA3\xA9",  // 模拟点击（慢）
    "\xC4\xA3\xC4\xE2\xCD\xCF\xD7\xA7\xA3\xA8\xBF\xEC\xA3\xA9",  // 模拟拖拽（快）
    "\xC4\xA3\xC4\xE2\xCD\xCF\xD7\xA7\xA3\xA8\xC2\xFD\xA3\xA9",  // 模拟拖拽（慢）
};
// 请输入一个介于0和100000之间的整数。
constexpr const char* kRangeMessage =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xD2\xBB\xB8\xF6\xBD\xE9\xD3\xDA"
    "0"
    "\xBA\xCD"
    "100000"
    "\xD6\xAE\xBC\xE4\xB5\xC4\xD5\xFB\xCA\xFD\xA1\xA3";

constexpr int LinkTimingValues::*kSecondMembers[] = {&LinkTimingValues::redSeconds, &LinkTimingValues::blackSeconds,
                                                     &LinkTimingValues::marginSeconds};
constexpr int LinkTimingValues::*kCheckMembers[] = {&LinkTimingValues::setRed, &LinkTimingValues::setBlack,
                                                    &LinkTimingValues::useMargin};

}  // namespace

CAdjustTimerDlg::CAdjustTimerDlg(const SettingFile& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_values(ReadLinkTiming(settings)) {
    setWindowTitle(platform::GbkToQString(kTitle));

    auto* times = new QGroupBox(platform::GbkToQString(kTimeGroup), this);
    auto* timeGrid = new QGridLayout(times);
    for (int row = 0; row < 3; ++row) {
        m_checks[row] = new QCheckBox(platform::GbkToQString(kTimeLabels[row]), times);
        m_checks[row]->setChecked(m_values.*kCheckMembers[row] != 0);
        m_edits[row] = new QLineEdit(QString::number(m_values.*kSecondMembers[row]), times);
        m_edits[row]->setAlignment(Qt::AlignRight);
        m_edits[row]->setMaximumWidth(90);
        timeGrid->addWidget(m_checks[row], row, 0);
        timeGrid->addWidget(m_edits[row], row, 1);
        timeGrid->addWidget(new QLabel(platform::GbkToQString(kSeconds), times), row, 2);
    }

    auto* input = new QGroupBox(platform::GbkToQString(kInputGroup), this);
    auto* inputRow = new QHBoxLayout(input);
    m_inputCheck = new QCheckBox(platform::GbkToQString(kInputOn), input);
    m_inputCheck->setChecked(m_values.customInput != 0);
    m_inputStyle = new QComboBox(input);
    for (const char* style : kInputStyles) m_inputStyle->addItem(platform::GbkToQString(style));
    m_inputStyle->setCurrentIndex(m_values.inputStyle);
    inputRow->addWidget(m_inputCheck);
    inputRow->addWidget(m_inputStyle, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(platform::GbkToQString("\xC8\xB7\xB6\xA8"), QDialogButtonBox::AcceptRole);  // 确定
    buttons->addButton(platform::GbkToQString("\xC8\xA1\xCF\xFB"), QDialogButtonBox::RejectRole);  // 取消
    connect(buttons, &QDialogButtonBox::accepted, this, &CAdjustTimerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(times);
    layout->addWidget(input);
    layout->addWidget(buttons);
}

bool CAdjustTimerDlg::TakeValues() {
    LinkTimingValues values = m_values;
    for (int row = 0; row < 3; ++row) {
        bool number = false;
        const int seconds = m_edits[row]->text().trimmed().toInt(&number);
        if (!number || seconds < 0 || seconds > LinkTimingValues::kMaxSeconds) {
            platform::AskUser(kRangeMessage, {}, platform::Buttons::Ok, platform::Icon::Warning);
            m_edits[row]->setFocus();
            m_edits[row]->selectAll();
            return false;
        }
        values.*kSecondMembers[row] = seconds;
        values.*kCheckMembers[row] = m_checks[row]->isChecked() ? 1 : 0;
    }
    values.customInput = m_inputCheck->isChecked() ? 1 : 0;
    values.inputStyle = m_inputStyle->currentIndex();
    m_values = values;
    return true;
}

void CAdjustTimerDlg::accept() {
    if (!TakeValues()) return;
    WriteLinkTiming(m_settings, m_values);
    QDialog::accept();
}

std::optional<LinkTimingValues> AdjustLinkTiming(const SettingFile& settings, QWidget* parent) {
    CAdjustTimerDlg dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Values();
}
