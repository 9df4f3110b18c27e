#include "link/link_state.h"

#include "core/fen.h"

std::atomic<int> g_bTopWin{0};
std::atomic<int> g_bDisableTop{0};
std::atomic<int> g_bMove{0};
std::atomic<int> g_nMoveStyle{0};
std::atomic<platform::WindowHandle> g_hwndLinkTarget{0};
std::atomic<platform::WindowHandle> g_hwndLinkBoard{0};
std::atomic<int> g_nLinkPlatform{0};
std::atomic<int> g_nLinkInputCode{0};
std::atomic<int> g_nSchemeCount{0};
LinkCandidates g_linkCandidates;
SharedBoard g_linkBoardNow;
SharedBoard g_linkBoardExpected;
SharedBoard g_linkBoardSynced;
SharedBoard g_recogBoard;
SharedImage g_linkCapture;
SharedImage g_linkCaptureNow;
std::atomic<int> g_bLinkPollBusy{0};
std::atomic<std::uint32_t> g_dwLinkPollTick{0};
std::atomic<int> g_bLinkMoveClicked{0};

std::vector<platform::WindowHandle> LinkCandidates::Get() const {
    std::lock_guard lock(m_mutex);
    return m_windows;
}

void LinkCandidates::Set(std::vector<platform::WindowHandle> windows) {
    if (windows.size() > kLimit) windows.resize(kLimit);
    std::lock_guard lock(m_mutex);
    m_windows = std::move(windows);
}

void ResetLinkState() {
    for (auto* word : {&g_bTopWin, &g_bDisableTop, &g_bMove, &g_nMoveStyle, &g_nLinkPlatform, &g_nLinkInputCode,
                       &g_nSchemeCount, &g_bLinkPollBusy, &g_bLinkMoveClicked}) {
        *word = 0;
    }
    g_hwndLinkTarget = 0;
    g_hwndLinkBoard = 0;
    g_linkCandidates.Set({});
    for (auto* board : {&g_linkBoardNow, &g_linkBoardExpected, &g_linkBoardSynced, &g_recogBoard}) board->Set({});
    g_linkCapture.Set({});
    g_linkCaptureNow.Set({});
    g_dwLinkPollTick = 0;
}

int LinkPieceKind(int pieceId) {
    int kind = pieceId;
    if (kind % 2 == 0 && kind != 0 && kind != 16 && kind != 32) --kind;
    if (kind >= 44 && kind <= 47) kind = 43;
    if (kind >= 28 && kind <= 31) kind = 27;
    return kind;
}

bool SameLinkBoards(const LinkBoard& a, const LinkBoard& b) {
    for (int index = 0; index < 90; ++index) {
        const int square = SquareOfIndex(index);
        if (LinkPieceKind(a[square]) != LinkPieceKind(b[square])) return false;
    }
    return true;
}

bool ShowsStartPlacement(const LinkBoard& board) {
    const std::string fen = BoardToFen(board.data(), SIDE_RED);
    return fen.substr(0, fen.find(' ')) == "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR";
}

std::array<platform::ScreenPoint, 90> IntersectionPoints(int vx, int vy, int pitch, int bottomSide) {
    std::array<platform::ScreenPoint, 90> points;
    for (int i = 0; i < 90; ++i) {
        const int at = bottomSide == 0 ? 89 - i : i;
        points[i] = {vx + at % 9 * pitch, vy + at / 9 * pitch};
    }
    return points;
}
