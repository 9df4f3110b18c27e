#pragma once
// The start of a link: an engine and a scheme must be there, the other program's window is
// searched, its board read and made the main game, the engine given the side shown at the bottom
// of the other board (or only set to analyse), and the poll's timer started. It runs on the
// interface's thread while the control thread waits for it, and with the poll's timer stopped.
#include <string>
#include <vector>

#include "link/link_host.h"
#include "link/link_options.h"
#include "link/recognition_context.h"
#include "platform/prompter.h"
#include "platform/window_system.h"

// Which start, and what it was asked for.
struct LinkStartRequest {
    bool observe = false;  // the engine only analyses; no move is ever entered
    int sideToMove = 1;    // 1 red, 0 black
    // The red and black starts (commands and hot keys): they keep relaying when the options say
    // so, stop the search limit's timer and are not refused during an online game.
    bool sideCommand = false;
    // Through the link settings dialog: the options are the dialog's, the engine never takes an
    // open king at once, and a watch with red to move gives the move to the side at the bottom.
    bool generic = false;
};

// The universal start's request from the link-side combo's text (GBK): the first of "轮到红走",
// "轮到黑走", "观战(红走)", "观战(黑走)" it contains decides; any other text links as red to move.
LinkStartRequest LinkRequestOfComboText(const std::string& text);

// What a link start does to the program around it.
class LinkStartHost : public LinkHost {
public:
    virtual bool EngineLoaded() = 0;
    virtual void Tell(const std::string& text, platform::Icon icon) = 0;
    // The user's pick among the candidate windows; 0 when the choice was cancelled.
    virtual platform::WindowHandle ChooseTarget(const std::vector<platform::WindowHandle>& candidates) = 0;
    // The clocks stop as for a new game, charging neither side.
    virtual void StopClocks() = 0;
    virtual void StopSearchTimer() = 0;
    virtual void StopLinkTimer() = 0;
    virtual void StartLinkTimer(int intervalMs) = 0;
    // The options copied at every start that belong to the play side (KeepAutoSend).
    virtual void ApplyOptions(const LinkStartOptions& options) = 0;
    // A new game set up from the position (FEN), shown by the view, turned when black is at the
    // bottom, and the clock of the side to move started.
    virtual void SetUpGame(const std::string& fen, bool blackAtBottom) = 0;
    virtual void BeginThinking(int mode) = 0;
    // The engine plays side (16 or 32), pondering.
    virtual void EnginePlays(int side) = 0;
};

enum class LinkStartResult {
    Refused,    // a link runs, no engine, no scheme, an online game: nothing changed
    NoTarget,   // no window found or none chosen
    Misread,    // the board read shows no king in its lower palace
    KingTaken,  // the engine's first move takes the king, handed to the controller
    Started,
};

class LinkStarter {
public:
    LinkStarter(platform::WindowSystem& windows, const RecognitionData& data, LinkStartHost& host, int ownProcessId,
                platform::WindowHandle mainFrame)
        : m_windows(windows), m_data(data), m_host(host), m_ownProcessId(ownProcessId), m_mainFrame(mainFrame) {}

    LinkStartResult Start(const LinkStartRequest& request, const LinkStartOptions& options);

private:
    bool Refused(const LinkStartRequest& request);
    void CopyOptions(const LinkStartOptions& options);
    bool FindTarget(bool frontmost);
    // The other board into the expected board, its bottom side into the link side.
    void ReadOtherBoard();
    void SetUpMainGame(const LinkStartRequest& request);
    bool KingCaptureHandedOver();
    void Synchronise();

    platform::WindowSystem& m_windows;
    const RecognitionData& m_data;
    LinkStartHost& m_host;
    int m_ownProcessId;
    platform::WindowHandle m_mainFrame;
};

// The start position after one red move when a board read with black to move shows exactly that:
// the move, else 0.
int FirstRedMoveShown(const LinkBoard& board);

// Whether a king of either colour stands in the board's lower palace.
bool LowerPalaceHoldsKing(const LinkBoard& board);
