#pragma once
// The link's timing adjustment dialog: the remaining times of red and black and the margin
// against losing on time, each switched by its check box, and the move-input style. OK writes the
// values to the settings file when the three times lie within their range.
#include <QDialog>

#include <optional>

#include "base/setting_file.h"
#include "link/link_timing.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CAdjustTimerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAdjustTimerDlg(const SettingFile& settings, QWidget* parent = nullptr);

    // The values as the widgets hold them (as loaded, until OK took them).
    const LinkTimingValues& Values() const { return m_values; }

    QLineEdit* TimeEdit(int row) const { return m_edits[row]; }  // 0 red, 1 black, 2 margin
    QCheckBox* TimeCheck(int row) const { return m_checks[row]; }
    QCheckBox* InputCheck() const { return m_inputCheck; }
    QComboBox* InputStyle() const { return m_inputStyle; }

    // OK: the widgets' values are taken; in range they are written and the dialog closes, else
    // the range message is shown and the dialog stays open.
    void accept() override;

private:
    // False (and the message shown, the edit focused) when an edit holds no number in range.
    bool TakeValues();

    SettingFile m_settings;
    LinkTimingValues m_values;
    QLineEdit* m_edits[3] = {};
    QCheckBox* m_checks[3] = {};
    QCheckBox* m_inputCheck = nullptr;
    QComboBox* m_inputStyle = nullptr;
};

// Runs the dialog modally; the confirmed values, or nothing when it was cancelled.
std::optional<LinkTimingValues> AdjustLinkTiming(const SettingFile& settings, QWidget* parent);
