#pragma once
// Plays a PCM wave file held in memory on the default audio output, as the system's sound call
// did: at once and without waiting, a new sound cutting the one still playing. On a machine
// without an audio output nothing plays and nothing is reported.
#include <QObject>

#include <cstdint>
#include <memory>
#include <span>

class QAudioSink;
class QBuffer;

namespace platform {

class SoundPlayer : public QObject {
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // A RIFF WAVE file's bytes; false when it is no PCM wave or there is no audio output.
    bool Play(std::span<const std::uint8_t> waveFile);
    void Stop();

    // How long a PCM wave file plays, in milliseconds; 0 for one that is no PCM wave.
    static int PlayingTimeMs(std::span<const std::uint8_t> waveFile);

private:
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QBuffer> m_buffer;
};

}  // namespace platform
