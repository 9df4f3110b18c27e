#pragma once
// The board view's clipboard, paste, export and appearance commands on the GUI thread: texts and
// the board picture to the clipboard, positions and move lists from it into the main game (or the
// edit board), the BMP picture and the animated GIF record, and the view's display options.
#include <functional>
#include <optional>
#include <string>

#include "app/ui/main_frame.h"

class CChessDoc;
class CChessView;
class QWidget;

class ViewClipboardCommands {
public:
    // The file a save dialog chose (GBK), none when cancelled.
    struct SaveRequest {
        const char* defaultName;
        const char* filter;  // GBK, as "name (*.ext)"
        const char* extension;
    };
    using ChooseSavePath = std::function<std::optional<std::string>(const SaveRequest&)>;

    // chooseSavePath: the save dialog; a file dialog on parent when none is given.
    ViewClipboardCommands(CChessDoc& doc, CChessView& view, QWidget& parent, ChooseSavePath chooseSavePath = {});

    // Puts another save dialog in place of the file dialog.
    void SetChooseSavePath(ChooseSavePath chooseSavePath) { m_chooseSavePath = std::move(chooseSavePath); }
    // A command of these; false for others and while the command is not enabled.
    bool OnCommand(unsigned id);
    std::optional<CMainFrame::CommandLook> LookOf(unsigned id) const;

private:
    bool Editing() const;
    void CopyText(const std::string& gbk) const;
    void CopyFen() const;
    void CopyMoves() const;
    void CopyDhtmlXQ() const;
    void PastePosition();
    void PasteMoves();
    void StartNewGame();
    void ShowNewPosition();
    void SaveBoardPicture();
    void CopyBoardPicture();
    void SaveAnimatedRecord();

    CChessDoc& m_doc;
    CChessView& m_view;
    QWidget& m_parent;
    ChooseSavePath m_chooseSavePath;
};
