#pragma once
// The program's sounds: the sound files by id, and wave images kept in memory. A wave image is a
// RIFF WAVE file without its 12-byte header: the "fmt " chunk (16-bit PCM tag), any "fact"
// chunks, then "data". A spoken move is one image whose samples are the words' samples joined;
// the words share one sample format, so the first word's format chunk serves the whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

using WaveImage = std::vector<std::uint8_t>;

// "Sound/" + the file of the sound id (events 0 to 7, red's words 101 to 122, black's 201 to
// 222), "none.wav" for any other id; prefixed with the program folder (ending in "/").
std::string GetSoundFileName(const std::string& programFolder, int id);

// The image of a well-formed PCM wave file, nothing for a missing, short or malformed one.
std::optional<WaveImage> LoadWaveFile(const std::string& gbkPath);
// The same from the file's bytes.
std::optional<WaveImage> ReadWaveImage(std::span<const std::uint8_t> file);

// The samples of the "data" chunk, or nothing when the chunks before it are not "fmt " and
// "fact" or a size runs past the image.
std::optional<std::span<const std::uint8_t>> FindWaveData(std::span<const std::uint8_t> image);
// Bytes from the image's start to the end of its "data" chunk; 0 when it has none.
std::size_t GetWaveLength(std::span<const std::uint8_t> image);

// Appends the second image's samples to the first's "data" chunk (its size grows by theirs).
// False, with the first left as it was, when either image has no data chunk.
bool AppendWaveData(WaveImage& first, std::span<const std::uint8_t> second);

// A whole RIFF WAVE file for an image, as a player takes it.
std::vector<std::uint8_t> WaveFileBytes(std::span<const std::uint8_t> image);
