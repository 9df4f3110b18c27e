#include "online/file_name_part.h"

#include "platform/codepage.h"

namespace online {

std::string FileNamePart(std::string_view text, std::size_t maxBytes) {
    std::string part;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && i + 1 < text.size()) {
            part += text.substr(i, 2);
            ++i;
        } else {
            part += (c < 0x20 || c == '/' || c == '\\' || c == 0x7F) ? '_' : static_cast<char>(c);
        }
    }
    const std::size_t dots = part.find_first_not_of('.');
    part.erase(0, dots == std::string::npos ? part.size() : dots);
    part.resize(platform::GbkPrefixLength(part, maxBytes));
    return part.empty() ? "_" : part;
}

}  // namespace online
