#include "base/spoken_move.h"

#include <string>

namespace {

// The table's characters by word index (GBK).
constexpr std::array<const char*, kSpokenWords> kRedWords = {"帅", "仕", "相", "马", "车", "炮", "兵", "一",
                                                             "二", "三", "四", "五", "六", "七", "八", "九",
                                                             "前", "中", "后", "进", "退", "平"};
constexpr std::array<const char*, kSpokenWords> kBlackWords = {"将", "士", "象", "马", "车", "炮", "卒", "１",
                                                               "２", "３", "４", "５", "６", "７", "８", "９",
                                                               "前", "中", "后", "进", "退", "平"};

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
