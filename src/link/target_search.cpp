#include "link/target_search.h"

#include <algorithm>

#include "link/link_state.h"

namespace {

std::string TrimmedRight(std::string text) {
    const auto end = text.find_last_not_of(" \t\r\n\f\v");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

bool LargeEnough(platform::WindowSystem& windows, platform::WindowHandle window, int pitch) {
    const auto geometry = windows.Geometry(window);
    return geometry && LargeEnoughForPitch(geometry->width, geometry->height, pitch);
}

// Each window before its own children, the frontmost sibling first.
void Descendants(platform::WindowSystem& windows, platform::WindowHandle parent,
                 std::vector<platform::WindowHandle>& out) {
    for (platform::WindowHandle child : windows.ChildWindows(parent)) {
        out.push_back(child);
        Descendants(windows, child, out);
    }
}

LinkTargetChoice ChoiceOf(std::vector<LinkCandidate> candidates, const LinkCandidate& target) {
    LinkTargetChoice choice;
    choice.candidates = std::move(candidates);
    choice.target = target.window;
    choice.codes = target.codes;
    return choice;
}

platform::WindowHandle Chosen(const std::vector<LinkCandidate>& candidates, const CandidateChooser& choose) {
    std::vector<platform::WindowHandle> windows;
    for (const LinkCandidate& candidate : candidates) windows.push_back(candidate.window);
    return choose ? choose(windows) : 0;
}

const LinkCandidate* Find(const std::vector<LinkCandidate>& candidates, platform::WindowHandle window) {
    const auto found =
        std::find_if(candidates.begin(), candidates.end(), [&](const LinkCandidate& c) { return c.window == window; });
    return found == candidates.end() ? nullptr : &*found;
}

}  // namespace

std::vector<LinkCandidate> FindCandidateWindows(platform::WindowSystem& windows, const ConnScheme& scheme,
                                                int ownProcessId, platform::WindowHandle mainFrame) {
    std::vector<LinkCandidate> candidates;
    int platformSoFar = kPlatformUnknown;
    for (platform::WindowHandle window : windows.TopLevelWindows()) {
        if (candidates.size() >= LinkCandidates::kLimit) break;
        if (window == mainFrame || windows.ProcessId(window) == ownProcessId) continue;
        TopLevelTexts texts;
        texts.title = windows.Title(window);
        if (texts.title.size() < 2 || texts.title.find("边锋") != std::string::npos ||
            texts.title.find(scheme.vtitle) == std::string::npos) {
            continue;
        }
        texts.untrimmedClass = windows.Class(window).name;
        texts.windowClass = TrimmedRight(texts.untrimmedClass);
        texts.schemeName = scheme.vname;
        texts.largeEnough = LargeEnough(windows, window, scheme.vw);
        texts.platformSoFar = platformSoFar;
        const TopLevelResult result = IdentifyTopLevel(texts);
        if (result.verdict == TopLevelVerdict::Skip) continue;
        if (result.verdict == TopLevelVerdict::Identified) platformSoFar = result.codes.platform;
        candidates.push_back({window, result.codes});
    }
    return candidates;
}

std::optional<BoardChild> FindBoardChild(platform::WindowSystem& windows, platform::WindowHandle target,
                                         const ConnScheme& scheme, int ownProcessId) {
    std::vector<platform::WindowHandle> descendants;
    Descendants(windows, target, descendants);
    const std::string topTitle = windows.Title(target);
    const std::string topClass = windows.Class(target).name;
    std::optional<BoardChild> found;
    for (platform::WindowHandle child : descendants) {
        if (windows.ProcessId(child) == ownProcessId) continue;
        ChildTexts texts;
        texts.windowClass = windows.Class(child).name;
        if (texts.windowClass.empty()) continue;
        texts.text = windows.Title(child);
        texts.topTitle = topTitle;
        texts.topClass = topClass;
        texts.schemeName = scheme.vname;
        texts.largeEnough = LargeEnough(windows, child, scheme.vw);
        const ChildResult result = IdentifyBoardChild(texts);
        if (result.verdict == ChildVerdict::Ignore) continue;
        found = BoardChild{result.verdict == ChildVerdict::TakeChild ? child : 0, result.codes};
    }
    return found;
}

std::optional<LinkTargetChoice> SearchLinkTarget(platform::WindowSystem& windows, const ConnScheme& scheme,
                                                 int ownProcessId, platform::WindowHandle mainFrame, bool frontmost,
                                                 const CandidateChooser& choose) {
    return ChooseAmongCandidates(windows, scheme, FindCandidateWindows(windows, scheme, ownProcessId, mainFrame),
                                 ownProcessId, frontmost, choose);
}

std::optional<LinkTargetChoice> ChooseAmongCandidates(platform::WindowSystem& windows, const ConnScheme& scheme,
                                                      std::vector<LinkCandidate> candidates, int ownProcessId,
                                                      bool frontmost, const CandidateChooser& choose) {
    // An empty list is nothing to choose from.
    if (candidates.empty()) return std::nullopt;
    const LinkCandidate* target = nullptr;
    if (frontmost) {
        target = &candidates.front();
    } else {
        target = Find(candidates, Chosen(candidates, choose));
        if (!target) return std::nullopt;
    }
    std::optional<BoardChild> child = FindBoardChild(windows, target->window, scheme, ownProcessId);
    if (!child) {
        // A second try: the next window of the same program, or the user's second choice. With
        // one window there is nothing else to choose, and asking again only puzzles the user.
        if (frontmost && candidates.size() >= 2) {
            target = &candidates[1];
        } else if (!frontmost && candidates.size() >= 2) {
            target = Find(candidates, Chosen(candidates, choose));
            if (!target) return std::nullopt;
        }
        child = FindBoardChild(windows, target->window, scheme, ownProcessId);
    }
    LinkTargetChoice choice = ChoiceOf(candidates, *target);
    if (child) {
        choice.board = child->window;
        choice.codes = child->codes;
    }
    return choice;
}

void StoreLinkTarget(const LinkTargetChoice& choice) {
    std::vector<platform::WindowHandle> windows;
    for (const LinkCandidate& candidate : choice.candidates) windows.push_back(candidate.window);
    g_linkCandidates.Set(std::move(windows));
    g_hwndLinkTarget = choice.target;
    g_hwndLinkBoard = choice.board;
    g_nLinkPlatform = choice.codes.platform;
    g_nLinkInputCode = choice.codes.input;
}
