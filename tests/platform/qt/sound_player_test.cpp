// Playing a wave file from memory: a file that is no PCM wave is refused, and on a machine
// without an audio output (this one, and CI's) playing is silent and reports it.
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>

#include <atomic>
#include <thread>

#include "platform/messages.h"
#include "platform/qt/qt_sound_output.h"
#include "platform/qt/sound_player.h"
#include "qt_test_app.h"

namespace {

std::vector<std::uint8_t> PcmWave(std::uint16_t tag, int samples) {
    std::vector<std::uint8_t> file;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Byte by byte: a range insert into the empty vector trips a false -Wstringop-overflow in GCC 12.
    auto putId = [&](const char* id) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(id[i]));
    };
    putId("RIFF");
    put32(static_cast<std::uint32_t>(4 + 24 + 8 + samples * 2));
    putId("WAVE");
    putId("fmt ");
    put32(16);
    file.insert(file.end(), {static_cast<std::uint8_t>(tag), 0, 1, 0});
    put32(22050);
    put32(44100);
    file.insert(file.end(), {2, 0, 16, 0});
    putId("data");
    put32(static_cast<std::uint32_t>(samples * 2));
    for (int i = 0; i < samples; ++i) file.insert(file.end(), {static_cast<std::uint8_t>(i), 0});
    return file;
}

TEST(SoundPlayerTest, RefusesWhatIsNoPcmWaveAndPlaysOnlyWithAnOutput) {
    platform::QtTestApp();
    platform::SoundPlayer player;
    EXPECT_FALSE(player.Play(PcmWave(3, 100)));  // a float format tag
    std::vector<std::uint8_t> cut = PcmWave(1, 100);
    cut.resize(cut.size() - 10);
    EXPECT_FALSE(player.Play(cut));
    EXPECT_FALSE(player.Play({}));
    const bool output = !QMediaDevices::defaultAudioOutput().isNull();
    EXPECT_EQ(player.Play(PcmWave(1, 2205)), output);
    player.Stop();
}

TEST(SoundPlayerTest, PlayingTimeFollowsTheSamplesAndTheirRate) {
    EXPECT_EQ(platform::SoundPlayer::PlayingTimeMs(PcmWave(1, 22050)), 1000);
    EXPECT_EQ(platform::SoundPlayer::PlayingTimeMs(PcmWave(1, 2205)), 100);
    EXPECT_EQ(platform::SoundPlayer::PlayingTimeMs(PcmWave(3, 2205)), 0);
}

// The program's output from another thread: without an audio device a sound to be heard to its
// end keeps nobody waiting, and a missing file is no error.
TEST(SoundPlayerTest, TheProgramsOutputIsSilentWithoutAudioFromAnyThread) {
    platform::QtTestApp();
    platform::MainBus().SetGuiThread(std::this_thread::get_id());
    platform::QtSoundOutput output(platform::MainBus());
    platform::InstallSoundOutput(&output);
    std::atomic<bool> done{false};
    std::thread control([&] {
        platform::PlaySoundFile("/nonexistent/Sound/move.wav");
        platform::PlaySoundAndWait(PcmWave(1, 2205));
        done = true;
    });
    for (int round = 0; round < 20000 && !done; ++round) platform::PumpMessagesWait(1);
    control.join();
    EXPECT_TRUE(done);
    platform::InstallSoundOutput(nullptr);
    platform::MainBus().DispatchPending();
}

}  // namespace
