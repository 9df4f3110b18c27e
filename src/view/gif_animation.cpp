#include "view/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/file_names.h"

namespace {

// A palette of 256: the pieces' anti-aliased characters and rims keep their shades (16 colours
// turned them into blotches).
constexpr int kPaletteSize = 256;
constexpr int kColourBits = 8;

// giflib's own file opening creates the file readable by its owner only; written through a stream
// it gets the mode every other saved file gets (the user's umask decides).
class GifWriter {
public:
    explicit GifWriter(const std::filesystem::path& osPath) : m_out(osPath, std::ios::binary | std::ios::trunc) {
        if (m_out) m_file = EGifOpen(&m_out, &GifWriter::Write, &m_error);
    }
    ~GifWriter() {
        if (m_file) EGifCloseFile(m_file, &m_error);
    }
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    GifFileType* get() const { return m_file; }
    // Closing writes the trailer; a failed close or flush is a failed file.
    bool Close() {
        GifFileType* file = std::exchange(m_file, nullptr);
        const bool closed = EGifCloseFile(file, &m_error) == GIF_OK;
        m_out.close();
        return closed && !m_out.fail();
    }

private:
    static int Write(GifFileType* file, const GifByteType* bytes, int length) {
        auto& out = *static_cast<std::ofstream*>(file->UserData);
        out.write(reinterpret_cast<const char*>(bytes), length);
        return out ? length : 0;
    }

    std::ofstream m_out;
    int m_error = 0;
    GifFileType* m_file = nullptr;
};

struct ColourMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, ColourMapDeleter>;

// A frame of at most 256 colours keeps them exactly.
ColourMap ExactPalette(const GifFrame& frame) {
    std::vector<std::uint32_t> colours;
    for (std::uint32_t pixel : frame.pixels) {
        pixel &= 0xFFFFFF;
        if (std::find(colours.begin(), colours.end(), pixel) != colours.end()) continue;
        if (colours.size() == kPaletteSize) return nullptr;
        colours.push_back(pixel);
    }
    ColourMap map(GifMakeMapObject(kPaletteSize, nullptr));
    if (!map) return map;
    for (int i = 0; i < kPaletteSize; ++i) {
        const std::uint32_t colour = colours[std::min<std::size_t>(static_cast<std::size_t>(i), colours.size() - 1)];
        map->Colors[i] = {static_cast<GifByteType>(colour >> 16), static_cast<GifByteType>(colour >> 8),
                          static_cast<GifByteType>(colour)};
    }
    return map;
}

// The palette of the first frame: its own colours when it has few, else giflib's median cut
// (padded to 256 entries).
ColourMap PaletteOf(const GifFrame& frame) {
    if (ColourMap exact = ExactPalette(frame)) return exact;
    const std::size_t count = frame.pixels.size();
    std::vector<GifByteType> red(count), green(count), blue(count), indexes(count);
    for (std::size_t i = 0; i < count; ++i) {
        red[i] = static_cast<GifByteType>(frame.pixels[i] >> 16);
        green[i] = static_cast<GifByteType>(frame.pixels[i] >> 8);
        blue[i] = static_cast<GifByteType>(frame.pixels[i]);
    }
    ColourMap map(GifMakeMapObject(kPaletteSize, nullptr));
    if (!map) return map;
    int size = kPaletteSize;
    if (GifQuantizeBuffer(static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height), &size, red.data(),
                          green.data(), blue.data(), indexes.data(), map->Colors) != GIF_OK)
        return nullptr;
    for (int i = size; i < kPaletteSize; ++i) map->Colors[i] = map->Colors[0];
    return map;
}

class NearestColour {
public:
    explicit NearestColour(const ColorMapObject& map) : m_map(map) {}
    GifByteType operator()(std::uint32_t pixel) {
        pixel &= 0xFFFFFF;
        if (const auto found = m_cache.find(pixel); found != m_cache.end()) return found->second;
        const int r = static_cast<int>(pixel >> 16), g = static_cast<int>((pixel >> 8) & 0xFF),
                  b = static_cast<int>(pixel & 0xFF);
        int best = 0, bestDistance = std::numeric_limits<int>::max();
        for (int i = 0; i < m_map.ColorCount; ++i) {
            const GifColorType& c = m_map.Colors[i];
            const int distance =
                (r - c.Red) * (r - c.Red) + (g - c.Green) * (g - c.Green) + (b - c.Blue) * (b - c.Blue);
            if (distance < bestDistance) bestDistance = distance, best = i;
        }
        return m_cache[pixel] = static_cast<GifByteType>(best);
    }

private:
    const ColorMapObject& m_map;
    std::unordered_map<std::uint32_t, GifByteType> m_cache;
};

bool WriteLoopExtension(GifFileType* file) {
    static const GifByteType kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoopForever[] = {1, 0, 0};
    return EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(file, sizeof kNetscape, kNetscape) == GIF_OK &&
           EGifPutExtensionBlock(file, sizeof kLoopForever, kLoopForever) == GIF_OK &&
           EGifPutExtensionTrailer(file) == GIF_OK;
}

bool WriteFrame(GifFileType* file, const GifFrame& frame, int delay, NearestColour& nearest) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK) return false;
    if (EGifPutImageDesc(file, frame.left, frame.top, frame.width, frame.height, false, nullptr) != GIF_OK)
        return false;
    std::vector<GifByteType> line(static_cast<std::size_t>(frame.width));
    for (int y = 0; y < frame.height; ++y) {
        const std::uint32_t* row = frame.pixels.data() + static_cast<std::size_t>(y) * frame.width;
        std::transform(row, row + frame.width, line.begin(), std::ref(nearest));
        if (EGifPutLine(file, line.data(), frame.width) != GIF_OK) return false;
    }
    return true;
}

bool FrameIsWhole(const GifFrame& frame) {
    return frame.width > 0 && frame.height > 0 &&
           frame.pixels.size() == static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
}

}  // namespace

bool WriteGifAnimation(const std::string& gbkPath, const std::vector<GifFrame>& frames, int delay) {
    if (frames.empty() || !std::all_of(frames.begin(), frames.end(), FrameIsWhole)) return false;
    const auto osPath = platform::ToOsPath(gbkPath);
    if (!osPath) return false;
    GifWriter writer(*osPath);
    if (!writer.IsOpen()) return false;
    const ColourMap palette = PaletteOf(frames.front());
    if (!palette) return false;
    EGifSetGifVersion(writer.get(), true);
    const GifFrame& first = frames.front();
    if (EGifPutScreenDesc(writer.get(), first.width, first.height, kColourBits, 0, palette.get()) != GIF_OK)
        return false;
    if (!WriteLoopExtension(writer.get())) return false;
    NearestColour nearest(*palette);
    for (const GifFrame& frame : frames)
        if (!WriteFrame(writer.get(), frame, delay, nearest)) return false;
    return writer.Close();
}
