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

    CSearchModePage& SearchModePage() { return *m_searchMode; }
    COpeningBookPage& BookPage() { return *m_book; }
    CChessRulePage& RulesPage() { return *m_rules; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool ApplySearchMode();
    void RestorePlacement();
    void SavePlacement() const;

    QTabWidget* m_tabs;
    CSearchModePage* m_searchMode;
    COpeningBookPage* m_book;
    CEngineCustomPage* m_engine;
    CChessRulePage* m_rules;
    bool m_initDone = false;
};
