#pragma once
// A sound output for tests: keeps every sound asked for, in order, from whatever thread.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound_output.h"

namespace platform {

class RecordingSoundOutput : public SoundOutput {
public:
    void PlayFile(const std::string& gbkPath) override;
    void PlayAndWait(std::vector<std::uint8_t> waveFile) override;

    // The files played, and the sounds played from memory.
    std::vector<std::string> Files() const;
    std::vector<std::vector<std::uint8_t>> Waves() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_files;
    std::vector<std::vector<std::uint8_t>> m_waves;
};

}  // namespace platform
