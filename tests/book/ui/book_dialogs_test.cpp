// The book chooser, the entry dialog and the insert dialog, offscreen: their lists of books,
// defaults, ranges and what they keep in "setting.ini".
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <fstream>
#include "base/setting_file.h"

#include "book/book_fixture.h"
#include "book/book_slots.h"
#include "book/ui/add_game_command.h"
#include "book/ui/edit_book_dialog.h"
#include "book/ui/insert_dialog.h"
#include "book/ui/vyn_sel_dialog.h"
#include "book_ui_fixture.h"
#include "common/child_widget.h"
#include "common/gbk_text.h"
#include "core/chess_types.h"
#include "core/notation.h"
#include "platform/qt/gbk_qstring.h"

namespace {

std::vector<std::string> Entries(QComboBox* combo) {
    std::vector<std::string> entries;
    for (int i = 0; i < combo->count(); ++i) entries.push_back(combo->itemText(i).toStdString());
    return entries;
}

class BookDialogs : public BookWindowTest {
protected:
    void SetUp() override {
        BookWindowTest::SetUp();
        OpenBook(0, "abc.vyn");
        OpenBook(1, "big.book.vyn");
        OpenBook(2, "third.vyn");
    }
    int Setting(const char* key, int fallback = -99) const {
        return SettingFile().ReadSettingInt("SetUIBook", key, fallback);
    }
};

TEST_F(BookDialogs, TheChooserOpensAtTheRememberedBookAndKeepsTheChoice) {
    SettingFile().WriteSettingInt("SetUIBook", "VynSel", 1);
    {
        CVynSelDlg chooser(*books);
        auto* combo = Child<QComboBox>(chooser, "bookCombo");
        EXPECT_EQ(Entries(combo), (std::vector<std::string>{"abc_01", "big.book_02", "third_03"}));
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_EQ(chooser.windowTitle().toStdString(), "选择开局库");
        SaveShot(chooser, "vyn_sel_dialog");
        chooser.accept();
        EXPECT_EQ(chooser.m_nSel, 1);
        EXPECT_EQ(Setting("VynSel"), 1);
    }
    {
        CVynSelDlg chooser(*books);
        emit Child<QComboBox>(chooser, "bookCombo")->activated(0);
        chooser.accept();
        EXPECT_EQ(chooser.m_nSel, 0);
        EXPECT_EQ(Setting("VynSel"), 0);
    }
    {
        CVynSelDlg chooser(*books);
        emit Child<QComboBox>(chooser, "bookCombo")->activated(2);
        chooser.reject();
        EXPECT_EQ(Setting("VynSel"), 0);
    }
    SettingFile().WriteSettingInt("SetUIBook", "VynSel", 9);
    CVynSelDlg beyond(*books);
    EXPECT_EQ(Child<QComboBox>(beyond, "bookCombo")->currentIndex(), -1);
    beyond.accept();
    EXPECT_EQ(beyond.m_nSel, 9);
}

TEST_F(BookDialogs, TheEntryDialogListsBooksByModeAndLetsOnlyAnInsertChooseAnother) {
    CEditBookDlg edit(*books);
    edit.m_strMove = Gbk("编辑着法： 炮二平五");
    g_nMainBookSlot = 2;
    edit.show();
    auto* combo = Child<QComboBox>(edit, "bookCombo");
    EXPECT_EQ(Entries(combo), (std::vector<std::string>{"abc_zk01", "big.book_fk01", "third_fk02"}));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(Child<QLabel>(edit, "moveLabel")->text().toStdString(), "编辑着法： 炮二平五");
    EXPECT_TRUE(Child<QCheckBox>(edit, "validBox")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(edit, "winEdit")->minimum(), 0);
    EXPECT_EQ(Child<QSpinBox>(edit, "winEdit")->maximum(), 2147483647);
    EXPECT_LT(Child<QSpinBox>(edit, "scoreEdit")->minimum(), -1000000);

    CEditBookDlg insert(*books);
    insert.m_bAuxBook = 1;
    insert.m_strMove = Gbk("插入着法： ");
    g_nAuxBookSlot = 2;
    insert.show();
    auto* auxCombo = Child<QComboBox>(insert, "bookCombo");
    EXPECT_EQ(Entries(auxCombo), (std::vector<std::string>{"big.book_fk01", "third_fk02"}));
    EXPECT_EQ(auxCombo->currentIndex(), 1);
    EXPECT_TRUE(auxCombo->isEnabled());
    Child<QSpinBox>(insert, "drawEdit")->setValue(4);
    Child<QLineEdit>(insert, "memoEdit")->setText(QString::fromUtf8("飞相"));
    Child<QCheckBox>(insert, "validBox")->setChecked(false);
    auxCombo->setCurrentIndex(0);
    insert.accept();
    EXPECT_EQ(insert.m_nDraw, 4);
    EXPECT_EQ(insert.m_strMemo, Gbk("飞相"));
    EXPECT_EQ(insert.m_bValid, 0);
    EXPECT_EQ(insert.m_nBook, 0);
}

// A book row holds 64 bytes of comment. The field takes no more, whole characters only, so that
// the row holds what the user sees: a longer comment was cut once the dialog closed, at times in
// the middle of a character.
TEST_F(BookDialogs, TheEntryDialogsCommentTakesNoMoreThanABookRowHolds) {
    CEditBookDlg edit(*books);
    edit.show();
    auto* memo = Child<QLineEdit>(edit, "memoEdit");
    // 34 characters, 68 bytes.
    const QString words = QString::fromUtf8("当头炮对屏风马是最常见的布局之一红方先手占优黑方需要谨慎应对中路攻势");
    memo->setText(words);
    EXPECT_EQ(memo->text(), words.left(32));
    memo->setText(QStringLiteral("a") + words);
    EXPECT_EQ(memo->text(), QStringLiteral("a") + words.left(31));
    edit.accept();
    EXPECT_EQ(edit.m_strMemo, platform::QStringToGbk(QStringLiteral("a") + words.left(31)));
}

TEST_F(BookDialogs, TheEntryDialogListsOnlyTheBooksBeforeAGap) {
    (*books)[1].Close();
    CEditBookDlg edit(*books);
    edit.show();
    EXPECT_EQ(Entries(Child<QComboBox>(edit, "bookCombo")), (std::vector<std::string>{"abc_zk01"}));
    CInsertDlg insert(*books, RESULT_NONE);
    EXPECT_EQ(Entries(Child<QComboBox>(insert, "bookCombo")), (std::vector<std::string>{"abc_01"}));
}

TEST_F(BookDialogs, TheInsertDialogShowsItsKeptOptionsAndWritesThemBackEvenWhenCancelled) {
    SettingFile().WriteSettingInt("SetUIBook", "RedIns", 1);
    SettingFile().WriteSettingString("SetUIBook", "MemoIns", Gbk("中炮"));
    {
        CInsertDlg dialog(*books, RESULT_BLACKWIN);
        dialog.m_values.endPly = 12;
        SaveShot(dialog, "insert_dialog");
        EXPECT_EQ(dialog.windowTitle().toStdString(), "棋谱插入开局库");
        EXPECT_EQ(Child<QSpinBox>(dialog, "startPlyEdit")->value(), 1);
        EXPECT_EQ(Child<QSpinBox>(dialog, "endPlyEdit")->value(), 12);
        EXPECT_EQ(Child<QSpinBox>(dialog, "endPlyEdit")->maximum(), 5000);
        EXPECT_TRUE(Child<QRadioButton>(dialog, "sideRadio1")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(dialog, "resultRadio2")->isChecked());
        EXPECT_EQ(Child<QSpinBox>(dialog, "scoreEdit")->value(), 100000);
        EXPECT_TRUE(Child<QCheckBox>(dialog, "cumulateBox")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(dialog, "maxScoreBox")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(dialog, "keepCountsBox")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "forceValidBox")->isChecked());
        EXPECT_EQ(Child<QLineEdit>(dialog, "memoEdit")->text().toStdString(), "中炮");

        Child<QSpinBox>(dialog, "startPlyEdit")->setValue(10);
        Child<QSpinBox>(dialog, "endPlyEdit")->setValue(9);
        Child<QCheckBox>(dialog, "forceValidBox")->setChecked(true);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(Asked(), (std::vector<std::string>{"开始棋步超出范围!"}));
        dialog.reject();
    }
    EXPECT_EQ(Setting("ForceValid"), 1);
    EXPECT_EQ(Setting("RedIns"), 1);
    EXPECT_EQ(SettingFile().ReadSettingString("SetUIBook", "MemoIns", ""), Gbk("中炮"));
    {
        CInsertDlg untouched(*books, RESULT_NONE);
        EXPECT_EQ(untouched.m_values.result, 3);
        untouched.reject();
    }
    EXPECT_EQ(Setting("ForceValid"), 1);
}

