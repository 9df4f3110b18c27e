#include "platform/recording_sound_output.h"

namespace platform {

void RecordingSoundOutput::PlayFile(const std::string& gbkPath) {
    std::lock_guard lock(m_mutex);
    m_files.push_back(gbkPath);
}

void RecordingSoundOutput::PlayAndWait(std::vector<std::uint8_t> waveFile) {
    std::lock_guard lock(m_mutex);
    m_waves.push_back(std::move(waveFile));
}

std::vector<std::string> RecordingSoundOutput::Files() const {
    std::lock_guard lock(m_mutex);
    return m_files;
}

std::vector<std::vector<std::uint8_t>> RecordingSoundOutput::Waves() const {
    std::lock_guard lock(m_mutex);
    return m_waves;
}

}  // namespace platform
