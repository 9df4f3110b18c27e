#include "engine/ui/search_mode_page.h"

#include <QButtonGroup>
#include <QEvent>

#include "base/setting_file.h"
#include "ui_search_mode_page.h"

namespace {

// The radio button of a search mode: modes 0 to 2 share the first.
int RadioOfMode(int mode) { return mode > 2 ? mode - 2 : 0; }

}  // namespace

CSearchModePage::CSearchModePage(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::SearchModePage>()), m_radios(new QButtonGroup(this)) {
    m_ui->setupUi(this);
    // The radios sit in two group boxes, so one button group keeps them exclusive.
    m_radios->addButton(m_ui->depthTimeRadio, 0);
    m_radios->addButton(m_ui->mateRadio, 1);
    m_radios->addButton(m_ui->nodesRadio, 2);
    m_radios->addButton(m_ui->periodsRadio, 3);
    m_radios->addButton(m_ui->baseTimeRadio, 4);
    connect(m_radios, &QButtonGroup::idClicked, this, &CSearchModePage::OnRadio);
    connect(m_ui->depthCheck, &QCheckBox::clicked, this, &CSearchModePage::OnDepthCheck);
    connect(m_ui->timeCheck, &QCheckBox::clicked, this, &CSearchModePage::OnTimeCheck);
    for (QSpinBox* edit :
         {m_ui->depthSpin, m_ui->moveTimeSpin, m_ui->mateDepthSpin, m_ui->nodesSpin, m_ui->periodMoves1Spin,
          m_ui->periodMinutes1Spin, m_ui->periodMoves2Spin, m_ui->periodMinutes2Spin, m_ui->baseMinutesSpin,
          m_ui->stepSecondsSpin, m_ui->byoSecondsSpin, m_ui->incrementSecondsSpin})
        edit->installEventFilter(this);
    LoadSettings();
}

CSearchModePage::~CSearchModePage() = default;

void CSearchModePage::LoadSettings() {
    const SettingFile file;
    ShowSettings(ReadSearchModeSettings([&file](const char* section, const char* key, int fallback) {
        return file.ReadSettingInt(section, key, fallback);
    }));
}

void CSearchModePage::ShowSettings(const SearchModeSettings& s) {
    m_mode = s.searchMode;
    m_ui->depthCheck->setChecked(s.checkDepth != 0);
    m_ui->timeCheck->setChecked(s.checkTime != 0);
    m_ui->depthSpin->setValue(s.depth);
    m_ui->moveTimeSpin->setValue(s.moveTimeSeconds);
    m_ui->mateDepthSpin->setValue(s.mateDepth);
    m_ui->nodesSpin->setValue(s.nodes);
    m_ui->periodMoves1Spin->setValue(s.periodMoves1);
    m_ui->periodMinutes1Spin->setValue(s.periodMinutes1);
    m_ui->periodMoves2Spin->setValue(s.periodMoves2);
    m_ui->periodMinutes2Spin->setValue(s.periodMinutes2);
    m_ui->baseMinutesSpin->setValue(s.baseMinutes);
    m_ui->stepSecondsSpin->setValue(s.stepSeconds);
    m_ui->byoSecondsSpin->setValue(s.byoSeconds);
    m_ui->incrementSecondsSpin->setValue(s.incrementSeconds);
    m_ui->delaySpin->setValue(s.delayMs);
    m_ui->pauseSpin->setValue(s.pauseMs);
    m_ui->overSpin->setValue(s.overSeconds);
    m_ui->minTimeSpin->setValue(s.minTimeMs);
    m_ui->autoYTModeCheck->setChecked(s.autoYTMode != 0);
    m_ui->autoTimeCheck->setChecked(s.autoTime != 0);
    m_ui->autoTimeSpin->setValue(s.autoTimeSeconds);
    m_ui->preByoLimitCheck->setChecked(s.preByoLimit != 0);
    ShowMode();
}