TEST_F(BookDialogs, AddingTheGameWritesItsMovesIntoTheChosenBookWithTheBuilderWeights) {
    std::ofstream(Path("setting.ini"), std::ios::binary) << "[EngingSet]\r\nnWinWeight=9\r\n";
    for (const char* move : {"e3e4", "h9g7"}) game->MakeMove(IccsToMove(move));
    game->m_nLastPly = game->m_nPly;
    AddGameServices services;
    std::vector<bool> busy;
    services.busy = [&](bool on) { busy.push_back(on); };
    services.runInsertDialog = [](CInsertDlg& dialog) {
        EXPECT_EQ(dialog.m_values.endPly, 2);
        dialog.m_values.book = 2;
        dialog.m_values.side = 0;
        dialog.m_values.result = 0;
        return true;
    };
    g_nMainBookSlot = 1;
    EXPECT_TRUE(AddGameToBookCommand(nullptr, *game, *books, RESULT_REDWIN, services));
    EXPECT_EQ(StoredRow("third.vyn", "e3e4"), "9|1|0|0|1\n");
    EXPECT_EQ(StoredRow("abc.vyn", "e3e4"), "");
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));

    auto fresh = std::make_unique<CChessGame>();
    EXPECT_FALSE(AddGameToBookCommand(nullptr, *fresh, *books, RESULT_NONE, services));
    EXPECT_EQ(Asked().back(), "还没走棋?");
}

}  // namespace
