#pragma once
// The builder dialog: every parameter of a run that makes an opening book or the game database
// from a folder of game records, kept in section "EngingSet". Start runs the builder on a worker;
// its log and progress show here while the dialog stays responsive; every way of closing the
// dialog stops the run and waits for it.
#include <QDialog>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "book/book_builder.h"
#include "book/book_slot.h"
#include "book/builder_dialog_values.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Another holder of the files a run replaces (the game-database pane), told on the run's thread
// before a run takes the file and after it is done with it.
struct BuilderFileHolder {
    std::function<void(const std::string& gbkPath)> release;
    std::function<void(const std::string& gbkPath)> reopen;
};

class CMakeBookDlg : public QDialog {
public:
    // books: the document's book books, released while a run replaces a file they hold open.
    CMakeBookDlg(std::span<CBookSlot> books, std::time_t now = std::time(nullptr), QWidget* parent = nullptr,
                 BuilderFileHolder otherHolder = {});
    ~CMakeBookDlg() override;  // writes the settings back

    void OnStart();
    void OnSaveSettings();
    void OnExit();
    void accept() override { OnExit(); }
    void reject() override { OnExit(); }

    bool Running() const;
    // The last run's result (1 when a book run reached its end).
    int LastResult() const { return m_lastResult; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Events;
    void BuildForm();
    void ShowValues();
    // Reads the controls into the values; false (after the range message) at the first bad field.
    bool ReadControls();
    void OnType(int type);
    void AppendLogText(const QString& log);

    std::span<CBookSlot> m_books;
    BuilderDialogValues m_values;
    std::unique_ptr<Events> m_events;
    std::unique_ptr<CBookBuilder> m_builder;
    std::thread m_worker;
    std::atomic<bool> m_workerBusy{false};  // from before the worker starts until it ends
    int m_lastResult = 0;

    QLineEdit* m_folder;
    QLineEdit* m_output;
    QLineEdit* m_filter;
    QLineEdit* m_pickUpPly;
    QLineEdit* m_leastMoves;
    QLineEdit* m_winRatio;
    QLineEdit* m_winWeight;
    QLineEdit* m_drawWeight;
    QLineEdit* m_lostWeight;
    QLineEdit* m_maxScore;
    QCheckBox* m_combine;
    QCheckBox* m_large;
    QCheckBox* m_unknownAsDraw;
    QCheckBox* m_capScore;
    QCheckBox* m_fixScore;
    QCheckBox* m_upload;
    QCheckBox* m_subDirs;
    QCheckBox* m_keepBan;
    QButtonGroup* m_type;
    QProgressBar* m_progress;
    QPlainTextEdit* m_log;
    QPushButton* m_start;
};
