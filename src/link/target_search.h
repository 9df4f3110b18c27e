#pragma once
// The search for the other program's window at a link start: a pass over the top-level windows
// collects the candidates the identification rules accept, the target is chosen among them, and
// a pass over the target's descendants finds the child window that shows the board.
#include <functional>
#include <optional>
#include <vector>

#include "link/conn_scheme.h"
#include "link/platform_identification.h"
#include "platform/window_system.h"

struct LinkCandidate {
    platform::WindowHandle window = 0;
    LinkCodes codes;  // of the rule that accepted it; 0 / 0 for an unidentified window
};

// Front first, at most LinkCandidates::kLimit of them.
std::vector<LinkCandidate> FindCandidateWindows(platform::WindowSystem& windows, const ConnScheme& scheme,
                                                int ownProcessId, platform::WindowHandle mainFrame);

struct BoardChild {
    platform::WindowHandle window = 0;  // 0: the target itself shows the board
    LinkCodes codes;
};

// The last descendant of `target` (in enumeration order: each window before its children, front
// first) that a board-child rule takes or clears; nothing when none does.
std::optional<BoardChild> FindBoardChild(platform::WindowSystem& windows, platform::WindowHandle target,
                                         const ConnScheme& scheme, int ownProcessId);

struct LinkTargetChoice {
    std::vector<LinkCandidate> candidates;
    platform::WindowHandle target = 0;
    platform::WindowHandle board = 0;
    LinkCodes codes;
};

// Lets the user pick one of the candidates; 0 when the choice was cancelled.
using CandidateChooser = std::function<platform::WindowHandle(const std::vector<platform::WindowHandle>&)>;

// The whole search of a link start. With `frontmost` the first candidate is taken, and the second
// one when the first has no board child; else `choose` is asked, and asked again when the window
// chosen has no board child and there is another to choose. Nothing when there is no candidate
// (and then no one is asked) or the choice was cancelled.
std::optional<LinkTargetChoice> SearchLinkTarget(platform::WindowSystem& windows, const ConnScheme& scheme,
                                                 int ownProcessId, platform::WindowHandle mainFrame, bool frontmost,
                                                 const CandidateChooser& choose);
// The same choice among candidates found before.
std::optional<LinkTargetChoice> ChooseAmongCandidates(platform::WindowSystem& windows, const ConnScheme& scheme,
                                                      std::vector<LinkCandidate> candidates, int ownProcessId,
                                                      bool frontmost, const CandidateChooser& choose);

// Makes the choice the link's target: windows, candidates and codes in the link state.
void StoreLinkTarget(const LinkTargetChoice& choice);
