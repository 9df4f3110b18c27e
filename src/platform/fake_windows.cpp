#include "platform/fake_windows.h"

#include <algorithm>

namespace platform {

namespace {

template <class List>
auto FindWindow(List& windows, WindowHandle handle) {
    return std::find_if(windows.begin(), windows.end(), [&](const auto& entry) { return entry.first == handle; });
}

}  // namespace

WindowHandle FakeWindows::Add(Window window) {
    std::lock_guard lock(m_mutex);
    const WindowHandle handle = m_next++;
    m_windows.emplace_back(handle, std::move(window));
    return handle;
}

void FakeWindows::Remove(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_windows, [&](const auto& entry) { return entry.first == window || entry.second.parent == window; });
}

void FakeWindows::SetPicture(WindowHandle window, PixelImage picture) {
    std::lock_guard lock(m_mutex);
    if (auto found = FindWindow(m_windows, window); found != m_windows.end())
        found->second.picture = std::move(picture);
}

void FakeWindows::SetScreenSize(int width, int height) {
    std::lock_guard lock(m_mutex);
    m_screenWidth = width;
    m_screenHeight = height;
}

void FakeWindows::SetLeftButtonHeld(bool held) {
    std::lock_guard lock(m_mutex);
    m_buttonHeld = held;
}

void FakeWindows::SetActiveWindow(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    m_active = window;
}

std::vector<WindowHandle> FakeWindows::Closed() const {
    std::lock_guard lock(m_mutex);
    return m_closed;
}

std::vector<FakeWindows::MouseRecord> FakeWindows::MouseLog() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

std::vector<WindowHandle> FakeWindows::Children(WindowHandle parent) const {
    std::vector<WindowHandle> front;
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        if (it->second.parent == parent) front.push_back(it->first);
    }
    return front;
}

std::vector<WindowHandle> FakeWindows::TopLevelWindows() {
    std::lock_guard lock(m_mutex);
    return Children(0);
}

std::vector<WindowHandle> FakeWindows::ChildWindows(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    return window == 0 ? std::vector<WindowHandle>{} : Children(window);
}

bool FakeWindows::Exists(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    return FindWindow(m_windows, window) != m_windows.end();
}

bool FakeWindows::IsVisible(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    auto found = FindWindow(m_windows, window);
    return found != m_windows.end() && found->second.visible;
}

std::string FakeWindows::Title(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    auto found = FindWindow(m_windows, window);
    return found == m_windows.end() ? std::string() : found->second.title;
}

WindowClass FakeWindows::Class(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    auto found = FindWindow(m_windows, window);
    return found == m_windows.end() ? WindowClass{} : found->second.windowClass;
}

int FakeWindows::ProcessId(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    auto found = FindWindow(m_windows, window);
    return found == m_windows.end() ? 0 : found->second.processId;
}

std::optional<WindowGeometry> FakeWindows::Geometry(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    auto found = FindWindow(m_windows, window);
    if (found == m_windows.end()) return std::nullopt;
    return found->second.geometry;
}

bool FakeWindows::Raise(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    auto found = FindWindow(m_windows, window);
    if (found == m_windows.end()) return false;
    auto entry = std::move(*found);
    m_windows.erase(found);
    m_windows.push_back(std::move(entry));
    return true;
}

std::optional<PixelImage> FakeWindows::Capture(WindowHandle window, int x, int y, int width, int height) {
    std::lock_guard lock(m_mutex);
    auto found = FindWindow(m_windows, window);
    if (found == m_windows.end() || !found->second.visible || width < 0 || height < 0) return std::nullopt;
    const Window& w = found->second;
    PixelImage out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int wx = x + column, wy = y + row;
            const int sx = w.geometry.left + wx, sy = w.geometry.top + wy;
            const bool inside = wx >= 0 && wy >= 0 && wx < w.geometry.width && wy < w.geometry.height;
            const bool onScreen = sx >= 0 && sy >= 0 && sx < m_screenWidth && sy < m_screenHeight;
            const bool painted = wx < w.picture.width && wy < w.picture.height;
            if (!inside || !onScreen || !painted) continue;
            std::copy_n(w.picture.Pixel(wx, wy), 3, out.Pixel(column, row));
        }
    }
    return out;
}

bool FakeWindows::SendMouse(WindowHandle window, MouseAction action, ScreenPoint at) {
    std::lock_guard lock(m_mutex);
    if (FindWindow(m_windows, window) == m_windows.end()) return false;
    m_log.push_back({window, action, at});
    return true;
}

bool FakeWindows::InputMouse(MouseAction action, ScreenPoint at) {
    std::lock_guard lock(m_mutex);
    m_pointer = at;
    if (action != MouseAction::Move) m_buttonHeld = action == MouseAction::Press;
    m_log.push_back({0, action, at});
    return true;
}

std::optional<ScreenPoint> FakeWindows::PointerPosition() {
    std::lock_guard lock(m_mutex);
    return m_pointer;
}

bool FakeWindows::MovePointer(ScreenPoint to) {
    std::lock_guard lock(m_mutex);
    m_pointer = to;
    return true;
}

bool FakeWindows::LeftButtonHeld() {
    std::lock_guard lock(m_mutex);
    return m_buttonHeld;
}

WindowHandle FakeWindows::Parent(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    const auto found = FindWindow(m_windows, window);
    return found == m_windows.end() ? 0 : found->second.parent;
}

// The frontmost shown child of `parent` (0: the top-level windows) at the point, and its deepest
// shown descendant there; 0 when none lies there.
WindowHandle FakeWindows::DeepestAt(WindowHandle parent, ScreenPoint at) const {
    for (const WindowHandle child : Children(parent)) {
        const Window& w = FindWindow(m_windows, child)->second;
        const WindowGeometry& g = w.geometry;
        if (!w.visible || at.x < g.left || at.y < g.top || at.x >= g.left + g.width || at.y >= g.top + g.height)
            continue;
        const WindowHandle inner = DeepestAt(child, at);
        return inner ? inner : child;
    }
    return 0;
}

WindowHandle FakeWindows::WindowAt(ScreenPoint at) {
    std::lock_guard lock(m_mutex);
    if (at.x < 0 || at.y < 0 || at.x >= m_screenWidth || at.y >= m_screenHeight) return 0;  // off the screen
    return DeepestAt(0, at);
}

WindowHandle FakeWindows::Owner(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    const auto found = FindWindow(m_windows, window);
    return found == m_windows.end() ? 0 : found->second.owner;
}

WindowHandle FakeWindows::ActiveWindow() {
    std::lock_guard lock(m_mutex);
    return FindWindow(m_windows, m_active) == m_windows.end() ? 0 : m_active;
}

bool FakeWindows::Close(WindowHandle window) {
    std::lock_guard lock(m_mutex);
    if (FindWindow(m_windows, window) == m_windows.end()) return false;
    m_closed.push_back(window);
    return true;
}

}  // namespace platform
