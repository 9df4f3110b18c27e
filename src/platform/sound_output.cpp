#include "platform/sound_output.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<SoundOutput*> installedOutput{nullptr};

}  // namespace

void InstallSoundOutput(SoundOutput* output) { installedOutput = output; }

void PlaySoundFile(const std::string& gbkPath) {
    if (SoundOutput* output = installedOutput) output->PlayFile(gbkPath);
}

void PlaySoundAndWait(std::vector<std::uint8_t> waveFile) {
    if (SoundOutput* output = installedOutput) output->PlayAndWait(std::move(waveFile));
}

}  // namespace platform
