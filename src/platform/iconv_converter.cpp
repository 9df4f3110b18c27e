#include "platform/iconv_converter.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace platform {

namespace {
const iconv_t kInvalidDescriptor = reinterpret_cast<iconv_t>(-1);
const std::size_t kIconvFailed = static_cast<std::size_t>(-1);
}  // namespace

IconvConverter::IconvConverter(const char* fromEncoding, const char* toEncoding)
    : m_descriptor(iconv_open(toEncoding, fromEncoding)) {
    if (m_descriptor == kInvalidDescriptor) {
        throw std::system_error(errno, std::generic_category(),
                                std::string("iconv cannot convert ") + fromEncoding + " to " + toEncoding);
    }
}

IconvConverter::~IconvConverter() { iconv_close(m_descriptor); }

ConversionResult IconvConverter::Convert(std::string_view input, std::size_t maxOutputBytes) {
    iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);  // forget any state of an earlier call

    // Four output bytes per input byte cover every pair we use; the loop grows the block otherwise.
    std::string output(std::min(maxOutputBytes, input.size() * 4 + 16), '\0');
    char* in = const_cast<char*>(input.data());  // iconv's signature; it does not write the input
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    ConversionEnd end = ConversionEnd::Complete;

    while (iconv(m_descriptor, &in, &inLeft, &out, &outLeft) == kIconvFailed) {
        if (errno != E2BIG) {
            end = errno == EINVAL ? ConversionEnd::IncompleteInput : ConversionEnd::BadCharacter;
            break;
        }
        const std::size_t produced = output.size() - outLeft;
        if (output.size() >= maxOutputBytes) {
            end = ConversionEnd::OutputFull;
            break;
        }
        output.resize(std::min(maxOutputBytes, output.size() * 2));
        out = output.data() + produced;
        outLeft = output.size() - produced;
    }
    output.resize(output.size() - outLeft);
    return {std::move(output), end, input.size() - inLeft};
}

std::string IconvConverter::ConvertLossy(std::string_view input, std::string_view replacement) {
    iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() + input.size() / 2 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t produced = 0;
    while (true) {
        char* out = output.data() + produced;
        std::size_t outLeft = output.size() - produced;
        const bool failed = iconv(m_descriptor, &in, &inLeft, &out, &outLeft) == kIconvFailed;
        const int error = errno;
        produced = output.size() - outLeft;
        if (!failed) break;
        if (error == E2BIG) {
            output.resize(output.size() * 2);  // doubling keeps the whole conversion linear
            continue;
        }
        // A byte that is no character, or a character cut by the end of the input.
        if (output.size() - produced < replacement.size()) output.resize(output.size() * 2 + replacement.size());
        output.replace(produced, replacement.size(), replacement);
        produced += replacement.size();
        ++in;
        --inLeft;
        iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
    }
    output.resize(produced);
    return output;
}

}  // namespace platform
