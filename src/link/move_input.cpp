#include "link/move_input.h"

#include <cstdint>

#include "base/shared_words.h"
#include "link/input_pause.h"
#include "link/platform_identification.h"
#include "platform/ticks.h"
#include "platform/timings.h"

namespace {

using platform::MouseAction;
using platform::ScreenPoint;

// The other program reads a point from the two 16-bit halves of a message parameter: a
// coordinate that does not fit keeps its low 16 bits.
int Low16(int value) { return static_cast<std::int16_t>(value & 0xFFFF); }

ScreenPoint ClientPoint(platform::WindowSystem& windows, platform::WindowHandle window, ScreenPoint screen) {
    const auto geometry = windows.Geometry(window);
    if (!geometry) return {Low16(screen.x), Low16(screen.y)};
    return {Low16(screen.x - geometry->left), Low16(screen.y - geometry->top)};
}

}  // namespace

ChosenSequence ChooseInputSequence(bool customStyle, int style, int inputCode, bool boardChild) {
    using S = InputSequence;
    if (customStyle && style != 0) {
        switch (style) {
            case 1:
                return {S::SixSent, 0};
            case 2:
                return {S::SixPosted, 20};
            case 3:
                return {S::InputClick, 20};
            case 4:
                return {S::InputClickSlow, 20};
            case 5:
                return {S::InputDrag, 20};
            case 6:
                return {S::InputDragSlow, 20};
            default:
                return {S::None, 0};
        }
    }
    if (!boardChild) {
        switch (inputCode) {
            case 4:
                return {S::FourPosted, 20};
            case 54:
                return {S::RemoteClicks, 20};
            case 11:
            case 12:
                return {S::SlowSixSent, 0};
            case 4181:
                return {S::PressPauseSent, 20};
            case 9011:
                return {S::SixPosted, 20};
            case 10:
                return {S::InputClick, 20};
            case 13:
                return {S::InputDrag, 20};
            default:
                return {S::InputClickSlow, 20};
        }
    }
    switch (inputCode) {
        case 1:
            return {S::FourSentTimeout, 0};
        case 2:
        case 5:
        case 6:
        case 8:
            return {S::FourPosted, 20};
        case 3:
        case 14:
            return {S::FourSent, 0};
        case 15:
        case 16:
            return {S::SixSent, 0};
        case 7:
        case 9:
            return {S::InputClick, 20};
        case 7011:
            return {S::InputMoveSentPress, 20};
        case 4191:
            return {S::ShiftedInputClickSlow, 20};
        case 4181:
            return {S::PressPauseSent, 20};
        default:
            return {S::InputClickSlow, 20};
    }
}

MoveInput::MoveInput(platform::WindowSystem& windows, LinkHost& host, LinkBoardReader read, RemoteClick remoteClick)
    : m_windows(windows), m_host(host), m_read(std::move(read)), m_remoteClick(std::move(remoteClick)) {}

void MoveInput::Enter(ScreenPoint from, ScreenPoint to) {
    if (m_windows.LeftButtonHeld() || g_bNewDocument || g_bQuit) return;
    const platform::WindowHandle receiver = g_hwndLinkBoard ? g_hwndLinkBoard.load() : g_hwndLinkTarget.load();
    const ChosenSequence chosen =
        ChooseInputSequence(g_bMove != 0, g_nMoveStyle, g_nLinkInputCode, g_hwndLinkBoard != 0);
    const Points points{from, to, ClientPoint(m_windows, receiver, from), ClientPoint(m_windows, receiver, to)};
    Run(chosen.sequence, receiver, points);
    InputPause(chosen.finalPauseMs);
    Verify();
}

