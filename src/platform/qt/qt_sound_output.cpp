#include "platform/qt/qt_sound_output.h"

#include "platform/file_names.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace platform {

namespace {

// The one message of the player's window: the wave file is the payload; the answer is the time
// it plays in milliseconds, 0 when it cannot play.
constexpr unsigned kPlayMessage = 1;

}  // namespace

QtSoundOutput::QtSoundOutput(MessageBus& bus) : m_bus(bus) { m_bus.Attach(m_window); }

QtSoundOutput::~QtSoundOutput() { m_bus.Detach(m_window); }

LResult QtSoundOutput::Window::OnMessage(Message& message) {
    if (message.id != kPlayMessage) return 0;
    const auto& wave = std::any_cast<const std::vector<std::uint8_t>&>(message.payload);
    return m_player.Play(wave) ? SoundPlayer::PlayingTimeMs(wave) : 0;
}

void QtSoundOutput::PlayFile(const std::string& gbkPath) {
    const auto path = ToOsPath(gbkPath);
    if (!path) return;
    std::ifstream file(*path, std::ios::binary);
    if (!file) return;
    std::vector<std::uint8_t> wave((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    m_bus.Post(&m_window, kPlayMessage, 0, 0, std::move(wave));
}

void QtSoundOutput::PlayAndWait(std::vector<std::uint8_t> waveFile) {
    const bool gui = m_bus.IsGuiThread();
    const LResult playing = m_bus.Send(&m_window, kPlayMessage, 0, 0, std::move(waveFile));
    if (playing <= 0) return;
    // The GUI thread keeps its events flowing meanwhile, so the player is fed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(playing);
    while (std::chrono::steady_clock::now() < end) {
        if (gui)
            m_bus.PumpMessagesWait(1);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace platform