SearchModeSettings CSearchModePage::Settings() const {
    SearchModeSettings s;
    s.searchMode = m_mode;
    s.radioIndex = RadioOfMode(m_mode);
    s.checkDepth = m_ui->depthCheck->isChecked();
    s.checkTime = m_ui->timeCheck->isChecked();
    s.depth = m_ui->depthSpin->value();
    s.moveTimeSeconds = m_ui->moveTimeSpin->value();
    s.mateDepth = m_ui->mateDepthSpin->value();
    s.nodes = m_ui->nodesSpin->value();
    s.periodMoves1 = m_ui->periodMoves1Spin->value();
    s.periodMinutes1 = m_ui->periodMinutes1Spin->value();
    s.periodMoves2 = m_ui->periodMoves2Spin->value();
    s.periodMinutes2 = m_ui->periodMinutes2Spin->value();
    s.baseMinutes = m_ui->baseMinutesSpin->value();
    s.stepSeconds = m_ui->stepSecondsSpin->value();
    s.byoSeconds = m_ui->byoSecondsSpin->value();
    s.incrementSeconds = m_ui->incrementSecondsSpin->value();
    s.delayMs = m_ui->delaySpin->value();
    s.pauseMs = m_ui->pauseSpin->value();
    s.overSeconds = m_ui->overSpin->value();
    s.minTimeMs = m_ui->minTimeSpin->value();
    s.autoYTMode = m_ui->autoYTModeCheck->isChecked();
    s.autoTime = m_ui->autoTimeCheck->isChecked();
    s.autoTimeSeconds = m_ui->autoTimeSpin->value();
    s.preByoLimit = m_ui->preByoLimitCheck->isChecked();
    return s;
}

bool CSearchModePage::SaveSettings() const {
    const SettingFile file;
    return WriteSearchModeSettings(Settings(), [&file](const char* section, const char* key, int value) {
        return file.WriteSettingInt(section, key, value);
    });
}

bool CSearchModePage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) OnEditFocus(static_cast<QSpinBox*>(watched));
    return QWidget::eventFilter(watched, event);
}

int CSearchModePage::ModeFromChecks() const {
    const bool depth = m_ui->depthCheck->isChecked();
    const bool time = m_ui->timeCheck->isChecked();
    return depth && time ? 2 : time ? 1 : 0;
}

// Turning off the only checked one of the two turns the other on, so the page never has neither.
void CSearchModePage::OnDepthCheck() {
    if (!m_ui->depthCheck->isChecked()) m_ui->timeCheck->setChecked(true);
    m_mode = ModeFromChecks();
    ShowMode();
}

void CSearchModePage::OnTimeCheck() {
    if (!m_ui->timeCheck->isChecked()) m_ui->depthCheck->setChecked(true);
    m_mode = ModeFromChecks();
    ShowMode();
}

void CSearchModePage::OnRadio(int radioIndex) {
    m_mode = radioIndex == 0 ? ModeFromChecks() : radioIndex + 2;
    ShowMode();
}

void CSearchModePage::OnEditFocus(QSpinBox* edit) {
    if (edit == m_ui->depthSpin) {
        if (m_mode == 0) return;
        if (!m_ui->timeCheck->isChecked()) m_ui->depthCheck->setChecked(true);
        m_mode = 0;
    } else if (edit == m_ui->moveTimeSpin) {
        if (m_mode == 1) return;
        if (!m_ui->depthCheck->isChecked()) m_ui->timeCheck->setChecked(true);
        m_mode = 1;
    } else if (edit == m_ui->mateDepthSpin) {
        m_mode = 3;
    } else if (edit == m_ui->nodesSpin) {
        m_mode = 4;
    } else if (edit == m_ui->baseMinutesSpin || edit == m_ui->stepSecondsSpin || edit == m_ui->byoSecondsSpin ||
               edit == m_ui->incrementSecondsSpin) {
        m_mode = 6;
    } else {
        m_mode = 5;
    }
    ShowMode();
}

void CSearchModePage::ShowMode() { m_radios->button(RadioOfMode(m_mode))->setChecked(true); }
