#pragma once
// A rich text box with its own context menu (undo, redo, cut, copy, paste, delete, select all
// and a font choice for the selection), which tells its owner when it loses the focus.
#include <QTextEdit>

#include <functional>

class QMenu;

class CRichEditCtrlExt : public QTextEdit {
public:
    // The menu's command ids.
    enum Command { kUndo = 101, kRedo, kCut, kCopy, kPaste, kDelete, kSelectAll, kFont };
    // The code of the focus-lost notification.
    static constexpr int kKillFocusCode = 512;

    explicit CRichEditCtrlExt(QWidget* parent = nullptr);

    // The owner's handler of the focus-lost notification (control id, code).
    void SetNotify(std::function<void(int id, int code)> notify) { m_notify = std::move(notify); }
    // The context menu as it opens now, its items enabled by what the box can do.
    QMenu* BuildContextMenu();
    void RunCommand(int command);
    // The font the font choice starts with: the selection's (or the box's) format, its height in
    // pixels being the format's height in twips / 15.
    QFont FontForDialog() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ChooseFont();

    std::function<void(int, int)> m_notify;
};
