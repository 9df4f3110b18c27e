#include "platform/qt/sound_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <cstring>
#include <optional>

namespace platform {

namespace {

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
unsigned Read16(std::span<const std::uint8_t> bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

struct Pcm {
    QAudioFormat format;
    std::span<const std::uint8_t> samples;
};

// The format and samples of a PCM wave file; every chunk is checked against the file.
std::optional<Pcm> ReadPcm(std::span<const std::uint8_t> file) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    Pcm pcm;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::uint64_t size = Read32(file, at + 4);
        if (at + 8 + size > file.size()) return std::nullopt;
        if (std::memcmp(file.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (Read16(file, at + 8) != 1) return std::nullopt;
            pcm.format.setChannelCount(static_cast<int>(Read16(file, at + 10)));
            pcm.format.setSampleRate(static_cast<int>(Read32(file, at + 12)));
            const unsigned bits = Read16(file, at + 22);
            if (bits == 8)
                pcm.format.setSampleFormat(QAudioFormat::UInt8);
            else if (bits == 16)
                pcm.format.setSampleFormat(QAudioFormat::Int16);
            else
                return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(file.data() + at, "data", 4) == 0) {
            if (!haveFormat) return std::nullopt;
            pcm.samples = file.subspan(at + 8, size);
            return pcm;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

int SoundPlayer::PlayingTimeMs(std::span<const std::uint8_t> waveFile) {
    const std::optional<Pcm> pcm = ReadPcm(waveFile);
    if (!pcm) return 0;
    const std::int64_t bytesPerSecond =
        static_cast<std::int64_t>(pcm->format.sampleRate()) * pcm->format.bytesPerFrame();
    if (bytesPerSecond <= 0) return 0;
    return static_cast<int>(static_cast<std::int64_t>(pcm->samples.size()) * 1000 / bytesPerSecond);
}

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() { Stop(); }

void SoundPlayer::Stop() {
    if (m_sink) m_sink->stop();
    m_sink.reset();
    m_buffer.reset();
}

bool SoundPlayer::Play(std::span<const std::uint8_t> waveFile) {
    const std::optional<Pcm> pcm = ReadPcm(waveFile);
    if (!pcm) return false;
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull() || !output.isFormatSupported(pcm->format)) return false;
    Stop();
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(reinterpret_cast<const char*>(pcm->samples.data()), static_cast<qsizetype>(pcm->samples.size()));
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(output, pcm->format);
    m_sink->start(m_buffer.get());
    return true;
}

}  // namespace platform
