#pragma once
// The insert dialog: the options with which the current game goes into a book. Its kept options
// are read when it is made and written back when it goes, whatever the outcome.
#include <QDialog>

#include <span>

#include "book/insert_choices.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class CInsertDlg : public QDialog {
public:
    // gameResult: the game's RESULT_ code, which presets the result choice.
    CInsertDlg(std::span<const CBookSlot> books, int gameResult, QWidget* parent = nullptr);
    ~CInsertDlg() override;

    // Read from the settings, set by the caller (the plies), read back from the controls.
    InsertGameChoices m_values;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadControls();

    QSpinBox* m_start;
    QSpinBox* m_end;
    QButtonGroup* m_side;
    QSpinBox* m_score;
    QCheckBox* m_checks[6];
    QLineEdit* m_memo;
    QButtonGroup* m_result;
    QComboBox* m_book;
    bool m_filled = false;
};
