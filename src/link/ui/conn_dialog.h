#pragma once
// The link settings dialog ("图形连线设置"): the link schemes and the link's options, a trial
// connection, the preview of the board read, the window finder's icon, and the buttons that end
// it with a start. The caller runs it modally and reads Members() after OK.
#include <QDialog>
#include <QImage>

#include <array>
#include <memory>

#include "link/conn_dialog_commands.h"
#include "link/link_finder_host.h"

class QComboBox;
class QLabel;
class QPushButton;
namespace Ui {
class CmyConnDlg;
}

class CmyConnDlg : public QDialog, public LinkFinderDialog {
    Q_OBJECT
public:
    // `finder` may be null. The preview's pictures come from the folder MiniBoard under Piece of
    // the program folder (ending in "/") when its board is there, else from our own set in res/.
    CmyConnDlg(ConnDlgCommands::Parts parts, LinkFinderHost* finder, const std::string& programFolder,
               QWidget* parent = nullptr);
    ~CmyConnDlg() override;

    // ---- LinkFinderDialog ----
    ConnDlgMembers& Members() override { return m_members; }
    platform::WindowHandle DialogWindow() override;
    void SetCaption(const std::string& text) override;
    void InvalidatePreview() override;
    void MembersToControls() override;
    void PostTargetFound() override;

    // The controls into the members (before every command and when the dialog ends with OK).
    void ControlsToMembers();
    const ConnDlgCommands& Commands() const { return m_commands; }

    // The control of a resource id (1317 name, 1319 scheme list, 1209 "红方走棋", ...).
    QWidget* Control(int id) const;
    QLabel* FinderIcon() const;
    // The preview's piece size and pitch, from the marker picture.
    QSize PieceSize() const { return m_pieceSize; }

    // The commands, as the buttons run them.
    void OnOK();
    void OnAddScheme();
    void OnDeleteScheme();
    void OnConnectTest();
    void OnSaveSettings();
    void OnStartRedToMove();
    void OnStartBlackToMove();
    void OnStartWatchRed();
    void OnStartWatchBlack();
    void OnDisableTop();
    void OnSelchangeScheme(int index);
    // "识别调试": with the user's yes, the next left click anywhere sets up an emulator's board.
    void OnRecognizeDebug();
    bool WaitingForDeepClick() const { return m_waitingForDeepClick; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadPictures(const std::string& programFolder);
    void CloseIfDone(bool closes);
    void TakeMouse();
    void GiveMouseBack();

    std::unique_ptr<Ui::CmyConnDlg> m_ui;
    ConnDlgMembers m_members;
    ConnDlgCommands m_commands;
    LinkFinderHost* m_finder;
    // The mini board, then bk br bc bh be bg bp rk rr rc rh re rg rp and the marker mm.
    std::array<QImage, 16> m_images;
    QSize m_pieceSize{18, 18};
    QSize m_pitch{24, 24};
    bool m_waitingForDeepClick = false;
};
