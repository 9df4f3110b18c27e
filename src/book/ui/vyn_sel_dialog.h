#pragma once
// The book chooser: asks for one of the open books when a command must act on a single book and
// none is chosen otherwise; remembers the last choice ("SetUIBook" "VynSel").
#include <QDialog>

#include <span>

#include "book/book_slot.h"

class QComboBox;

class CVynSelDlg : public QDialog {
public:
    CVynSelDlg(std::span<const CBookSlot> books, QWidget* parent = nullptr);

    // The chosen entry, a slot index; the remembered one until the user picks another.
    int m_nSel = 0;

    void accept() override;

private:
    QComboBox* m_combo;
};
