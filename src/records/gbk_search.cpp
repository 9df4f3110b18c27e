#include "records/gbk_search.h"

namespace records {

std::size_t GbkFind(std::string_view text, std::string_view word) {
    for (std::size_t at = 0; at + word.size() <= text.size();) {
        if (text.compare(at, word.size(), word) == 0) return at;
        const auto lead = static_cast<unsigned char>(text[at]);
        at += (lead >= 0x81 && lead <= 0xFE && at + 1 < text.size()) ? 2 : 1;
    }
    return std::string_view::npos;
}

}  // namespace records
