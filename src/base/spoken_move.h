#pragma once
// Spoken moves: a move's Chinese notation is read out word by word from recordings of the words
// of its mover's colour. The red words are 帅 仕 相 马 车 炮 兵, 一 to 九, 前 中 后 进 退 平; the
// black ones 将 士 象 马 车 炮 卒, the full-width digits １ to ９, 前 中 后 进 退 平 (GBK).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/wave_sound.h"

inline constexpr int kSpokenWords = 22;

// The recordings of one colour, in the table's order; a word that could not be loaded is empty.
using SpokenWords = std::array<std::optional<WaveImage>, kSpokenWords>;

// The word of one 2-byte GBK character in the mover's table; nothing when it has none.
std::optional<int> SpokenWordIndex(std::string_view character, bool redMover);

// The four words of the notation's first 8 bytes joined under the first word's format, as a whole
// RIFF WAVE file; nothing when a character has no word or its recording is missing.
std::optional<std::vector<std::uint8_t>> SpokenMoveWave(std::string_view notation, bool redMover,
                                                        const SpokenWords& words);

// Loads the 22 words of a colour from the program folder's "Sound/" (red ids 101 to 122, black
// 201 to 222).
SpokenWords LoadSpokenWords(const std::string& programFolder, bool red);
