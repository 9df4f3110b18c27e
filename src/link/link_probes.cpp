#include "link/link_probes.h"

#include "link/input_pause.h"
#include "link/link_state.h"

namespace {

using platform::MouseAction;
using platform::ScreenPoint;

struct Rgb {
    int r, g, b;
};

// A captured rectangle read as the clients' image kit reads it: y counts from the bottom.
class Probe {
public:
    static std::optional<Probe> Capture(platform::WindowSystem& windows, platform::WindowHandle window, int left,
                                        int top, int width, int height) {
        if (width <= 0 || height <= 0) return std::nullopt;
        auto image = windows.Capture(window, left, top, width, height);
        if (!image || image->width != width || image->height != height) return std::nullopt;
        return Probe(std::move(*image));
    }

    int Width() const { return m_image.width; }
    int Height() const { return m_image.height; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_image.width && y < m_image.height; }
    Rgb At(int x, int y) const {
        const std::uint8_t* p = m_image.Pixel(x, m_image.height - 1 - y);
        return {p[2], p[1], p[0]};
    }
    bool Is(int x, int y, Rgb c) const {
        if (!Inside(x, y)) return false;
        const Rgb p = At(x, y);
        return p.r == c.r && p.g == c.g && p.b == c.b;
    }
    bool InRange(int x, int y, Rgb low, Rgb high) const {
        if (!Inside(x, y)) return false;
        const Rgb p = At(x, y);
        return p.r >= low.r && p.r <= high.r && p.g >= low.g && p.g <= high.g && p.b >= low.b && p.b <= high.b;
    }

private:
    explicit Probe(platform::PixelImage image) : m_image(std::move(image)) {}
    platform::PixelImage m_image;
};

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

const char* const kBoke = "波克";
const char* const kMobile = "移动";
const char* const kSina = "新浪手游";

// The row and column where the other program draws a square (turned when black is at the bottom).
ScreenPoint DrawnCell(int square, int bottomSide) {
    const int index = IndexOfSquare(bottomSide == 0 ? 254 - square : square);
    return {index % 9, index / 9};
}

// A click sequence: the pointer brought over the button from a little to its left, then pressed.
void ApproachAndClick(platform::WindowSystem& windows, platform::WindowHandle window, ScreenPoint at) {
    windows.SendMouse(window, MouseAction::Move, {at.x - 5, at.y});
    InputPause(20);
    windows.SendMouse(window, MouseAction::Move, at);
    InputPause(100);
    windows.SendMouse(window, MouseAction::Press, at);
    InputPause(20);
    windows.SendMouse(window, MouseAction::Release, at);
    InputPause(20);
}

bool RefuseBoke(platform::WindowSystem& windows, const ConnScheme& s, platform::WindowHandle target) {
    const int left = s.vx + 6 * s.vw, top = s.vy + 6 * s.vw - static_cast<int>(0.2 * s.vw);
    const auto probe = Probe::Capture(windows, target, left, top, 100 + static_cast<int>(0.8 * s.vw), 100);
    if (!probe || !probe->InRange(static_cast<int>(0.8 * s.vw), probe->Height() - 2, {126, 126, 11}, {149, 149, 39})) {
        return false;
    }
    windows.SendMouse(target, MouseAction::Press, {left, top});
    windows.SendMouse(target, MouseAction::Release, {left, top});
    InputPause(100);
    return true;
}

bool RefuseMobile(platform::WindowSystem& windows, const ConnScheme& s, platform::WindowHandle target) {
    const int left = s.vx + 2 * s.vw, top = s.vy + 3 * s.vw;
    const auto probe = Probe::Capture(windows, target, left, top, 2 * s.vw, 3 * s.vw);
    if (!probe) return false;
    auto marked = [&](int x, int y) { return probe->Is(x, y, {206, 195, 189}) || probe->Is(x, y, {212, 115, 118}); };
    for (int k = 0; k < s.vw; ++k) {
        if (marked(0, probe->Height() - 1 - k)) {
            ApproachAndClick(windows, target, {left, top + static_cast<int>(0.5 * s.vw)});
            return true;
        }
        if (marked(probe->Width() - 1, k)) {
            ApproachAndClick(windows, target, {left + probe->Width(), top + static_cast<int>(2.1 * s.vw)});
            return true;
        }
    }
    return false;
}

bool RefuseSina(platform::WindowSystem& windows, const ConnScheme& s, platform::WindowHandle board) {
    const int left = s.vx + s.vw, top = s.vy + 4 * s.vw;
    const int width = s.vw, height = static_cast<int>(1.5 * s.vw);
    const auto probe = Probe::Capture(windows, board, left, top, width, height);
    if (!probe || !probe->InRange(1, height - 2, {210, 178, 131}, {212, 180, 133})) return false;
    const ScreenPoint at{left + width, top + height};
    windows.SendMouse(board, MouseAction::Move, at);
    windows.SendMouse(board, MouseAction::Press, at);
    InputPause(20);
    windows.SendMouse(board, MouseAction::Release, at);
    InputPause(10);
    InputPause(100);
    return true;
}

// A dark brown pixel right below a light one, somewhere in the panel's edge column.
bool RefuseCompanion(platform::WindowSystem& windows, const ConnScheme& s, platform::WindowHandle target) {
    const int left = s.vx + 5 * s.vw, top = s.vy + 5 * (s.vw - 3);
    const auto probe = Probe::Capture(windows, target, left, top, 10, 30);
    if (!probe) return false;
    bool found = false;
    for (int k = 0; k <= 27 && !found; ++k) {
        found = probe->InRange(0, 29 - k, {131, 81, 31}, {159, 109, 59}) &&
                probe->InRange(0, 28 - k, {241, 191, 131}, {255, 219, 159});
    }
    if (!found) return false;
    ApproachAndClick(windows, target, {left, top + 20});
    return true;
}

bool RedFrame(const Probe& p) {
    for (const auto& [colour, rise] : {std::pair{Rgb{255, 0, 0}, 54}, std::pair{Rgb{255, 0, 31}, 48}}) {
        for (int y = 0; y < p.Height(); ++y) {
            for (int x = 0; x < p.Width(); ++x) {
                if (p.Is(x, y, colour) && p.Is(x, y + rise, colour)) return true;
            }
        }
    }
    return false;
}

// The lower-left corner of a white frame: white beside it to the right and above it.
bool WhiteFrame(const Probe& p) {
    const Rgb white{255, 255, 255};
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) {
            if (!p.Is(x, y, white) || !p.Is(x, y + 2, white)) continue;
            bool right = false, up = false;
            for (int x2 = x + 10; x2 < p.Width() && !right; ++x2) right = p.Is(x2, y, white);
            for (int y2 = y + 10; y2 < p.Height() && !up; ++y2) up = p.Is(x, y2, white);
            if (right && up) return true;
        }
    }
    return false;
}

}  // namespace

