#include "base/wave_sound.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/file_names.h"

namespace {

constexpr const char* kEventFiles[] = {"newgame.wav", "pick.wav", "move.wav", "capture.wav",
                                       "check.wav",   "skip.wav", "deng.wav", "jeer.wav"};
constexpr const char* kWordFiles[] = {"k.wav",  "a.wav",  "b.wav",  "n.wav",  "r.wav",  "c.wav", "p.wav", "1.wav",
                                      "2.wav",  "3.wav",  "4.wav",  "5.wav",  "6.wav",  "7.wav", "8.wav", "9.wav",
                                      "df.wav", "dm.wav", "db.wav", "da.wav", "dr.wav", "dt.wav"};
constexpr std::uint16_t kPcmTag = 1;

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void Write32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool IdIs(std::span<const std::uint8_t> bytes, std::size_t at, const char* id) {
    return std::memcmp(bytes.data() + at, id, 4) == 0;
}

// Where the "data" chunk's header starts, with every chunk before it checked against the image;
// a chunk of another kind ends the search, its id (as the four bytes read little-endian) in
// *strangeId.
std::optional<std::size_t> DataChunkAt(std::span<const std::uint8_t> image,
                                       std::optional<std::uint32_t>* strangeId = nullptr) {
    std::size_t at = 0;
    while (at + 8 <= image.size()) {
        const std::uint64_t size = Read32(image, at + 4);
        if (IdIs(image, at, "data")) {
            if (at + 8 + size > image.size()) return std::nullopt;
            return at;
        }
        if (!IdIs(image, at, "fmt ") && !IdIs(image, at, "fact")) {
            if (strangeId) *strangeId = Read32(image, at);
            return std::nullopt;
        }
        if (at + 8 + size > image.size()) return std::nullopt;
        at += 8 + size;
    }
    return std::nullopt;
}

}  // namespace

std::string GetSoundFileName(const std::string& programFolder, int id) {
    std::string file = "none.wav";
    if (id >= 0 && id <= 7)
        file = kEventFiles[id];
    else if (id >= 101 && id <= 122)
        file = std::string("r") + kWordFiles[id - 101];
    else if (id >= 201 && id <= 222)
        file = std::string("b") + kWordFiles[id - 201];
    return programFolder + "Sound/" + file;
}

std::optional<WaveImage> ReadWaveImage(std::span<const std::uint8_t> file) {
    if (file.size() < 12 || !IdIs(file, 0, "RIFF") || !IdIs(file, 8, "WAVE")) return std::nullopt;
    const std::uint64_t riffSize = Read32(file, 4);
    // The image is the RIFF size less the "WAVE" tag; the file must hold all of it.
    if (riffSize < 4 || riffSize - 4 > file.size() - 12) return std::nullopt;
    WaveImage image(file.begin() + 12, file.begin() + 12 + static_cast<std::ptrdiff_t>(riffSize - 4));
    if (image.size() < 10 || !IdIs(image, 0, "fmt ")) return std::nullopt;
    if ((image[8] | image[9] << 8) != kPcmTag) return std::nullopt;
    if (!DataChunkAt(image)) return std::nullopt;
    return image;
}

std::optional<WaveImage> LoadWaveFile(const std::string& gbkPath) {
    const auto path = platform::ToOsPath(gbkPath);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return ReadWaveImage(bytes);
}

std::optional<std::span<const std::uint8_t>> FindWaveData(std::span<const std::uint8_t> image) {
    const auto at = DataChunkAt(image);
    if (!at) return std::nullopt;
    return image.subspan(*at + 8, Read32(image, *at + 4));
}

std::size_t GetWaveLength(std::span<const std::uint8_t> image) {
    std::optional<std::uint32_t> strangeId;
    const auto at = DataChunkAt(image, &strangeId);
    if (at) return *at + 8 + Read32(image, *at + 4);
    // A chunk the joiner does not know goes to the log: the word's file is not a plain PCM wave.
    // The terminal reads UTF-8, so this line keeps UTF-8 in a library whose texts are GBK.
    if (strangeId) std::fprintf(stderr, reinterpret_cast<const char*>(u8"错误标签 %08X\n"), *strangeId);
    return 0;
}

bool AppendWaveData(WaveImage& first, std::span<const std::uint8_t> second) {
    const auto at = DataChunkAt(first);
    const auto samples = FindWaveData(second);
    if (!at || !samples) return false;
    const std::size_t length = *at + 8 + Read32(first, *at + 4);
    WaveImage joined(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(length));
    joined.insert(joined.end(), samples->begin(), samples->end());
    Write32(joined.data() + *at + 4, static_cast<std::uint32_t>(Read32(joined, *at + 4) + samples->size()));
    first = std::move(joined);
    return true;
}

std::vector<std::uint8_t> WaveFileBytes(std::span<const std::uint8_t> image) {
    std::vector<std::uint8_t> file(12);
    std::memcpy(file.data(), "RIFF", 4);
    Write32(file.data() + 4, static_cast<std::uint32_t>(image.size() + 4));
    std::memcpy(file.data() + 8, "WAVE", 4);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}
