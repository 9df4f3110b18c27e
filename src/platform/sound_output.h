#pragma once
// Sound playback from any thread. The program installs its audio output at start-up; without one
// (tests, a machine without audio) every sound is silently dropped, as the system's sound call
// stayed quiet where no sound could be played.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // A wave file of the disk (GBK path), played without waiting; a new sound cuts the one still
    // playing. A missing or unreadable file plays nothing, and no default sound stands in.
    virtual void PlayFile(const std::string& gbkPath) = 0;
    // A whole RIFF WAVE file held in memory, played to its end before the call returns.
    virtual void PlayAndWait(std::vector<std::uint8_t> waveFile) = 0;
};

// The installed output must outlive every thread that plays; nullptr removes it.
void InstallSoundOutput(SoundOutput* output);

void PlaySoundFile(const std::string& gbkPath);
void PlaySoundAndWait(std::vector<std::uint8_t> waveFile);

}  // namespace platform
