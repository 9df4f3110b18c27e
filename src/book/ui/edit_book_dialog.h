#pragma once
// The entry dialog: shows or collects the values of one book row and the book it belongs to,
// for inserting, editing and deleting one move from the book panes. It writes nothing itself.
#include <QDialog>

#include <span>
#include <string>

#include "book/book_slot.h"
#include "book/ui/message_texts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class CEditBookDlg : public QDialog {
public:
    CEditBookDlg(std::span<const CBookSlot> books, QWidget* parent = nullptr);

    // Set by the caller before the dialog shows; read back after OK. Texts are GBK.
    std::string m_strMove = kBookMoveWord;
    int m_nWin = 0;
    int m_nDraw = 0;
    int m_nLost = 0;
    int m_nScore = 0;
    std::string m_strMemo;
    int m_bValid = 1;
    int m_nBook = -1;  // the chosen entry of the book list
    int m_bAuxBook = 0;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillBooks();
    void KeepMemoWithinRow(const QString& text);

    std::span<const CBookSlot> m_books;
    QLabel* m_move;
    QSpinBox* m_win;
    QSpinBox* m_draw;
    QSpinBox* m_lost;
    QSpinBox* m_score;
    QLineEdit* m_memo;
    QCheckBox* m_valid;
    QComboBox* m_book;
    bool m_filled = false;
};
