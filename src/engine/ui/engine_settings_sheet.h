#pragma once
// The engine settings sheet ("引擎设置"): the settings pages in one tabbed dialog. OK applies the
// pages one by one and stops at the first refusal (a message box; the sheet stays open, and the
// pages applied before keep what they wrote); Cancel applies nothing. The sheet remembers its
// last page and its place in section "EngineSettingSheet".
#include <QDialog>

#include "engine/ui/opening_book_page.h"

class CSearchModePage;
class CChessRulePage;
class CEngineCustomPage;
class QTabWidget;

class CMyPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CMyPropertySheet(QWidget* parent = nullptr, BookPageServices bookServices = {});

    void accept() override;

    CSearchModePage& SearchModePage() { return *searchMode_; }
    COpeningBookPage& BookPage() { return *book_; }
    CEngineCustomPage& EnginePage() { return *engine_; }
    CChessRulePage& RulesPage() { return *rules_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool ApplySearchMode();
    void RestorePlacement();
    void SavePlacement() const;

    QTabWidget* tabs_;
    CSearchModePage* searchMode_;
    COpeningBookPage* book_;
    CEngineCustomPage* engine_;
    CChessRulePage* rules_;
    bool initDone_ = false;
};
