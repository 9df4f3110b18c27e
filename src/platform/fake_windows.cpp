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
    std::lock_guard lock(mutex_);
    const WindowHandle handle = next_++;
    windows_.emplace_back(handle, std::move(window));
    return handle;
}

void FakeWindows::Remove(WindowHandle window) {
    std::lock_guard lock(mutex_);
    std::erase_if(windows_, [&](const auto& entry) { return entry.first == window || entry.second.parent == window; });
}

void FakeWindows::SetPicture(WindowHandle window, PixelImage picture) {
    std::lock_guard lock(mutex_);
    if (auto found = FindWindow(windows_, window); found != windows_.end()) found->second.picture = std::move(picture);
}

void FakeWindows::SetScreenSize(int width, int height) {
    std::lock_guard lock(mutex_);
    screenWidth_ = width;
    screenHeight_ = height;
}

void FakeWindows::SetLeftButtonHeld(bool held) {
    std::lock_guard lock(mutex_);
    buttonHeld_ = held;
}

void FakeWindows::SetActiveWindow(WindowHandle window) {
    std::lock_guard lock(mutex_);
    active_ = window;
}

std::vector<WindowHandle> FakeWindows::Closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

std::vector<FakeWindows::MouseRecord> FakeWindows::MouseLog() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<WindowHandle> FakeWindows::Children(WindowHandle parent) const {
    std::vector<WindowHandle> front;
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (it->second.parent == parent) front.push_back(it->first);
    }
    return front;
}

std::vector<WindowHandle> FakeWindows::TopLevelWindows() {
    std::lock_guard lock(mutex_);
    return Children(0);
}

std::vector<WindowHandle> FakeWindows::ChildWindows(WindowHandle window) {
    std::lock_guard lock(mutex_);
    return window == 0 ? std::vector<WindowHandle>{} : Children(window);
}

bool FakeWindows::Exists(WindowHandle window) {
    std::lock_guard lock(mutex_);
    return FindWindow(windows_, window) != windows_.end();
}

bool FakeWindows::IsVisible(WindowHandle window) {
    std::lock_guard lock(mutex_);
    auto found = FindWindow(windows_, window);
    return found != windows_.end() && found->second.visible;
}

std::string FakeWindows::Title(WindowHandle window) {
    std::lock_guard lock(mutex_);
    auto found = FindWindow(windows_, window);
    return found == windows_.end() ? std::string() : found->second.title;
}

WindowClass FakeWindows::Class(WindowHandle window) {
    std::lock_guard lock(mutex_);
    auto found = FindWindow(windows_, window);
    return found == windows_.end() ? WindowClass{} : found->second.windowClass;
}

int FakeWindows::ProcessId(WindowHandle window) {
    std::lock_guard lock(mutex_);
    auto found = FindWindow(windows_, window);
    return found == windows_.end() ? 0 : found->second.processId;
}

std::optional<WindowGeometry> FakeWindows::Geometry(WindowHandle window) {
    std::lock_guard lock(mutex_);
    auto found = FindWindow(windows_, window);
    if (found == windows_.end()) return std::nullopt;
    return found->second.geometry;
}

bool FakeWindows::Raise(WindowHandle window) {
    std::lock_guard lock(mutex_);
    auto found = FindWindow(windows_, window);
    if (found == windows_.end()) return false;
    auto entry = std::move(*found);
    windows_.erase(found);
    windows_.push_back(std::move(entry));
    return true;
}

std::optional<PixelImage> FakeWindows::Capture(WindowHandle window, int x, int y, int width, int height) {
    std::lock_guard lock(mutex_);
    auto found = FindWindow(windows_, window);
    if (found == windows_.end() || !found->second.visible || width < 0 || height < 0) return std::nullopt;
    const Window& w = found->second;
    PixelImage out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int wx = x + column, wy = y + row;
            const int sx = w.geometry.left + wx, sy = w.geometry.top + wy;
            const bool inside = wx >= 0 && wy >= 0 && wx < w.geometry.width && wy < w.geometry.height;
            const bool onScreen = sx >= 0 && sy >= 0 && sx < screenWidth_ && sy < screenHeight_;
            const bool painted = wx < w.picture.width && wy < w.picture.height;
            if (!inside || !onScreen || !painted) continue;
            std::copy_n(w.picture.Pixel(wx, wy), 3, out.Pixel(column, row));
        }
    }
    return out;
}

bool FakeWindows::SendMouse(WindowHandle window, MouseAction action, ScreenPoint at) {
    std::lock_guard lock(mutex_);
    if (FindWindow(windows_, window) == windows_.end()) return false;
    log_.push_back({window, action, at});
    return true;
}

bool FakeWindows::InputMouse(MouseAction action, ScreenPoint at) {
    std::lock_guard lock(mutex_);
    pointer_ = at;
    if (action != MouseAction::Move) buttonHeld_ = action == MouseAction::Press;
    log_.push_back({0, action, at});
    return true;
}

std::optional<ScreenPoint> FakeWindows::PointerPosition() {
    std::lock_guard lock(mutex_);
    return pointer_;
}

bool FakeWindows::MovePointer(ScreenPoint to) {
    std::lock_guard lock(mutex_);
    pointer_ = to;
    return true;
}

bool FakeWindows::LeftButtonHeld() {
    std::lock_guard lock(mutex_);
    return buttonHeld_;
}

WindowHandle FakeWindows::Parent(WindowHandle window) {
    std::lock_guard lock(mutex_);
    const auto found = FindWindow(windows_, window);
    return found == windows_.end() ? 0 : found->second.parent;
}

// The frontmost shown child of `parent` (0: the top-level windows) at the point, and its deepest
// shown descendant there; 0 when none lies there.
WindowHandle FakeWindows::DeepestAt(WindowHandle parent, ScreenPoint at) const {
    for (const WindowHandle child : Children(parent)) {
        const Window& w = FindWindow(windows_, child)->second;
        const WindowGeometry& g = w.geometry;
        if (!w.visible || at.x < g.left || at.y < g.top || at.x >= g.left + g.width || at.y >= g.top + g.height)
            continue;
        const WindowHandle inner = DeepestAt(child, at);
        return inner ? inner : child;
    }
    return 0;
}

WindowHandle FakeWindows::WindowAt(ScreenPoint at) {
    std::lock_guard lock(mutex_);
    return DeepestAt(0, at);
}

WindowHandle FakeWindows::Owner(WindowHandle window) {
    std::lock_guard lock(mutex_);
    const auto found = FindWindow(windows_, window);
    return found == windows_.end() ? 0 : found->second.owner;
}

WindowHandle FakeWindows::ActiveWindow() {
    std::lock_guard lock(mutex_);
    return FindWindow(windows_, active_) == windows_.end() ? 0 : active_;
}

bool FakeWindows::Close(WindowHandle window) {
    std::lock_guard lock(mutex_);
    if (FindWindow(windows_, window) == windows_.end()) return false;
    closed_.push_back(window);
    return true;
}

}  // namespace platform