bool HasRequestProbe(int platform, const std::string& name) {
    return (platform == 4 && Has(name, kBoke)) || (platform == 12 && Has(name, kMobile)) ||
           (platform == 4181 && Has(name, kSina)) || platform == 9011;
}

bool RefuseRequest(platform::WindowSystem& windows, int platform, const ConnScheme& scheme,
                   platform::WindowHandle target, platform::WindowHandle board) {
    if (!HasRequestProbe(platform, scheme.vname)) return false;
    switch (platform) {
        case 4:
            return RefuseBoke(windows, scheme, target);
        case 12:
            return RefuseMobile(windows, scheme, target);
        case 4181:
            return RefuseSina(windows, scheme, board);
        default:
            return RefuseCompanion(windows, scheme, target);
    }
}

bool NeedsMoveConfirmation(int platform) {
    return platform == 8 || platform == 10 || platform == 12 || platform == 9011;
}

bool ConfirmationWaitsForStillBoard(int platform) { return platform == 12 || platform == 9011; }

std::optional<bool> MoveConfirmed(platform::WindowSystem& windows, int platform, const ConnScheme& s,
                                  platform::WindowHandle target, int square, int bottomSide) {
    const ScreenPoint cell = DrawnCell(square, bottomSide);
    const int col = cell.x, row = cell.y;
    switch (platform) {
        case 8: {
            const auto p =
                Probe::Capture(windows, target, s.vx + col * s.vw - 55, s.vy + row * (s.vw - 1) - 55, 110, 110);
            if (!p) return std::nullopt;
            return RedFrame(*p);
        }
        case 10: {
            const auto p = Probe::Capture(windows, target, s.vx + (col - 1) * s.vw, s.vy + (row - 1) * s.vw - row,
                                          2 * s.vw, 2 * s.vw);
            if (!p) return std::nullopt;
            return WhiteFrame(*p);
        }
        case 12: {
            const auto p = Probe::Capture(windows, target, 45, 490, 935, 22);
            if (!p) return std::nullopt;
            return p->InRange(55, 18, {231, 191, 1}, {249, 229, 29}) ||
                   p->InRange(882, 18, {231, 191, 1}, {249, 229, 29});
        }
        case 9011: {
            const auto p = Probe::Capture(windows, target, s.vx + col * s.vw + 10, s.vy + row * s.vw + 10, 25, 25);
            if (!p) return std::nullopt;
            for (int k = 0; k < 25; ++k) {
                if (p->InRange(k, 24 - k, {0, 241, 0}, {47, 255, 47})) return true;
            }
            return false;
        }
        default:
            return true;
    }
}

std::optional<bool> DarkMarkCovers(platform::WindowSystem& windows, platform::WindowHandle window,
                                   const ConnScheme& scheme, int square, int bottomSide) {
    const ScreenPoint cell = DrawnCell(square, bottomSide);
    const auto probe = Probe::Capture(windows, window, scheme.vx + cell.x * scheme.vw - 17,
                                      scheme.vy + cell.y * scheme.vw - 13, 24, 36);
    if (!probe) return std::nullopt;
    int dark = 0;
    for (int y = 0; y < probe->Height(); ++y) {
        for (int x = 0; x < probe->Width(); ++x) {
            if (probe->InRange(x, y, {0, 0, 0}, {10, 10, 10})) ++dark;
        }
    }
    return dark > 298;
}
