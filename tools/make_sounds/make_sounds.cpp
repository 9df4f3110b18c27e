// Synthesises the event sounds: short tones and knocks shaped by envelopes, written as 16-bit
// mono PCM wave files at 22050 Hz (the format of the spoken words, so any sound may be joined
// with any other).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;

using Samples = std::vector<double>;

void Put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i)));
}
void Put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
}

bool WriteWave(const std::string& path, const Samples& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    for (double s : samples)
        Put16(out,
              static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 30000))));
    return static_cast<bool>(out);
}

// A tone of the given frequencies (Hz) over `seconds`, fading out with `decay` per second.
Samples Tone(double seconds, std::vector<double> frequencies, double decay, double attack = 0.004) {
    Samples out(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0;
        for (std::size_t k = 0; k < frequencies.size(); ++k) s += std::sin(2 * kPi * frequencies[k] * t) / (k + 1);
        const double envelope = std::min(1.0, t / attack) * std::exp(-decay * t);
        out[i] = 0.6 * s * envelope;
    }
    return out;
}

// A wooden knock: a low tone and a burst of noise dying within a few milliseconds.
Samples Knock(double pitch, double seconds = 0.12) {
    Samples out = Tone(seconds, {pitch, pitch * 2.7}, 45);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < out.size(); ++i) {
        seed = seed * 1664525 + 1013904223;
        const double noise = (static_cast<double>(seed >> 8) / (1 << 24)) * 2 - 1;
        out[i] += 0.5 * noise * std::exp(-160.0 * i / kRate);
    }
    return out;
}

Samples Then(Samples first, const Samples& second, double gap = 0.0) {
    first.resize(first.size() + static_cast<std::size_t>(gap * kRate), 0.0);
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A tone whose pitch slides from `from` to `to` Hz.
Samples Slide(double seconds, double from, double to, double decay) {
    Samples out(static_cast<std::size_t>(seconds * kRate));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2 * kPi * (from + (to - from) * t / seconds) / kRate;
        out[i] = 0.5 * std::sin(phase) * std::min(1.0, t / 0.01) * std::exp(-decay * t);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::pair<const char*, Samples> sounds[] = {
        {"newgame.wav", Then(Then(Tone(0.14, {523}, 12), Tone(0.14, {659}, 12)), Tone(0.3, {784}, 8))},
        {"pick.wav", Knock(900, 0.06)},
        {"move.wav", Knock(420)},
        {"capture.wav", Then(Knock(380), Knock(300, 0.16), 0.03)},
        {"check.wav", Then(Tone(0.12, {880, 1320}, 10), Tone(0.2, {880, 1320}, 10), 0.05)},
        {"skip.wav", Tone(0.1, {300}, 30)},
        {"deng.wav", Tone(1.0, {196, 392, 588}, 3.5, 0.002)},
        {"jeer.wav", Slide(0.6, 700, 220, 2.5)},
        {"none.wav", Samples(kRate / 50, 0.0)},
    };
    for (const auto& [name, samples] : sounds)
        if (!WriteWave(folder + name, samples)) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
    return 0;
}