// Window events carry window coordinates of the receiver; posted and sent events are the same
// on X11, where nothing waits for the other program to handle them.
void MoveInput::Run(InputSequence sequence, platform::WindowHandle receiver, const Points& p) {
    using S = InputSequence;
    auto event = [&](MouseAction action, ScreenPoint at, int pauseMs = 0) {
        m_windows.SendMouse(receiver, action, at);
        InputPause(pauseMs);
    };
    switch (sequence) {
        case S::None:
            return;
        case S::SixSent:
        case S::SixPosted:
            for (ScreenPoint at : {p.fromAt, p.toAt}) {
                event(MouseAction::Move, at);
                event(MouseAction::Press, at);
                event(MouseAction::Release, at);
            }
            return;
        case S::FourSent:
        case S::FourPosted:
        case S::FourSentTimeout:
            for (ScreenPoint at : {p.fromAt, p.toAt}) {
                event(MouseAction::Press, at);
                event(MouseAction::Release, at);
            }
            return;
        case S::SlowSixSent:
            for (ScreenPoint at : {p.fromAt, p.toAt}) {
                event(MouseAction::Move, at, 100);
                event(MouseAction::Press, at, 50);
                event(MouseAction::Release, at, 50);
            }
            return;
        case S::PressPauseSent:
            event(MouseAction::Move, p.fromAt);
            event(MouseAction::Press, p.fromAt, 20);
            event(MouseAction::Release, p.fromAt, 10);
            event(MouseAction::Move, p.toAt);
            event(MouseAction::Press, p.toAt, 20);
            event(MouseAction::Release, p.toAt);
            return;
        case S::RemoteClicks:
            for (ScreenPoint at : {p.fromAt, p.toAt}) {
                if (m_remoteClick) m_remoteClick(at);
                InputPause(20);
                event(MouseAction::Release, at);
            }
            return;
        case S::InputMoveSentPress: {
            const auto saved = m_windows.PointerPosition();
            m_windows.InputMouse(MouseAction::Move, p.from);
            event(MouseAction::Press, p.fromAt, 10);
            event(MouseAction::Release, p.fromAt, 20);
            m_windows.InputMouse(MouseAction::Move, p.to);
            event(MouseAction::Press, p.toAt, 10);
            event(MouseAction::Release, p.toAt);
            if (saved) m_windows.MovePointer(*saved);
            return;
        }
        case S::ShiftedInputClickSlow: {
            // The points are placed by the target window, the board child lies inside it.
            const auto child = m_windows.Geometry(g_hwndLinkBoard);
            const auto top = m_windows.Geometry(g_hwndLinkTarget);
            const ScreenPoint shift =
                child && top ? ScreenPoint{child->left - top->left, child->top - top->top} : ScreenPoint{};
            Synthesised(S::InputClickSlow, {p.from.x + shift.x, p.from.y + shift.y},
                        {p.to.x + shift.x, p.to.y + shift.y});
            return;
        }
        case S::InputClick:
        case S::InputClickSlow:
        case S::InputDrag:
        case S::InputDragSlow:
            Synthesised(sequence, p.from, p.to);
            return;
    }
}

// Synthesised input moves the real pointer: it is put back where the user left it.
void MoveInput::Synthesised(InputSequence sequence, ScreenPoint from, ScreenPoint to) {
    using S = InputSequence;
    const auto saved = m_windows.PointerPosition();
    const bool slow = sequence == S::InputClickSlow || sequence == S::InputDragSlow;
    auto input = [&](MouseAction action, ScreenPoint at, int slowPauseMs) {
        m_windows.InputMouse(action, at);
        if (slow) InputPause(slowPauseMs);
    };
    if (sequence == S::InputDrag || sequence == S::InputDragSlow) {
        input(MouseAction::Move, from, 100);
        input(MouseAction::Press, from, 50);
        input(MouseAction::Move, to, 100);
        input(MouseAction::Release, to, 50);
    } else {
        for (ScreenPoint at : {from, to}) {
            input(MouseAction::Move, at, 100);
            input(MouseAction::Press, at, 50);
            input(MouseAction::Release, at, 50);
        }
    }
    if (saved) m_windows.MovePointer(*saved);
}

// The move counts as entered when the other board shows exactly the main game's board, or when
// its from-square is empty and its to-square holds the moved kind. A from-square that still
// shows the piece is never taken as entered.
void MoveInput::Verify() {
    const MainGameView game = m_host.Game();
    const LinkBoard main = game.BoardCopy();
    if (g_nLinkInputCode == kPlatformFixedLayout) {
        g_linkBoardSynced.Set(main);
        return;
    }
    const int move = game.LastMove();
    const int from = move >> 8 & 0xFF, to = move & 0xFF;
    const auto& timings = platform::programTimings().linkInput;
    for (int attempt = 0;; ++attempt) {
        platform::SleepMs(static_cast<unsigned>(timings.verifyFirstMs));
        LinkBoard read{};
        int side = 2;
        if (m_read(read, side) == ReadStatus::Read) {
            g_linkBoardExpected.Set(read);
            const bool same = SameLinkBoards(read, main);
            const bool moved = move != 0 && read[from] == 0 && LinkPieceKind(read[to]) == LinkPieceKind(main[to]);
            if (same || moved) {
                g_linkBoardExpected.Set(main);
                g_linkBoardNow.Set(main);
                g_nSyncPly = game.ply;
                g_linkBoardSynced.Set(main);
                return;
            }
        }
        if (attempt == 10) return;
        platform::SleepMs(static_cast<unsigned>(timings.verifyNextMs));
    }
}
