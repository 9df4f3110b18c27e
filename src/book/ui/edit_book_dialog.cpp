#include "book/ui/edit_book_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>
#include <mutex>

#include "book/book_entry_names.h"
#include "book/book_slots.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/ok_cancel_buttons.h"

namespace {

QSpinBox* ButtonlessNumberBox(QWidget* parent, const char* name, int minimum) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, INT_MAX);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

}  // namespace

CEditBookDlg::CEditBookDlg(std::span<const CBookSlot> books, QWidget* parent)
    : QDialog(parent),
      m_books(books),
      m_move(new QLabel(this)),
      m_win(ButtonlessNumberBox(this, "winEdit", 0)),
      m_draw(ButtonlessNumberBox(this, "drawEdit", 0)),
      m_lost(ButtonlessNumberBox(this, "lostEdit", 0)),
      m_score(ButtonlessNumberBox(this, "scoreEdit", INT_MIN)),
      m_memo(new QLineEdit(this)),
      m_valid(new QCheckBox(QString::fromUtf8("允许"), this)),
      m_book(new QComboBox(this)) {
    setObjectName("EditBookDlg");
    setWindowTitle(QString::fromUtf8("开局库编辑工具"));
    m_move->setObjectName("moveLabel");
    m_memo->setObjectName("memoEdit");
    m_valid->setObjectName("validBox");
    m_book->setObjectName("bookCombo");
    m_book->setMinimumWidth(160);
    auto* form = new QFormLayout;
    form->addRow(m_move);
    form->addRow(QString::fromUtf8("胜局数(&W)："), m_win);
    form->addRow(QString::fromUtf8("和局数(&D)："), m_draw);
    form->addRow(QString::fromUtf8("负局数(&L)："), m_lost);
    form->addRow(QString::fromUtf8("分    数(&S)："), m_score);
    form->addRow(QString::fromUtf8("注    释(&C)："), m_memo);
    form->addRow(QString(), m_valid);
    form->addRow(QString::fromUtf8("开局库："), m_book);
    connect(m_memo, &QLineEdit::textChanged, this, &CEditBookDlg::KeepMemoWithinRow);
    auto* buttons = platform::OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CEditBookDlg::showEvent(QShowEvent* event) {
    if (!m_filled) {
        m_filled = true;
        m_move->setText(platform::GbkToQString(m_strMove));
        m_win->setValue(m_nWin);
        m_draw->setValue(m_nDraw);
        m_lost->setValue(m_nLost);
        m_score->setValue(m_nScore);
        m_memo->setText(platform::GbkToQString(m_strMemo));
        m_valid->setChecked(m_bValid != 0);
        FillBooks();
    }
    QDialog::showEvent(event);
}

// A book row holds 64 bytes of comment: what does not fit was cut off without a word once the
// dialog closed, in the middle of a character at times. The field takes no more than fits.
void CEditBookDlg::KeepMemoWithinRow(const QString& text) {
    constexpr std::size_t kFits = kMemoBytes;
    if (platform::QStringToGbk(text).size() <= kFits) return;
    QString kept;
    for (const QChar* c = text.constBegin(); c != text.constEnd();) {
        const int length = c->isHighSurrogate() && c + 1 != text.constEnd() ? 2 : 1;
        const QString next = kept + QString(c, length);
        if (platform::QStringToGbk(next).size() > kFits) break;
        kept = next;
        c += length;
    }
    m_memo->setText(kept);
}

void CEditBookDlg::FillBooks() {
    m_book->clear();
    for (const std::string& entry : EntryDialogBooks(m_books, m_bAuxBook != 0))
        m_book->addItem(platform::GbkToQString(entry));
    m_book->setCurrentIndex(m_book->count() > 0 ? 0 : -1);
    int preselected = 0;
    {
        std::lock_guard lock(g_csBookMoves);
        if (m_bAuxBook)
            preselected = g_nAuxBookSlot != 0 ? g_nAuxBookSlot : g_nAuxBookSlotUsed;
        else
            preselected = g_nMainBookSel != 0 ? g_nMainBookSel : g_nMainBookSlot;
    }
    if (preselected > 0 && preselected - 1 < m_book->count()) m_book->setCurrentIndex(preselected - 1);
    // Only an insert may go to another book; an edit or a delete acts on the row's own book.
    m_book->setEnabled(m_strMove.find(kBookInsertWord) != std::string::npos);
}

void CEditBookDlg::accept() {
    m_nWin = m_win->value();
    m_nDraw = m_draw->value();
    m_nLost = m_lost->value();
    m_nScore = m_score->value();
    m_strMemo = platform::QStringToGbk(m_memo->text());
    m_bValid = m_valid->isChecked() ? 1 : 0;
    m_nBook = m_book->currentIndex();
    QDialog::accept();
}
