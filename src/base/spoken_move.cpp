#include "base/spoken_move.h"

#include <string>

namespace {

// The table's characters by word index (GBK).
constexpr std::array<const char*, kSpokenWords> kRedWords = {
    "\xCB\xA7", "\xCA\xCB", "\xCF\xE0", "\xC2\xED", "\xB3\xB5", "\xC5\xDA", "\xB1\xF8", "\xD2\xBB",
    "\xB6\xFE", "\xC8\xFD", "\xCB\xC4", "\xCE\xE5", "\xC1\xF9", "\xC6\xDF", "\xB0\xCB", "\xBE\xC5",
    "\xC7\xB0", "\xD6\xD0", "\xBA\xF3", "\xBD\xF8", "\xCD\xCB", "\xC6\xBD"};
constexpr std::array<const char*, kSpokenWords> kBlackWords = {
    "\xBD\xAB", "\xCA\xBF", "\xCF\xF3", "\xC2\xED", "\xB3\xB5", "\xC5\xDA", "\xD7\xE4", "\xA3\xB1",
    "\xA3\xB2", "\xA3\xB3", "\xA3\xB4", "\xA3\xB5", "\xA3\xB6", "\xA3\xB7", "\xA3\xB8", "\xA3\xB9",
    "\xC7\xB0", "\xD6\xD0", "\xBA\xF3", "\xBD\xF8", "\xCD\xCB", "\xC6\xBD"};

}  // namespace

std::optional<int> SpokenWordIndex(std::string_view character, bool redMover) {
    if (character.size() != 2) return std::nullopt;
    const auto& table = redMover ? kRedWords : kBlackWords;
    for (int i = 0; i < kSpokenWords; ++i)
        if (character == table[static_cast<std::size_t>(i)]) return i;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> SpokenMoveWave(std::string_view notation, bool redMover,
                                                        const SpokenWords& words) {
    if (notation.size() < 8) return std::nullopt;
    std::array<int, 4> indexes{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto index = SpokenWordIndex(notation.substr(2 * i, 2), redMover);
        if (!index) return std::nullopt;
        indexes[i] = *index;
    }
    const auto& first = words[static_cast<std::size_t>(indexes[0])];
    if (!first) return std::nullopt;
    const std::size_t length = GetWaveLength(*first);
    if (length == 0) return std::nullopt;
    WaveImage joined(first->begin(), first->begin() + static_cast<std::ptrdiff_t>(length));
    for (std::size_t i = 1; i < 4; ++i) {
        const auto& word = words[static_cast<std::size_t>(indexes[i])];
        if (!word || !AppendWaveData(joined, *word)) return std::nullopt;
    }
    return WaveFileBytes(joined);
}

SpokenWords LoadSpokenWords(const std::string& programFolder, bool red) {
    SpokenWords words;
    const int firstId = red ? 101 : 201;
    for (int i = 0; i < kSpokenWords; ++i)
        words[static_cast<std::size_t>(i)] = LoadWaveFile(GetSoundFileName(programFolder, firstId + i));
    return words;
}
