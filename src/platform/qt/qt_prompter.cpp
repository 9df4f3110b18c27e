#include "platform/qt/qt_prompter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>

#include "platform/qt/gbk_qstring.h"

namespace platform {

namespace {

QMessageBox::StandardButtons ButtonsOf(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case Buttons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case Buttons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(Icon icon) {
    switch (icon) {
        case Icon::None:
            return QMessageBox::NoIcon;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Error:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

Answer AnswerOf(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Abort:
            return Answer::Abort;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Ignore:
            return Answer::Ignore;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::None;
    }
}

// Qt widens a box for its title by 50 pixels only: a short notice ("还没走棋?") came out so narrow
// that the window manager's icon and buttons left its title cut to "Q...". The room kept is that of
// an icon and three buttons on each side, since many window managers centre the title.
void KeepRoomForTheTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 2 * 4 * (metrics.height() + 4);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// The box's owner: the first of the active window's owners, the main window whose dialogs all
// the others are. A window that closes itself and is deleted (a league's result window, by its
// timer) deletes what it owns, and a box it owned would be freed under the wait for its answer.
QWidget* LastingOwner() {
    QWidget* owner = QApplication::activeWindow();
    while (owner != nullptr && owner->parentWidget() != nullptr) owner = owner->parentWidget();
    return owner;
}

}  // namespace

Answer QtPrompter::Show(const Question& question) {
    const QString caption =
        question.caption.empty() ? QApplication::applicationDisplayName() : GbkToQString(question.caption);
    // Held by a guard rather than on the stack: should even the main window go while the box is
    // up (the program ends), the box goes with it and is not freed a second time here.
    QPointer<QMessageBox> box(new QMessageBox(IconOf(question.icon), caption, GbkToQString(question.text),
                                              ButtonsOf(question.buttons), LastingOwner()));
    KeepRoomForTheTitle(*box);
    const int button = box->exec();
    if (box.isNull()) return Answer::None;
    delete box.data();
    return AnswerOf(button);
}

}  // namespace platform
