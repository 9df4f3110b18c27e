#include "app/ui/rich_edit_ext.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>

#include "platform/qt/gbk_qstring.h"

namespace {

// The notification does not run again while it is being handled (its handler may move the focus).
bool g_notifying = false;

}  // namespace

CRichEditCtrlExt::CRichEditCtrlExt(QWidget* parent) : QTextEdit(parent) {}

QMenu* CRichEditCtrlExt::BuildContextMenu() {
    auto* menu = new QMenu(this);
    const bool selected = textCursor().hasSelection();
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    struct Entry {
        int command;
        const char* text;
        bool enabled;
    };
    const Entry entries[] = {
        {kUndo, "撤销(&U)", document()->isUndoAvailable()},
        {kRedo, "重复(&R)", document()->isRedoAvailable()},
        {0, nullptr, false},
        {kCut, "剪切(&T)", selected},
        {kCopy, "复制(&C)", selected},
        {kPaste, "粘贴(&P)", clipboard && canInsertFromMimeData(clipboard)},
        {kDelete, "删除(&D)", selected},
        {0, nullptr, false},
        {kSelectAll, "全选(&A)", true},
        {0, nullptr, false},
        {kFont, "宋体(&F)...", true},
    };
    for (const Entry& entry : entries) {
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(platform::GbkToQString(entry.text));
        action->setData(entry.command);
        action->setEnabled(entry.enabled);
        connect(action, &QAction::triggered, this, [this, command = entry.command] { RunCommand(command); });
    }
    return menu;
}

void CRichEditCtrlExt::contextMenuEvent(QContextMenuEvent* event) {
    setFocus();
    QMenu* menu = BuildContextMenu();
    menu->exec(event->globalPos());
    menu->deleteLater();
}

void CRichEditCtrlExt::RunCommand(int command) {
    switch (command) {
        case kUndo:
            undo();
            break;
        case kRedo:
            redo();
            break;
        case kCut:
            cut();
            break;
        case kCopy:
            copy();
            break;
        case kPaste:
            paste();
            break;
        case kDelete:
            textCursor().removeSelectedText();
            break;
        case kSelectAll:
            selectAll();
            break;
        case kFont:
            ChooseFont();
            break;
        default:
            break;
    }
}

QFont CRichEditCtrlExt::FontForDialog() const {
    const QTextCharFormat format = textCursor().hasSelection() ? textCursor().charFormat() : currentCharFormat();
    QFont font = format.font();
    const double points = format.fontPointSize() > 0 ? format.fontPointSize() : font.pointSizeF();
    if (points > 0) font.setPixelSize(static_cast<int>(points * 20 / 15));  // twips / 15
    return font;
}

void CRichEditCtrlExt::ChooseFont() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FontForDialog(), this);
    if (!ok) return;
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
    QTextCharFormat format;
    format.setFont(chosen);
    cursor.mergeCharFormat(format);
}

void CRichEditCtrlExt::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    if (g_notifying || !m_notify) return;
    g_notifying = true;
    m_notify(property("controlId").toInt(), kKillFocusCode);
    g_notifying = false;
}
