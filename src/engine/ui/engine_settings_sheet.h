#pragma once
// The engine settings sheet ("引擎设置"): the settings pages in one tabbed dialog. OK checks the
// pages, then each page writes its section; a refusal is a message box and the sheet stays
// open; Cancel writes nothing.
#include <QDialog>

class CSearchModePage;
class CChessRulePage;
class QTabWidget;

class CMyPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CMyPropertySheet(QWidget* parent = nullptr);

    void accept() override;

    CSearchModePage& SearchModePage() { return *searchMode_; }
    CChessRulePage& RulesPage() { return *rules_; }

private:
    QTabWidget* tabs_;
    CSearchModePage* searchMode_;
    CChessRulePage* rules_;
};
