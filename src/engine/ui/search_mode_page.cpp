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
    : QWidget(parent), ui_(std::make_unique<Ui::SearchModePage>()), radios_(new QButtonGroup(this)) {
    ui_->setupUi(this);
    // The radios sit in two group boxes, so one button group keeps them exclusive.
    radios_->addButton(ui_->depthTimeRadio, 0);
    radios_->addButton(ui_->mateRadio, 1);
    radios_->addButton(ui_->nodesRadio, 2);
    radios_->addButton(ui_->periodsRadio, 3);
    radios_->addButton(ui_->baseTimeRadio, 4);
    connect(radios_, &QButtonGroup::idClicked, this, &CSearchModePage::OnRadio);
    connect(ui_->depthCheck, &QCheckBox::clicked, this, &CSearchModePage::OnDepthCheck);
    connect(ui_->timeCheck, &QCheckBox::clicked, this, &CSearchModePage::OnTimeCheck);
    for (QSpinBox* edit : {ui_->depthSpin, ui_->moveTimeSpin, ui_->mateDepthSpin, ui_->nodesSpin, ui_->periodMoves1Spin,
                           ui_->periodMinutes1Spin, ui_->periodMoves2Spin, ui_->periodMinutes2Spin,
                           ui_->baseMinutesSpin, ui_->stepSecondsSpin, ui_->byoSecondsSpin, ui_->incrementSecondsSpin})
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
    mode_ = s.searchMode;
    ui_->depthCheck->setChecked(s.checkDepth != 0);
    ui_->timeCheck->setChecked(s.checkTime != 0);
    ui_->depthSpin->setValue(s.depth);
    ui_->moveTimeSpin->setValue(s.moveTimeSeconds);
    ui_->mateDepthSpin->setValue(s.mateDepth);
    ui_->nodesSpin->setValue(s.nodes);
    ui_->periodMoves1Spin->setValue(s.periodMoves1);
    ui_->periodMinutes1Spin->setValue(s.periodMinutes1);
    ui_->periodMoves2Spin->setValue(s.periodMoves2);
    ui_->periodMinutes2Spin->setValue(s.periodMinutes2);
    ui_->baseMinutesSpin->setValue(s.baseMinutes);
    ui_->stepSecondsSpin->setValue(s.stepSeconds);
    ui_->byoSecondsSpin->setValue(s.byoSeconds);
    ui_->incrementSecondsSpin->setValue(s.incrementSeconds);
    ui_->delaySpin->setValue(s.delayMs);
    ui_->pauseSpin->setValue(s.pauseMs);
    ui_->overSpin->setValue(s.overSeconds);
    ui_->minTimeSpin->setValue(s.minTimeMs);
    ui_->autoYTModeCheck->setChecked(s.autoYTMode != 0);
    ui_->autoTimeCheck->setChecked(s.autoTime != 0);
    ui_->autoTimeSpin->setValue(s.autoTimeSeconds);
    ui_->preByoLimitCheck->setChecked(s.preByoLimit != 0);
    ShowMode();
}

SearchModeSettings CSearchModePage::Settings() const {
    SearchModeSettings s;
    s.searchMode = mode_;
    s.radioIndex = RadioOfMode(mode_);
    s.checkDepth = ui_->depthCheck->isChecked();
    s.checkTime = ui_->timeCheck->isChecked();
    s.depth = ui_->depthSpin->value();
    s.moveTimeSeconds = ui_->moveTimeSpin->value();
    s.mateDepth = ui_->mateDepthSpin->value();
    s.nodes = ui_->nodesSpin->value();
    s.periodMoves1 = ui_->periodMoves1Spin->value();
    s.periodMinutes1 = ui_->periodMinutes1Spin->value();
    s.periodMoves2 = ui_->periodMoves2Spin->value();
    s.periodMinutes2 = ui_->periodMinutes2Spin->value();
    s.baseMinutes = ui_->baseMinutesSpin->value();
    s.stepSeconds = ui_->stepSecondsSpin->value();
    s.byoSeconds = ui_->byoSecondsSpin->value();
    s.incrementSeconds = ui_->incrementSecondsSpin->value();
    s.delayMs = ui_->delaySpin->value();
    s.pauseMs = ui_->pauseSpin->value();
    s.overSeconds = ui_->overSpin->value();
    s.minTimeMs = ui_->minTimeSpin->value();
    s.autoYTMode = ui_->autoYTModeCheck->isChecked();
    s.autoTime = ui_->autoTimeCheck->isChecked();
    s.autoTimeSeconds = ui_->autoTimeSpin->value();
    s.preByoLimit = ui_->preByoLimitCheck->isChecked();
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
    const bool depth = ui_->depthCheck->isChecked();
    const bool time = ui_->timeCheck->isChecked();
    return depth && time ? 2 : time ? 1 : 0;
}

// Turning off the only checked one of the two turns the other on, so the page never has neither.
void CSearchModePage::OnDepthCheck() {
    if (!ui_->depthCheck->isChecked()) ui_->timeCheck->setChecked(true);
    mode_ = ModeFromChecks();
    ShowMode();
}

void CSearchModePage::OnTimeCheck() {
    if (!ui_->timeCheck->isChecked()) ui_->depthCheck->setChecked(true);
    mode_ = ModeFromChecks();
    ShowMode();
}

void CSearchModePage::OnRadio(int radioIndex) {
    mode_ = radioIndex == 0 ? ModeFromChecks() : radioIndex + 2;
    ShowMode();
}

void CSearchModePage::OnEditFocus(QSpinBox* edit) {
    if (edit == ui_->depthSpin) {
        if (mode_ == 0) return;
        if (!ui_->timeCheck->isChecked()) ui_->depthCheck->setChecked(true);
        mode_ = 0;
    } else if (edit == ui_->moveTimeSpin) {
        if (mode_ == 1) return;
        if (!ui_->depthCheck->isChecked()) ui_->timeCheck->setChecked(true);
        mode_ = 1;
    } else if (edit == ui_->mateDepthSpin) {
        mode_ = 3;
    } else if (edit == ui_->nodesSpin) {
        mode_ = 4;
    } else if (edit == ui_->baseMinutesSpin || edit == ui_->stepSecondsSpin || edit == ui_->byoSecondsSpin ||
               edit == ui_->incrementSecondsSpin) {
        mode_ = 6;
    } else {
        mode_ = 5;
    }
    ShowMode();
}

void CSearchModePage::ShowMode() { radios_->button(RadioOfMode(mode_))->setChecked(true); }
