#include "book/ui/insert_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "book/book_entry_names.h"
#include "book/ui/message_texts.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/ok_cancel_buttons.h"

namespace {

QSpinBox* BoundedNumberBox(QWidget* parent, const char* name, int minimum, int maximum) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    return box;
}

QButtonGroup* Radios(QWidget* parent, QBoxLayout* layout, std::initializer_list<const char*> texts, const char* name) {
    auto* group = new QButtonGroup(parent);
    int id = 0;
    for (const char* text : texts) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
        radio->setObjectName(QStringLiteral("%1%2").arg(name).arg(id));
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    return group;
}

constexpr const char* kCheckTexts[6] = {"添加棋步强制有效",
                                        "不修改已有棋步分数",
                                        "棋谱注释附加到已有注释之后",
                                        "按开局库制作中分值设置累积分数",
                                        "按开局库制作中最高分设置限制分数",
                                        "不修改已有棋步局数统计"};
constexpr const char* kCheckNames[6] = {"forceValidBox", "ignoreScoreBox", "appendMemoBox",
                                        "cumulateBox",   "maxScoreBox",    "keepCountsBox"};

}  // namespace

CInsertDlg::CInsertDlg(std::span<const CBookSlot> books, int gameResult, QWidget* parent)
    : QDialog(parent),
      m_values(ReadInsertChoices(gameResult)),
      m_start(BoundedNumberBox(this, "startPlyEdit", 1, 5000)),
      m_end(BoundedNumberBox(this, "endPlyEdit", 1, 5000)),
      m_score(BoundedNumberBox(this, "scoreEdit", INT_MIN, INT_MAX)),
      m_memo(new QLineEdit(this)),
      m_book(new QComboBox(this)) {
    setObjectName("InsertDlg");
    setWindowTitle(QString::fromUtf8("棋谱插入开局库"));
    m_memo->setObjectName("memoEdit");
    m_book->setObjectName("bookCombo");
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("开始步数："), m_start);
    form->addRow(QString::fromUtf8("结束步数："), m_end);
    auto* sides = new QHBoxLayout;
    m_side = Radios(this, sides, {"插入红方", "插入黑方", "插入红黑"}, "sideRadio");
    form->addRow(sides);
    form->addRow(QString::fromUtf8("棋步分数："), m_score);
    for (int i = 0; i < 6; ++i) {
        m_checks[i] = new QCheckBox(QString::fromUtf8(kCheckTexts[i]), this);
        m_checks[i]->setObjectName(kCheckNames[i]);
        form->addRow(m_checks[i]);
    }
    form->addRow(QString::fromUtf8("棋谱注释："), m_memo);
    auto* resultBox = new QGroupBox(QString::fromUtf8("对弈结果"), this);
    auto* results = new QHBoxLayout(resultBox);
    m_result = Radios(resultBox, results, {"红胜", "和", "黑胜", "不详"}, "resultRadio");
    form->addRow(resultBox);
    form->addRow(QString::fromUtf8("开局库："), m_book);
    auto* buttons = platform::OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    for (const std::string& entry : NumberedBookEntries(books)) m_book->addItem(platform::GbkToQString(entry));
    m_book->setCurrentIndex(m_book->count() > 0 ? 0 : -1);
    connect(m_book, &QComboBox::currentIndexChanged, this, [this] { ReadControls(); });
}

CInsertDlg::~CInsertDlg() { WriteInsertChoices(m_values); }

void CInsertDlg::showEvent(QShowEvent* event) {
    if (!m_filled) {
        m_filled = true;
        m_start->setValue(m_values.startPly);
        m_end->setValue(m_values.endPly);
        if (QAbstractButton* side = m_side->button(m_values.side)) side->setChecked(true);
        m_score->setValue(m_values.score);
        const int flags[6] = {m_values.forceValid, m_values.ignoreScore, m_values.appendMemo,
                              m_values.cumulate,   m_values.maxScore,    m_values.keepCounts};
        for (int i = 0; i < 6; ++i) m_checks[i]->setChecked(flags[i] != 0);
        m_memo->setText(platform::GbkToQString(m_values.memo));
        if (QAbstractButton* result = m_result->button(m_values.result)) result->setChecked(true);
        // A caller that names a book (the mini board) opens the dialog at it.
        if (m_values.book > 0 && m_values.book < m_book->count()) m_book->setCurrentIndex(m_values.book);
    }
    QDialog::showEvent(event);
}

void CInsertDlg::ReadControls() {
    if (!m_filled) return;
    m_values.startPly = m_start->value();
    m_values.endPly = m_end->value();
    m_values.side = m_side->checkedId() >= 0 ? m_side->checkedId() : m_values.side;
    m_values.score = m_score->value();
    int* flags[6] = {&m_values.forceValid, &m_values.ignoreScore, &m_values.appendMemo,
                     &m_values.cumulate,   &m_values.maxScore,    &m_values.keepCounts};
    for (int i = 0; i < 6; ++i) *flags[i] = m_checks[i]->isChecked() ? 1 : 0;
    m_values.memo = platform::QStringToGbk(m_memo->text());
    m_values.result = m_result->checkedId() >= 0 ? m_result->checkedId() : m_values.result;
    m_values.book = m_book->currentIndex();
}

void CInsertDlg::accept() {
    ReadControls();
    if (m_values.endPly < m_values.startPly) {
        platform::AskUser(kBookPliesOutOfRange, {}, platform::Buttons::Ok, platform::Icon::None);
        return;
    }
    QDialog::accept();
}
