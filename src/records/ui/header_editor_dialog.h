#pragma once
// The game-header editor ("编辑棋谱信息"): the eight header texts and the result of the loaded
// game. The caller fills it from the document's header and result word, runs it, and after OK
// takes the fields back (then saves the record, see records/header_edit.h).
#include <QButtonGroup>
#include <QDialog>
#include <memory>

#include "records/header_edit.h"

namespace Ui {
class HeaderEditorDialog;
}

class ChessFileInfo : public QDialog {
    Q_OBJECT
public:
    explicit ChessFileInfo(QWidget* parent = nullptr);
    ~ChessFileInfo() override;

    void SetFields(const records::HeaderFields& fields);
    records::HeaderFields Fields() const;

private:
    std::unique_ptr<Ui::HeaderEditorDialog> m_ui;
    // The ids are the result codes: 0 未知, 1 红胜, 2 和棋, 3 黑胜.
    QButtonGroup m_results;
};
