#pragma once
// The progress window shown after each league game: the league's picture beside the pairing,
// the verdict and the time estimate. It is modeless and closes itself after two seconds; nothing waits for it.
// It belongs to the main window, so a program closed within those two seconds takes it along.
#include <QDialog>
#include <memory>

#include "league/league_runner.h"

namespace Ui {
class ResultDialog;
}

class CResultDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShownMs = 2000;

    explicit CResultDlg(const league::ResultNotice& notice, QWidget* parent = nullptr);
    ~CResultDlg() override;

    // Shows a window over owner that deletes itself when it closes, or with owner.
    static CResultDlg* ShowFor(const league::ResultNotice& notice, QWidget* owner, int shownMs = kShownMs);

private:
    std::unique_ptr<Ui::ResultDialog> m_ui;
};
