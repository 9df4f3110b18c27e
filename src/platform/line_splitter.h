#pragma once
// Cuts a byte stream that arrives in pieces of any size into text lines. A line ends at LF, and a
// CR right before the LF is dropped, so both the CR LF of Windows peers and the plain LF of Linux
// programs end a line; a lone CR stays in the text. Empty lines are kept (the caller decides
// whether they mean anything). Nothing is lost: a line may be of any length and may arrive over
// any number of pieces, and the text after the last LF becomes the last line when the stream ends.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LineSplitter {
public:
    // Appends the complete lines of bytes (with what came before) to lines; returns how many.
    std::size_t Feed(std::string_view bytes, std::vector<std::string>& lines);
    // The stream has ended: the text after the last LF, if any, is the last line. Returns 0 or 1.
    std::size_t Finish(std::vector<std::string>& lines);

    bool HasPartialLine() const { return !pending_.empty(); }
    void Clear();

private:
    std::string pending_;      // bytes after the last LF
    std::size_t scanned_ = 0;  // bytes of pending_ already known to hold no LF
};

}  // namespace platform
