#pragma once
// The program's audio output: sounds from any thread are handed to the GUI thread, where the
// player lives. A sound that must be heard to its end keeps its caller waiting for as long as it
// plays; where nothing can play (no audio device, a file that is no PCM wave) nobody waits.
#include "platform/messages.h"
#include "platform/qt/sound_player.h"
#include "platform/sound_output.h"

namespace platform {

class QtSoundOutput : public SoundOutput {
public:
    explicit QtSoundOutput(MessageBus& bus);
    ~QtSoundOutput() override;
    QtSoundOutput(const QtSoundOutput&) = delete;
    QtSoundOutput& operator=(const QtSoundOutput&) = delete;

    void PlayFile(const std::string& gbkPath) override;
    void PlayAndWait(std::vector<std::uint8_t> waveFile) override;

private:
    class Window : public MessageTarget {
    public:
        explicit Window(SoundPlayer& player) : m_player(player) {}
        LResult OnMessage(Message& message) override;

    private:
        SoundPlayer& m_player;
    };

    MessageBus& m_bus;
    SoundPlayer m_player;
    Window m_window{m_player};
};

}  // namespace platform
