#pragma once
// One iconv conversion descriptor, owned for its lifetime. The only place that calls iconv.

#include <iconv.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace platform {

// Why a conversion stopped.
enum class ConversionEnd {
    Complete,         // every input byte was converted
    OutputFull,       // the next character would have passed the output limit
    BadCharacter,     // a byte sequence that is no character of the source, or one the target lacks
    IncompleteInput,  // the input ends inside a character
};

struct ConversionResult {
    std::string text;  // everything converted before the stop
    ConversionEnd end;
    std::size_t inputUsed;  // input bytes converted; on a bad character, where it starts
};

// A descriptor keeps shift state between calls, so one instance must serve one thread at a time.
class IconvConverter {
public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    // Throws std::system_error when iconv does not know the pair of encodings.
    IconvConverter(const char* fromEncoding, const char* toEncoding);
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    // Converts whole characters only: output never ends inside a character, even at the limit.
    ConversionResult Convert(std::string_view input, std::size_t maxOutputBytes = kNoLimit);
    // Converts all of the input, putting `replacement` in place of each byte that does not convert
    // and going on from the next byte, in one pass over the input.
    std::string ConvertLossy(std::string_view input, std::string_view replacement);

private:
    iconv_t m_descriptor;
};

}  // namespace platform
