#pragma once
// Cuts a byte stream that arrives in pieces of any size into text lines. A line ends at LF, and a
// CR right before the LF is dropped, so both the CR LF of Windows peers and the plain LF of Linux
// programs end a line; a lone CR stays in the text. Empty lines are kept (the caller decides
// whether they mean anything). A line may arrive over any number of pieces, and the text after the
// last LF becomes the last line when the stream ends.
//
// Nothing is lost below the line limit the owner sets. A line longer than that is cut: its first
// maxLineBytes bytes are kept and handed out when its LF comes, the rest up to the LF is dropped.
// So a peer that never writes an LF cannot make the splitter grow without bound, while the lines
// after the cut one still come out as they were written.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LineSplitter {
public:
    explicit LineSplitter(std::size_t maxLineBytes = std::numeric_limits<std::size_t>::max())
        : m_maxLineBytes(maxLineBytes) {}

    // Appends the complete lines of bytes (with what came before) to lines; returns how many.
    std::size_t Feed(std::string_view bytes, std::vector<std::string>& lines);
    // The stream has ended: the text after the last LF, if any, is the last line. Returns 0 or 1.
    std::size_t Finish(std::vector<std::string>& lines);
    // A line has begun and its end has not come yet.
    bool MidLine() const { return !m_pending.empty() || m_cut; }

    void Clear();

private:
    void Keep(std::string_view part);
    void HandOut(std::vector<std::string>& lines);

    std::size_t m_maxLineBytes;
    std::string m_pending;  // the line being received, without its line end
    bool m_cut = false;     // m_pending reached the limit and later bytes of the line were dropped
};

}  // namespace platform
