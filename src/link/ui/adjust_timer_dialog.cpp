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

constexpr const char* kTitle = "图形连线实时调整";
constexpr const char* kTimeGroup = "时间调整";
constexpr const char* kInputGroup = "走子模式";
constexpr const char* kSeconds = "秒";
constexpr const char* kInputOn = "启  用";
constexpr const char* kTimeLabels[] = {"红方剩时", "黑方剩时", "防超时"};
// In style order.
constexpr const char* kInputStyles[] = {
    "Qorvel自动判断", "消息模式SEND",   "消息模式POST",   "模拟点击（快）",
    "模拟点击（慢）", "模拟拖拽（快）", "模拟拖拽（慢）",
};
constexpr const char* kRangeMessage = "请输入一个介于0和100000之间的整数。";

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
    buttons->addButton(platform::GbkToQString("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(platform::GbkToQString("取消"), QDialogButtonBox::RejectRole);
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
